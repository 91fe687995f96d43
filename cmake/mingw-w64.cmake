# Cross-building for 64-bit Windows with Debian's MinGW-w64, posix thread model (the
# plain compiler names pick the win32 model, which has no std::thread). CTest and the
# build's own generator steps run the .exe files under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(EMBERFOG_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${EMBERFOG_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${EMBERFOG_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${EMBERFOG_MINGW}-windres)
set(CMAKE_AR ${EMBERFOG_MINGW}-gcc-ar-posix CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${EMBERFOG_MINGW}-gcc-ranlib-posix CACHE FILEPATH "archive indexer")

# The static libraries scripts/windows builds from Debian's source packages.
set(EMBERFOG_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps/prefix CACHE PATH
  "SDL2, libopenmpt, zlib and GoogleTest built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${EMBERFOG_MINGW} ${EMBERFOG_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything static: the programs need no DLL beyond Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wine's own messages off; its prefix is the one the build was configured with.
find_program(EMBERFOG_WINE NAMES wine REQUIRED)
set(EMBERFOG_WINE_ENVIRONMENT WINEDEBUG=-all)
if(DEFINED ENV{WINEPREFIX})
  list(APPEND EMBERFOG_WINE_ENVIRONMENT WINEPREFIX=$ENV{WINEPREFIX})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR env ${EMBERFOG_WINE_ENVIRONMENT} ${EMBERFOG_WINE})
