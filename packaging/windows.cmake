# The Windows download (`cpack -G ZIP` in a Windows build folder): the ten
# programs, the ten screensavers and how to install those, in one folder.
foreach(effect IN LISTS ARMS_EFFECTS)
  install(TARGETS ${effect} ${effect}_scr RUNTIME DESTINATION .)
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/windows_readme.txt DESTINATION . RENAME README.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME arms)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME arms-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_STRIP_FILES ON)
include(CPack)
