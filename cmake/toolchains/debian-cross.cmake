# Shared part of the cross toolchains: Debian's cross compiler for
# cross_triplet, its target libraries under /usr/<triplet>, and qemu-user to
# run what it builds. The kernel need not know the target's binaries
# (binfmt_misc), since every run names the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${cross_triplet}-g++)
# GoogleTest's project asks for C as well.
set(CMAKE_C_COMPILER ${cross_triplet}-gcc)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu_cpu} -L /usr/${cross_triplet})

# Libraries and headers of the target only; programs (Python, say) of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
