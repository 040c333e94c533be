# Cross build for Windows (x86_64) with Debian's MinGW-w64 (win32 threads).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GLIMMERDASH_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
