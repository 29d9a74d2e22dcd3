# SPDX-License-Identifier: MIT
# What the Linux cross toolchain files share: Debian's cross compilers for the triplet hesap_uclu,
# the target's own libraries only (its sysroot and its multiarch folder, for pkg-config too, so
# that the host's libedit is never taken for the target's), and qemu-user to run the target's
# programs, with the target's loader and libraries from its sysroot.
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

find_program(HESAP_QEMU NAMES qemu-${hesap_qemu} qemu-${hesap_qemu}-static)
if(HESAP_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HESAP_QEMU} -L /usr/${hesap_uclu})
endif()
