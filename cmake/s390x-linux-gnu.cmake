# SPDX-License-Identifier: MIT
# Cross build for IBM Z Linux, big-endian (Debian: g++-s390x-linux-gnu; qemu-user runs the tests):
#   cmake -S . -B build-s390x --toolchain cmake/s390x-linux-gnu.cmake && cmake --build build-s390x
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(hesap_uclu s390x-linux-gnu)
set(hesap_qemu s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-capraz.cmake)
