# Cross-compiling for 32-bit Windows with mingw-w64 (posix threads), the
# programs run and tested under Wine. The maths in SSE2 registers: x87's
# wider intermediates would move results off the formulas' doubles.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/windows_cross.cmake)
