# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64):
#   cmake -S . -B build-win --toolchain cmake/mingw-w64.cmake && cmake --build build-win
# The posix-thread compilers, since GoogleTest needs std::thread and friends; the runtime linked
# statically, so that hesap.exe needs no DLL beyond Windows' own.  Where Wine is installed the
# tests run under it, in a Wine prefix of the build folder's own (WINEPREFIX=<build>/wine), made
# on first use: building runs the operation tests' discovery, which must not change the
# developer's own ~/.wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(hesap_uclu x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${hesap_uclu}-gcc-posix)
set(CMAKE_CXX_COMPILER ${hesap_uclu}-g++-posix)
set(CMAKE_RC_COMPILER ${hesap_uclu}-windres)
# the zip's stripped program and the operation tests' object are PE files: the target's binutils
find_program(CMAKE_STRIP ${hesap_uclu}-strip)
find_program(CMAKE_OBJCOPY ${hesap_uclu}-objcopy)
set(CMAKE_FIND_ROOT_PATH /usr/${hesap_uclu})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(HESAP_WINE NAMES wine64 wine)
if(HESAP_WINE)
  # (and without Wine's menu builder, which would write the user's ~/.config and ~/.local)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine
      WINEDLLOVERRIDES=winemenubuilder.exe=d ${HESAP_WINE})
endif()
