# riscv64: 64-bit RISC-V, with g++ and qemu-riscv64 from Debian.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(cross_triplet riscv64-linux-gnu)
set(qemu_cpu riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
