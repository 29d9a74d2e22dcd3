# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM Linux (Debian: g++-aarch64-linux-gnu; qemu-user runs the tests):
#   cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake && cmake --build build-arm64
# Line editing where the target's libedit is there (Debian: libedit-dev:arm64, with multiarch).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(hesap_uclu aarch64-linux-gnu)
set(hesap_qemu aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-capraz.cmake)
