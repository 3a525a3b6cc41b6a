# s390x: 64-bit big-endian, with g++ and qemu-s390x from Debian.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(cross_triplet s390x-linux-gnu)
set(qemu_cpu s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
