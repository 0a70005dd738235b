# What both Windows toolchain files share; CMAKE_SYSTEM_PROCESSOR names the
# architecture. The posix flavour of the compilers has std::thread; everything is
# linked statically, so a program is one file with no DLLs beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(ARMS_WINDOWS_TRIPLE ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_CXX_COMPILER ${ARMS_WINDOWS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ARMS_WINDOWS_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ARMS_WINDOWS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Build steps and tests run the programs under Wine, in a prefix of the
# build folder's own (cmake/wine_run.sh.in).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine_run)
