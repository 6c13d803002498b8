# Big-endian.
set(VOLUTRA_CROSS_TRIPLET s390x-linux-gnu)
set(VOLUTRA_CROSS_PROCESSOR s390x)
set(VOLUTRA_CROSS_QEMU qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
