# Cross build for 32-bit Windows with Debian's mingw-w64: the installer itself is a
# 32-bit program (on 64-bit Windows it runs under WOW64).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CORVANE_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
