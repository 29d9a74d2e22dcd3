# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows against the Universal C Runtime, which MSYS2's default
# environment (UCRT64) and MSVC link, from Debian's MinGW-w64, whose compilers link msvcrt:
#   cmake -S . -B build-win-ucrt --toolchain cmake/mingw-w64-ucrt.cmake && cmake --build build-win-ucrt
# The headers are told by -D_UCRT; a specs file made from the compiler's own links -lucrt where
# that links -lmsvcrt; and winpthreads, built for msvcrt, calls _setjmp, which the UCRT names
# __intrinsic_setjmp.  Otherwise as cmake/mingw-w64.cmake, the tests under Wine included.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(hesap_specs ${CMAKE_BINARY_DIR}/ucrt.specs)
if(NOT EXISTS ${hesap_specs})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpspecs OUTPUT_VARIABLE hesap_specs_metni COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "-lmsvcrt" "-lucrt" hesap_specs_metni "${hesap_specs_metni}")
  file(WRITE ${hesap_specs} "${hesap_specs_metni}")
endif()
set(CMAKE_C_FLAGS_INIT "-D_UCRT -specs=${hesap_specs}")
set(CMAKE_CXX_FLAGS_INIT "-D_UCRT -specs=${hesap_specs}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--defsym,_setjmp=__intrinsic_setjmp")
