# SPDX-License-Identifier: MIT
# What the Linux cross toolchain files share: Debian's cross compilers for the triplet hesap_uclu,
# the target's own libraries only (its sysroot and its multiarch folder, for pkg-config too, so
# that the host's libedit is never taken for the target's), and qemu-user to run the target's
# programs, with the target's loader and C library from its sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${hesap_uclu}-gcc)
set(CMAKE_CXX_COMPILER ${hesap_uclu}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${hesap_uclu} /usr/lib/${hesap_uclu})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${hesap_uclu}/pkgconfig:/usr/${hesap_uclu}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The loader comes from the cross sysroot, and so must the C library it was made with: where the
# target's multiarch packages are installed too (libedit-dev:arm64 brings libc6:arm64), the
# loader would otherwise find a C library of another build, and forked programs hang.
find_program(HESAP_QEMU NAMES qemu-${hesap_qemu} qemu-${hesap_qemu}-static)
if(HESAP_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HESAP_QEMU} -L /usr/${hesap_uclu} -E LD_LIBRARY_PATH=/usr/${hesap_uclu}/lib)
endif()
