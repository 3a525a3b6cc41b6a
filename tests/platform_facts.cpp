// Writes what the platform table of docs/platforms.md says of the target
// that this is built for, one "column: value" line each: the byte order, the
// sizes and char's signedness as measured here, and the target, the compiler
// and the libraries as the compiler names them. platform_row.py compares.
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <version>

namespace {

const char* target_name() {
#if defined(_WIN32) && defined(__x86_64__)
  return "Windows x86-64";
#elif defined(__x86_64__)
  return "x86-64";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__i386__)
  return "i386";
#elif defined(__s390x__)
  return "s390x";
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
  return "armhf";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
  return "ppc64el";
#elif defined(__mips64) && defined(__MIPSEL__)
  return "mips64el";
#elif defined(__wasm32__)
  return "wasm32 (WASI)";
#else
  return "unknown";
#endif
}

const char* cxx_library() {
#if defined(_LIBCPP_VERSION)
  return "libc++";
#elif defined(__GLIBCXX__)
  return "libstdc++";
#else
  return "unknown";
#endif
}

const char* c_library() {
#if defined(__GLIBC__)
  return "glibc";
#elif defined(__wasi__)
  return "wasi-libc";
#elif defined(__MINGW64__) && defined(_UCRT)
  return "mingw-w64 on UCRT";
#elif defined(__MINGW64__)
  return "mingw-w64 on msvcrt";
#else
  return "unknown";
#endif
}

// Where the least significant byte of a word is stored: first or last.
const char* byte_order() {
  const std::uint32_t word = 0x01020304;
  std::array<unsigned char, sizeof word> bytes{};
  std::memcpy(bytes.data(), &word, sizeof word);
  if (bytes[0] == 0x04 && bytes[3] == 0x01) {
    return "little";
  }
  if (bytes[0] == 0x01 && bytes[3] == 0x04) {
    return "big";
  }
  return "mixed";
}

template <typename T>
constexpr unsigned long bits_of() {
  return sizeof(T) * CHAR_BIT;
}

}  // namespace

int main() {
  std::printf("target: %s\n", target_name());
  std::printf("byte order: %s\n", byte_order());
  std::printf("pointer: %lu bits\n", bits_of<void*>());
  std::printf("long: %lu bits\n", bits_of<long>());
  std::printf("time_t: %lu bits\n", bits_of<std::time_t>());
  std::printf("char: %s\n", std::numeric_limits<char>::is_signed ? "signed" : "unsigned");
#if defined(__clang__)
  std::printf("compiler and C++ library: clang++ %d, %s\n", __clang_major__, cxx_library());
#elif defined(__GNUC__)
  std::printf("compiler and C++ library: g++ %d, %s\n", __GNUC__, cxx_library());
#else
  std::printf("compiler and C++ library: unknown, %s\n", cxx_library());
#endif
  std::printf("C library: %s\n", c_library());
  return 0;
}
