# 64-bit Windows, with Debian's mingw-w64 g++ (the POSIX threads flavour,
# whose C++ library has std::thread and friends) and wine to run what it
# builds. The project's CMakeLists asks mingw-w64 for its C99 printf and a
# static link (see there), so that this file need not compete with a
# preset's flags.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
# GoogleTest's project asks for C as well.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# wine runs what it builds, in a prefix of the build folder's own: see the
# script.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run_under_wine.sh
                                  ${CMAKE_BINARY_DIR}/wine-prefix)

# Libraries and headers of the target only; programs (Python, say) of the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
