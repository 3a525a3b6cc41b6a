// Tells whether a NaN is quiet or signalling on the target, as the target's
// own arithmetic treats it, so that the tests can hold unionview's NaN class
// to the machine rather than to a rule: one addition on the NaN, done at run
// time, is signalling if it raised FE_INVALID or turned the fraction's top
// bit (software binary128, as on mips64el, and valgrind's x86-64 raise no
// flag but quiet a signalling NaN so), and quiet if it raised nothing and
// left that bit.
//
// Usage: nan_behaviour [-v] TYPE PATTERN
//        nan_behaviour --long-double-digits
//
// TYPE is float, double or long-double; PATTERN is the NaN's value bits as
// unionview's hex: line writes them, 0x and one digit per four bits, the
// most significant first (the machine's own long double layout). Writes
// "quiet" or "signalling"; with -v, a second line with what was seen. One
// NaN per process: qemu-mips64el's feclearexcept leaves the flag raised, so
// a second question would be answered by the first one's flag. The second
// form writes std::numeric_limits<long double>::digits, which tells the
// tests the long double's format (64: x87, 113: binary128, 106:
// double-double, 53: a double's). Exits 2 on a
// wrong call, where the flag is already raised at the start, and where the
// sum is not a NaN.
#include <array>
#include <cfenv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

#include "long_double.hpp"

namespace {

constexpr int wrong_call = 2;

bool raised_invalid() {
#if defined(FE_INVALID)
  return std::fetestexcept(FE_INVALID) != 0;
#else
  // WebAssembly has no floating-point flags: only the bits can tell.
  return false;
#endif
}

// The pattern of exactly value_bits / 4 hexadecimal digits after 0x.
bool read_pattern(const char* text, unsigned value_bits, WidePattern& pattern) {
  if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X') ||
      std::strlen(text + 2) != value_bits / 4) {
    return false;
  }
  pattern = {};
  for (const char* digit = text + 2; *digit != '\0'; ++digit) {
    unsigned value = 0;
    if (*digit >= '0' && *digit <= '9') {
      value = static_cast<unsigned>(*digit - '0');
    } else if (*digit >= 'a' && *digit <= 'f') {
      value = static_cast<unsigned>(*digit - 'a' + 10);
    } else if (*digit >= 'A' && *digit <= 'F') {
      value = static_cast<unsigned>(*digit - 'A' + 10);
    } else {
      return false;
    }
    pattern.high = (pattern.high << 4U) | (pattern.low >> 60U);
    pattern.low = (pattern.low << 4U) | value;
  }
  return true;
}

// Whether the bits are a NaN: the exponent all ones and a fraction other
// than zero; for the x87, with the integer bit set (its pseudo-NaNs are
// refused as operands, which is another matter); for a double-double, where
// the high double is one.
bool is_binary64_nan(std::uint64_t bits) {
  return ((bits >> 52U) & 0x7FFU) == 0x7FFU && (bits & ((std::uint64_t{1} << 52U) - 1U)) != 0;
}

bool is_nan(const char* type, const WidePattern& pattern) {
  if (std::strcmp(type, "float") == 0) {
    return ((pattern.low >> 23U) & 0xFFU) == 0xFFU && (pattern.low & 0x7FFFFFU) != 0;
  }
  if (std::strcmp(type, "double") == 0) {
    return is_binary64_nan(pattern.low);
  }
  switch (long_double_format.kind) {
    case FormatKind::x87_extended:
      return (pattern.high & 0x7FFFU) == 0x7FFFU && (pattern.low >> 63U) == 1U &&
             (pattern.low & ~(std::uint64_t{1} << 63U)) != 0;
    case FormatKind::double_double:
      return is_binary64_nan(pattern.high);
    case FormatKind::ieee:
      break;
  }
  if (long_double_format.value_bits == 64) {
    return is_binary64_nan(pattern.low);
  }
  return ((pattern.high >> 48U) & 0x7FFFU) == 0x7FFFU &&
         ((pattern.high & ((std::uint64_t{1} << 48U) - 1U)) | pattern.low) != 0;
}

