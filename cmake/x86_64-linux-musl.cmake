# SPDX-License-Identifier: MIT
# The program against musl instead of glibc, on x86-64, linked statically (Debian: musl-tools and
# g++, whose libstdc++ headers and static library it takes):
#   cmake -S . -B build-musl --toolchain cmake/x86_64-linux-musl.cmake && cmake --build build-musl
# The dialogue tests are a glibc build's, run against this program (-DHESAP_MUSL_PROGRAMI, label
# musl): GoogleTest's streams need libstdc++'s locale model, which is glibc's.  No line editor:
# there is no libedit built for musl here.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER g++)
set(hesap_musl /usr/lib/x86_64-linux-musl)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpversion OUTPUT_VARIABLE hesap_gcc OUTPUT_STRIP_TRAILING_WHITESPACE)
# musl's headers instead of glibc's, libstdc++'s before them (its <cstdio> and the like include the
# C headers next); libstdc++'s os_defines.h asks for glibc's version with __GLIBC_PREREQ, which
# musl does not define.
set(CMAKE_CXX_FLAGS_INIT "-specs ${hesap_musl}/musl-gcc.specs -isystem /usr/include/c++/${hesap_gcc} \
-isystem /usr/include/x86_64-linux-gnu/c++/${hesap_gcc} '-D__GLIBC_PREREQ(a,b)=0'")
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_FIND_ROOT_PATH ${hesap_musl} /usr/include/x86_64-linux-musl)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(HESAP_SATIR_DUZENLEME OFF CACHE STRING "Line editing at a terminal with libedit: AUTO, ON or OFF")
set(BUILD_TESTING OFF CACHE BOOL "Build the tests")
