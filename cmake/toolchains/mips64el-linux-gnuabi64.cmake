# mips64el: 64-bit little-endian MIPS (the n64 ABI), with g++ and qemu-mips64el
# from Debian.
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(cross_triplet mips64el-linux-gnuabi64)
set(qemu_cpu mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
