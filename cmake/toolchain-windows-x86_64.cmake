# Cross-compiling for 64-bit Windows with mingw-w64 (posix threads), the
# programs run and tested under Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/windows_cross.cmake)
