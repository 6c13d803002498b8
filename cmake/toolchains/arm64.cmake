set(VOLUTRA_CROSS_TRIPLET aarch64-linux-gnu)
set(VOLUTRA_CROSS_PROCESSOR aarch64)
set(VOLUTRA_CROSS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
