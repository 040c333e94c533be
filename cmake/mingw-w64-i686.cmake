# Cross build for Windows (i686) with Debian's MinGW-w64 (win32 threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GLIMMERDASH_MINGW_TRIPLE i686-w64-mingw32)

set(CMAKE_C_COMPILER ${GLIMMERDASH_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${GLIMMERDASH_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${GLIMMERDASH_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GLIMMERDASH_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# No MinGW runtime DLL beside the program: everything is linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# x87 arithmetic would round differently from the 64-bit build: use SSE.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
