# Cross build for Windows (i686) with Debian's MinGW-w64 (win32 threads).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GLIMMERDASH_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# x87 arithmetic would round differently from the 64-bit build: use SSE.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
