# arm64: 64-bit, with g++ and qemu-aarch64 from Debian.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(cross_triplet aarch64-linux-gnu)
set(qemu_cpu aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