// The fraction's top bit, the one that tells the classes apart: for the
// x87, the one below the integer bit; for a double-double, the high
// double's.
bool top_fraction_bit(const char* type, const WidePattern& pattern) {
  if (std::strcmp(type, "float") == 0) {
    return ((pattern.low >> 22U) & 1U) != 0;
  }
  if (std::strcmp(type, "double") == 0) {
    return ((pattern.low >> 51U) & 1U) != 0;
  }
  switch (long_double_format.kind) {
    case FormatKind::x87_extended:
      return ((pattern.low >> 62U) & 1U) != 0;
    case FormatKind::double_double:
      return ((pattern.high >> 51U) & 1U) != 0;
    case FormatKind::ieee:
      break;
  }
  if (long_double_format.value_bits == 64) {
    return ((pattern.low >> 51U) & 1U) != 0;
  }
  return ((pattern.high >> 47U) & 1U) != 0;
}

// The NaN plus one, through volatile objects so that the addition happens at
// run time, and the bits of the sum.
template <typename T>
WidePattern sum_with_one(const WidePattern& pattern) {
  // A float's or a double's bits as an unsigned integer of its size.
  using Bits = std::conditional_t<sizeof(T) == sizeof(std::uint32_t), std::uint32_t, std::uint64_t>;
  T nan = 0;
  if constexpr (std::is_same_v<T, long double>) {
    nan = long_double_of(pattern);
  } else {
    static_assert(sizeof(Bits) == sizeof(T));
    const auto bits = static_cast<Bits>(pattern.low);
    std::memcpy(&nan, &bits, sizeof nan);
  }
  volatile T operand = nan;
  volatile T one = 1;
  const T sum = operand + one;
  WidePattern result;
  if constexpr (std::is_same_v<T, long double>) {
    std::array<unsigned char, long_double_bytes> bytes{};
    std::memcpy(bytes.data(), &sum, bytes.size());
    result = long_double_pattern(bytes.data());
  } else {
    Bits bits = 0;
    std::memcpy(&bits, &sum, sizeof bits);
    result.low = bits;
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--long-double-digits") == 0) {
    std::printf("%d\n", std::numeric_limits<long double>::digits);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  const bool verbose = argc > 1 && std::strcmp(argv[1], "-v") == 0;
  if (argc != 3 + (verbose ? 1 : 0)) {
    std::fputs(
        "usage: nan_behaviour [-v] float|double|long-double PATTERN\n"
        "       nan_behaviour --long-double-digits\n",
        stderr);
    return wrong_call;
  }
  const char* type = argv[argc - 2];
  const char* text = argv[argc - 1];
  if (raised_invalid()) {
    std::fputs("nan_behaviour: FE_INVALID is raised before the addition\n", stderr);
    return wrong_call;
  }
  unsigned value_bits = 0;
  if (std::strcmp(type, "float") == 0) {
    value_bits = 32;
  } else if (std::strcmp(type, "double") == 0) {
    value_bits = 64;
  } else if (std::strcmp(type, "long-double") == 0) {
    value_bits = long_double_format.value_bits;
  } else {
    std::fprintf(stderr, "nan_behaviour: '%s' is not float, double or long-double\n", type);
    return wrong_call;
  }
  WidePattern pattern;
  if (!read_pattern(text, value_bits, pattern)) {
    std::fprintf(stderr, "nan_behaviour: '%s' is not 0x and %u hexadecimal digits\n", text,
                 value_bits / 4);
    return wrong_call;
  }
  if (!is_nan(type, pattern)) {
    std::fprintf(stderr, "nan_behaviour: %s is not a NaN of the %s here\n", text, type);
    return wrong_call;
  }
  WidePattern sum;
  if (value_bits == 32) {
    sum = sum_with_one<float>(pattern);
  } else if (std::strcmp(type, "double") == 0) {
    sum = sum_with_one<double>(pattern);
  } else {
    sum = sum_with_one<long double>(pattern);
  }
  const bool raised = raised_invalid();
  if (!is_nan(type, sum)) {
    std::fprintf(stderr, "nan_behaviour: %s plus one is not a NaN\n", text);
    return wrong_call;
  }
  // Only the top bit counts: RISC-V gives its one default NaN for every NaN,
  // and MIPS's legacy encoding its own for a quiet one, payloads lost; a
  // signalling NaN comes back with that bit turned, or the flag raised.
  std::puts(raised || top_fraction_bit(type, sum) != top_fraction_bit(type, pattern) ? "signalling"
                                                                                     : "quiet");
  if (verbose) {
#if defined(FE_INVALID)
    const char* flag = raised ? "yes" : "no";
#else
    const char* flag = "no flags here";
#endif
    std::printf("raised FE_INVALID: %s; sum's bits: 0x%016" PRIX64 "%016" PRIX64 "\n", flag,
                sum.high, sum.low);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
