# armhf: 32-bit, hard-float ARMv7, with g++ and qemu-arm from Debian; char is
# unsigned there and long is 32 bits.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(cross_triplet arm-linux-gnueabihf)
set(qemu_cpu arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
