# ppc64el: 64-bit little-endian POWER, with g++ and qemu-ppc64le from Debian.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(cross_triplet powerpc64le-linux-gnu)
set(qemu_cpu ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
