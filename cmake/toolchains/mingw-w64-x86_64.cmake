# Cross-building for 64-bit Windows with Debian's mingw-w64, against the
# libraries that tools/windows/deps.sh builds from Debian's source packages:
#
#   cmake -S . -B out -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#         -DTAVIK_WINDOWS_DEPS=<the folder deps.sh was given>
#
# Programs are linked statically (the C and C++ runtimes and winpthread too),
# so they need nothing but Windows' own DLLs. ctest runs them under wine
# (tools/windows/wine.sh) with a wine prefix of their own in the same folder.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: std::thread and std::mutex, which OpenAL Soft and
# the framework use, exist only there (the win32 model lacks them in GCC 12).
set(TAVIK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVIK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVIK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVIK_MINGW}-windres)
# The "-posix" suffix hides the tool prefix from CMake's own search.
set(CMAKE_AR ${TAVIK_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TAVIK_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_NM ${TAVIK_MINGW}-gcc-nm-posix CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${TAVIK_MINGW}-objdump CACHE FILEPATH "")
set(CMAKE_STRIP ${TAVIK_MINGW}-strip CACHE FILEPATH "")

# Where the dependencies are: from -D, or the environment (try_compile runs
# see the same value through the platform variables below).
if(NOT TAVIK_WINDOWS_DEPS AND DEFINED ENV{TAVIK_WINDOWS_DEPS})
  set(TAVIK_WINDOWS_DEPS $ENV{TAVIK_WINDOWS_DEPS})
endif()
if(NOT TAVIK_WINDOWS_DEPS)
  message(FATAL_ERROR "TAVIK_WINDOWS_DEPS: the folder tools/windows/deps.sh built the libraries into")
endif()
get_filename_component(TAVIK_WINDOWS_DEPS "${TAVIK_WINDOWS_DEPS}" ABSOLUTE)
set(TAVIK_WINDOWS_DEPS "${TAVIK_WINDOWS_DEPS}" CACHE PATH "The folder tools/windows/deps.sh built into")
set(ENV{TAVIK_WINDOWS_DEPS} "${TAVIK_WINDOWS_DEPS}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVIK_WINDOWS_DEPS)
set(TAVIK_WINDOWS_PREFIX ${TAVIK_WINDOWS_DEPS}/prefix)

# Headers and libraries come from the deps' prefix and mingw-w64's own
# folder only, never from the build machine; programs (tools) from the host.
set(CMAKE_FIND_ROOT_PATH ${TAVIK_WINDOWS_PREFIX} /usr/${TAVIK_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH ${TAVIK_WINDOWS_PREFIX})
# pkg-config reads the deps' .pc files alone (their paths are absolute).
set(ENV{PKG_CONFIG_LIBDIR} ${TAVIK_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)
# Every library is static, so each pkg_check_modules() takes the libraries
# they need in turn (Libs.private: gdi32 for GLFW, winmm for OpenAL Soft...).
set(PKG_CONFIG_ARGN --static)
# Static libraries only: a program that found a DLL's import library would
# need that DLL beside it.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# ctest (and add_custom_command with a target's program) runs them under wine.
# The wine prefix is TAVIK_WINE_PREFIX when given (a run that needs a wine
# server of its own), else the deps' folder's.
get_filename_component(TAVIK_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
if(NOT TAVIK_WINE_PREFIX)
  set(TAVIK_WINE_PREFIX ${TAVIK_WINDOWS_DEPS}/wine)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${TAVIK_SOURCE_ROOT}/tools/windows/wine.sh --prefix
    ${TAVIK_WINE_PREFIX})
