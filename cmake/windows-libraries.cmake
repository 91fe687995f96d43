# The libraries of the Windows build, all static, under the names the Linux build's
# pkg-config gives them, so that the targets link the same way on both.
find_package(SDL2 CONFIG REQUIRED)
# A console program with its own main: no SDL2main, no -mwindows.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)

find_path(EMBERFOG_OPENMPT_INCLUDE libopenmpt/libopenmpt.hpp REQUIRED)
find_library(EMBERFOG_OPENMPT_LIBRARY libopenmpt.a REQUIRED)
add_library(PkgConfig::OPENMPT INTERFACE IMPORTED)
target_include_directories(PkgConfig::OPENMPT INTERFACE ${EMBERFOG_OPENMPT_INCLUDE})
# The static libopenmpt's own needs; it is built without a codec library.
target_link_libraries(PkgConfig::OPENMPT INTERFACE ${EMBERFOG_OPENMPT_LIBRARY} ole32 rpcrt4)

find_package(Threads REQUIRED)
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  enable_testing()
endif()

# Files open in binary mode, as on every other system: no line end is ever translated.
add_link_options(/usr/${EMBERFOG_MINGW}/lib/binmode.o)
