# Cross build for 64-bit Windows with Debian's mingw-w64: the optional 64-bit helper
# programs, and a check that the sources build for both widths.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CORVANE_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
