# i386: 32-bit, with g++ and qemu-i386 from Debian.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(cross_triplet i686-linux-gnu)
set(qemu_cpu i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
