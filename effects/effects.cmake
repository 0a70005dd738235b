# The one list of effects, in the order of the family. Each line is an effect
# and the moment the gallery shows of it: its picture after TICKS ticks on a
# WIDTHxHEIGHT surface. From it follow the effect declarations and the
# catalogue (effect_list.h), the deliverables, the gallery, the desktop
# entries, the installed files and the tests that go through every effect.
# Adding an effect is effects/NAME.cpp, its line here and its tests.
#
# The gallery shows every effect on a full-HD surface, as on a common screen:
# the fresh-frame effects while their arms are still apart, the accumulating
# ones before the strokes hide the black, except water, whose point is to
# cover it.
set(ARMS_EFFECT_TABLE
  # NAME    WIDTHxHEIGHT TICKS
  "yelvin   1920x1080    3000"  # the disc of strokes in many colours
  "dorrance 1920x1080    60"    # the five curls around the filled centre
  "plessing 1920x1080    100"   # the star with hooked, shaded arms
  "sarnow   1920x1080    150"   # the two curls meeting in the middle
  "gribley  1920x1080    150"   # eight bent arms of different stretch
  "hembric  1920x1080    50"    # the fat tentacles
  "tolvane  1920x1080    300"   # loops of ribbon over the black
  "varrick  1920x1080    1500"  # the star of ribbons around the centre
  "quendle  1920x1080    1000"  # arms from roots at different heights
  "water    1920x1080    2000"  # the wandering root's strokes
)

# ARMS_EFFECTS: the names alone, for a foreach over every effect.
set(ARMS_EFFECTS "")
set(arms_effect_macro_lines "")
foreach(row IN LISTS ARMS_EFFECT_TABLE)
  if(NOT row MATCHES "^([a-z][a-z0-9_]*) +([0-9]+)x([0-9]+) +([0-9]+)$")
    message(FATAL_ERROR "effects/effects.cmake: '${row}' is not NAME WIDTHxHEIGHT TICKS")
  endif()
  list(APPEND ARMS_EFFECTS ${CMAKE_MATCH_1})
  string(APPEND arms_effect_macro_lines
         "    EFFECT(${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}) \\\n")
endforeach()

set(ARMS_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
# The list as a header, to the effects' libraries alone (effects/CMakeLists.txt).
configure_file(${CMAKE_CURRENT_LIST_DIR}/effect_list.h.in ${ARMS_GENERATED_DIR}/effect_list/effects/effect_list.h @ONLY)
