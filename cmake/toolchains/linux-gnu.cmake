# Cross builds for Debian's cross compilers and multiarch libraries: the
# per-processor files set VOLUTRA_CROSS_TRIPLET, VOLUTRA_CROSS_PROCESSOR and
# VOLUTRA_CROSS_QEMU, then include this one (scripts/cross picks the file).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VOLUTRA_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${VOLUTRA_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VOLUTRA_CROSS_TRIPLET}-g++)

# Multiarch puts the target's libraries and CMake packages under
# /usr/lib/<triplet> beside the host's; the headers are shared.
set(CMAKE_LIBRARY_ARCHITECTURE ${VOLUTRA_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${VOLUTRA_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VOLUTRA_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)

# The tests run under qemu's user-mode emulation, with the target's loader
# and C library from the cross toolchain's folder (no binfmt needed).
set(CMAKE_CROSSCOMPILING_EMULATOR ${VOLUTRA_CROSS_QEMU} -L /usr/${VOLUTRA_CROSS_TRIPLET})
