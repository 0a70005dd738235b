# The fuzz targets of the raster and of the window's canvas. libFuzzer comes
# with clang, so the targets are compiled by clang++ whatever compiler builds
# the rest, with their own sanitizers. Without clang++ there are no such
# tests, and the sanitizer build, whose fuzz targets would be these same
# programs, leaves them to the plain build.
if(ARMS_SANITIZE)
  return()
endif()
find_program(ARMS_CLANGXX NAMES clang++ clang++-14)
if(NOT ARMS_CLANGXX)
  message(STATUS "clang++ not found: no fuzz tests")
  return()
endif()

set(fuzzed_sources
  ${CMAKE_SOURCE_DIR}/canvas/raster.cpp
  ${CMAKE_SOURCE_DIR}/canvas/coverage.cpp
  ${CMAKE_SOURCE_DIR}/canvas/damage.cpp
  ${CMAKE_SOURCE_DIR}/canvas/canvas.cpp
  ${CMAKE_SOURCE_DIR}/canvas/raster_canvas.cpp
  ${CMAKE_SOURCE_DIR}/canvas/tracked_canvas.cpp)
set(fuzzed_headers
  ${CMAKE_SOURCE_DIR}/canvas/raster.h
  ${CMAKE_SOURCE_DIR}/canvas/coverage.h
  ${CMAKE_SOURCE_DIR}/canvas/damage.h
  ${CMAKE_SOURCE_DIR}/canvas/canvas.h
  ${CMAKE_SOURCE_DIR}/canvas/raster_canvas.h
  ${CMAKE_SOURCE_DIR}/canvas/fatal.h
  ${CMAKE_SOURCE_DIR}/canvas/tracked_canvas.h
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_input.h)

# arms_fuzz_target(NAME RUNS MAX_LEN): tests/NAME.cpp over the canvas sources, built by
# clang++ with libFuzzer and its sanitizers, run as a test for RUNS inputs of
# at most MAX_LEN bytes from a fixed seed. No NDEBUG: the raster's checks on every write
# stay in.
function(arms_fuzz_target name runs max_len)
  set(target ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(OUTPUT ${target}
    COMMAND ${ARMS_CLANGXX} -std=c++20 -O1 -g -Wall -Wextra -ffp-contract=off -fno-fast-math
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp ${fuzzed_sources} -o ${target}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp ${fuzzed_sources} ${fuzzed_headers}
    COMMENT "Building the fuzz target ${name} with clang++"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${target})
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}_findings)
  add_test(NAME ${name}
    COMMAND ${target} -runs=${runs} -seed=1 -max_len=${max_len}
            -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${name}_findings/)
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

arms_fuzz_target(raster_fuzz 200000 128)
# Each input is painted twice and compared at every frame: fewer runs.
arms_fuzz_target(window_canvas_fuzz 60000 160)
