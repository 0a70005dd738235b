# The Windows downloads of one architecture, made by cpack in its build
# folder: the ZIP (`cpack -G ZIP`), the ten programs, the ten screensavers,
# the licence and how to install them, in one folder; and the installer
# (`cpack -G NSIS`), which puts the programs under Program Files with a
# Start-menu entry each, the screensavers where the system's Screen Saver
# list looks for that architecture, and an uninstaller in Add/Remove
# Programs. Texts for Windows have its line endings.
foreach(effect IN LISTS ARMS_EFFECTS)
  install(TARGETS ${effect} ${effect}_scr RUNTIME DESTINATION .)
endforeach()

# README.txt, its sentence naming the effects made from their list and
# wrapped as the rest of the text is (its lines joined as Windows ends them:
# NEWLINE_STYLE turns the template's lines only).
set(names ${ARMS_EFFECTS})
list(POP_BACK names last)
list(JOIN names ", " listed)
string(REPLACE " " ";" words "Ten full-screen animations of coloured arms: ${listed} and ${last}.")
set(ARMS_EFFECTS_SENTENCE "")
set(line "")
foreach(word IN LISTS words)
  string(LENGTH "${line} ${word}" length)
  if(line STREQUAL "")
    set(line "${word}")
  elseif(length GREATER 76)
    string(APPEND ARMS_EFFECTS_SENTENCE "${line}\r\n")
    set(line "${word}")
  else()
    string(APPEND line " ${word}")
  endif()
endforeach()
string(APPEND ARMS_EFFECTS_SENTENCE "${line}")
set(readme ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows_readme.txt.in ${readme} @ONLY NEWLINE_STYLE CRLF)
set(licence ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${licence} @ONLY NEWLINE_STYLE CRLF)
install(FILES ${readme} ${licence} DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME arms)
set(CPACK_PACKAGE_VENDOR "${ARMS_PUBLISHER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME arms-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_STRIP_FILES ON)

# The installer. It is itself a 32-bit program: the 64-bit one turns off the
# redirection of the system folder to put its screensavers into the real
# System32, and refuses 32-bit Windows; the 32-bit one's land in the folder
# 32-bit programs see as theirs (SysWOW64 on 64-bit Windows). The two have
# separate entries, folders and Start-menu folders, so either can be
# installed and removed beside the other.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL x86_64)
  set(bits 64)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(start_menu_folder arms)
  set(system_folder_begin "\${DisableX64FSRedirection}")
  # Where the system's own Screen Saver settings name a chosen one.
  set(screensaver_folders "$SYSDIR")
  set(system_folder_end "\${EnableX64FSRedirection}")
else()
  set(bits 32)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
  set(start_menu_folder "arms (32-bit)")
  set(system_folder_begin "")
  set(screensaver_folders "$SYSDIR" "$WINDIR\\SysWOW64")
  set(system_folder_end "")
endif()
set(CPACK_PACKAGE_INSTALL_DIRECTORY arms)
set(CPACK_NSIS_PACKAGE_NAME "arms (${bits}-bit)")
set(CPACK_NSIS_DISPLAY_NAME "arms ${PROJECT_VERSION} (${bits}-bit)")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "arms (${bits}-bit)")
set(CPACK_RESOURCE_FILE_LICENSE ${licence})
set(CPACK_NSIS_MUI_ICON ${ARMS_ICON_FILE})
set(CPACK_NSIS_MUI_UNIICON ${ARMS_ICON_FILE})
set(CPACK_NSIS_INSTALLED_ICON_NAME yelvin.exe)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# One stream for all: the twenty programs share most of their code.
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_PACKAGE_EXECUTABLES "")
set(delete_screensavers "")
foreach(effect IN LISTS ARMS_EFFECTS)
  string(SUBSTRING ${effect} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${effect} 1 -1 rest)
  list(APPEND CPACK_PACKAGE_EXECUTABLES ${effect} ${first}${rest})
  string(APPEND delete_screensavers "  Delete \"$SYSDIR\\${effect}.scr\"\n")
  foreach(folder IN LISTS screensaver_folders)
    list(APPEND chosen_screensaver_tests "\$0 == \"${folder}\\${effect}.scr\"")
  endforeach()
endforeach()
# The user's chosen screensaver, when it is one of these, is chosen no more.
list(JOIN chosen_screensaver_tests "\n  \${OrIf} " chosen_screensaver_tests)
set(forget_chosen_screensaver "  ReadRegStr $0 HKCU \"Control Panel\\Desktop\" SCRNSAVE.EXE
  \${If} ${chosen_screensaver_tests}
    DeleteRegValue HKCU \"Control Panel\\Desktop\" SCRNSAVE.EXE
  \${EndIf}
")
set(CPACK_NSIS_MENU_LINKS README.txt "Read me")
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Screen saver settings.lnk\" \"$SYSDIR\\control.exe\" \"desk.cpl,,@screensaver\"")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\Screen saver settings.lnk\"")

if(bits EQUAL 64)
  set(check_system "
  \${IfNot} \${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP \"This is arms for 64-bit Windows, and this Windows is 32-bit: install arms-${PROJECT_VERSION}-windows-i686.exe instead.\" /SD IDOK
    SetErrorLevel 2
    Quit
  \${EndIf}")
else()
  set(check_system "")
endif()
set(CPACK_NSIS_DEFINES "
  !include LogicLib.nsh
  !include x64.nsh
  !define MUI_STARTMENUPAGE_DEFAULTFOLDER \"${start_menu_folder}\"
  BrandingText \"arms ${PROJECT_VERSION}\"
  !define MUI_CUSTOMFUNCTION_GUIINIT armsCheckSystem
  VIProductVersion ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0
  VIFileVersion ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0
  VIAddVersionKey /LANG=1033 ProductName \"${PROJECT_NAME}\"
  VIAddVersionKey /LANG=1033 CompanyName \"${ARMS_PUBLISHER}\"
  VIAddVersionKey /LANG=1033 LegalCopyright \"${ARMS_COPYRIGHT}\"
  VIAddVersionKey /LANG=1033 FileDescription \"${CPACK_NSIS_DISPLAY_NAME} setup\"
  VIAddVersionKey /LANG=1033 FileVersion \"${PROJECT_VERSION}\"
  VIAddVersionKey /LANG=1033 ProductVersion \"${PROJECT_VERSION}\"

; Run as the wizard opens and, silent, before the first file is written.
Function armsCheckSystem${check_system}
FunctionEnd

; The publisher's key, which held only this installation's, goes with it.
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX \"Software\\${ARMS_PUBLISHER}\"
FunctionEnd
")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "  Call armsCheckSystem")
# Everything into the program folder but the screensavers, which go into the
# system folder.
set(CPACK_NSIS_FULL_INSTALL "File /r /x *.scr \"\${INST_DIR}\\*.*\"
  ${system_folder_begin}
  SetOutPath \"$SYSDIR\"
  File \"\${INST_DIR}\\*.scr\"
  ${system_folder_end}
  SetOutPath \"$INSTDIR\"")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "  ${system_folder_begin}
${delete_screensavers}  ${system_folder_end}
${forget_chosen_screensaver}")
include(CPack)
