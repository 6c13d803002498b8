# 32-bit: pointers, size_t and long are 4 bytes, long double is double.
set(VOLUTRA_CROSS_TRIPLET arm-linux-gnueabihf)
set(VOLUTRA_CROSS_PROCESSOR armv7l)
set(VOLUTRA_CROSS_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
