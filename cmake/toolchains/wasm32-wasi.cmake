# WebAssembly for WASI (wasm32-wasi) with Debian's clang-14, lld-14, wasi-libc
# and the wasm32 libc++: no SDK needed. node's WASI runs what it builds.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-warnings
                                  ${CMAKE_CURRENT_LIST_DIR}/../../web/run_wasi.mjs)
