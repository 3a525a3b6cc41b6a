/*
 * Checks how floating-point bit patterns are decoded, scaled and stepped to their neighbours. A
 * pattern goes two ways: through the format functions under test, and by its bytes into a C++
 * variable that <cmath> then measures; the two answers must match exactly, with no tolerance. The
 * FloatFormat tests compare class, spacing and fraction digits by way of a Model, while the
 * FloatValue tests compare class and both neighbours through value_agrees. Encodings that <cmath>
 * cannot describe are held against tables of known answers instead. The tests share no state, and
 * each random one seeds its own generator with a constant.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "float_format.hpp"
#include "float_value.hpp"
#include "long_double.hpp"

namespace {

// What <cmath> says of a value, the models of these tests: not the bits.
struct Model {
  ValueClass value_class;
  // For a finite value: the spacing of its type there, and the least k for
  // which the value times 2^k is a whole number.
  double spacing;
  // Stays 0 for whole numbers, and also for infinities and NaNs, where it means nothing. For
  // 0.375, which is 3/8, it is 3.
  int fraction_digits;
};

// Gives only the five classes of IEEE formats, so an x87 encoding such as an unnormal can never
// match through this function. Whatever is not one of the four named classes counts as a NaN.
ValueClass class_from_fpclassify(int classified) {
  switch (classified) {
    case FP_ZERO:
      return ValueClass::zero;
    case FP_SUBNORMAL:
      return ValueClass::subnormal;
    case FP_NORMAL:
      return ValueClass::normal;
    case FP_INFINITE:
      return ValueClass::infinity;
    default:
      return ValueClass::nan;
  }
}

// The distance from the magnitude to its neighbour away from zero; at the
// largest finite value, where that neighbour is infinite, to the one towards
// zero, which is as far there.
template <typename Floating>
Model model_of(Floating value) {
  Model model = {.value_class = class_from_fpclassify(std::fpclassify(value)),
                 .spacing = 0,
                 .fraction_digits = 0};
  // Must come before the loop below: a NaN differs from its own truncation at every scale, so the
  // loop would never end.
  if (!std::isfinite(value)) {
    return model;
  }
  const Floating magnitude = std::fabs(value);
  const Floating up = std::nextafter(magnitude, std::numeric_limits<Floating>::infinity());
  // For the largest double the step up would be infinite, so the step down, 2^971, is taken. For
  // zero the step up is the smallest subnormal. Both operands are widened before subtracting, and
  // the difference of two neighbours is exact in double.
  model.spacing = std::isinf(up) ? static_cast<double>(magnitude) -
                                       static_cast<double>(std::nextafter(magnitude, Floating{0}))
                                 : static_cast<double>(up) - static_cast<double>(magnitude);
  // Widening a float to double is exact, so one loop serves both types.
  const auto widened = static_cast<double>(value);
  // Scaling by a power of two is exact here, so the comparison is too. 0.375 goes through 0.75 and
  // 1.5 to 3 and stops at 3; the smallest subnormal double takes 1074 turns. It cannot overflow,
  // since a value large enough for that is already whole at 0.
  while (std::ldexp(widened, model.fraction_digits) !=
         std::trunc(std::ldexp(widened, model.fraction_digits))) {
    ++model.fraction_digits;
  }
  return model;
}

double double_of(std::uint64_t pattern) {
  double value = 0;
  // Copying the bytes keeps every bit and avoids reading an integer through a double pointer,
  // which the aliasing rules forbid.
  std::memcpy(&value, &pattern, sizeof value);
  return value;
}

float float_of(std::uint64_t pattern) {
  // Narrowed by value first, so that the low 32 bits are the ones copied whatever the machine's
  // byte order.
  const auto low_half = static_cast<std::uint32_t>(pattern);
  float value = 0;
  std::memcpy(&value, &low_half, sizeof value);
  return value;
}

// The pattern must be the one the model was made from, and must fit in 64 bits, as the high word
// is set to 0. The class is compared first because the other two figures are meaningful only for
// finite values.
testing::AssertionResult agrees_with_model(std::uint64_t pattern, const FloatFormat& format,
                                           const Model& model) {
  const DecodedValue value = decode({.high = 0, .low = pattern}, format);
  if (value.value_class != model.value_class) {
    return testing::AssertionFailure()
           << std::hex << pattern << ": class " << static_cast<int>(value.value_class)
           << " instead of " << static_cast<int>(model.value_class);
  }
  // The model holds no spacing for these, so agreement on the class is all that is asked.
  if (value.value_class == ValueClass::infinity || value.value_class == ValueClass::nan) {
    return testing::AssertionSuccess();
  }
  const ScaledValue scaled = scaled_value(value, format);
  // The scaled exponent is expected to be that of the last place: for the double 1.0 it must be
  // -52, as the next double is 1 + 2^-52. A zero must give the exponent of the smallest subnormal,
  // -1074 in binary64, as the model measures its step up.
  const double spacing = std::ldexp(1.0, scaled.exponent);
  const int digits = exact_fraction_digits(scaled);
  if (spacing != model.spacing || digits != model.fraction_digits) {
    // Back to decimal after the pattern, or the digit counts would print in hexadecimal.
    return testing::AssertionFailure() << std::hex << pattern << std::dec << ": spacing " << spacing
                                       << " instead of " << model.spacing << ", " << digits
                                       << " fraction digits instead of " << model.fraction_digits;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult double_agrees(std::uint64_t pattern) {
  return agrees_with_model(pattern, binary64, model_of(double_of(pattern)));
}

// The upper 32 bits must be clear: float_of drops them, but decode is handed the whole pattern.
testing::AssertionResult float_agrees(std::uint64_t pattern) {
  return agrees_with_model(pattern, binary32, model_of(float_of(pattern)));
}

TEST(FloatFormat, FieldsOfKnownPatterns) {
  struct Known {
    std::uint64_t pattern;
    const FloatFormat* format;
    unsigned sign;
    unsigned exponent;
    std::uint64_t fraction;
  };
  // The exponents are as stored, bias included. 0x42C8'0000 is the float 100, or 1.5625 * 2^6: its
  // exponent field is 6 + 127 = 133 and its fraction 0x48'0000. The first row is the same number
  // as a double, with 6 + 1023 = 1029.
  const std::array<Known, 5> known = {{
      {0x4059'0000'0000'0000, &binary64, 0, 1029, 0x9'0000'0000'0000},
      {0x3FB9'9999'9999'999A, &binary64, 0, 1019, 0x9'9999'9999'999A},
      {0x8000'0000'0000'0001, &binary64, 1, 0, 1},
      {0x42C8'0000, &binary32, 0, 133, 0x48'0000},
      {0xFF80'0001, &binary32, 1, 255, 1},
  }};
  for (const Known& k : known) {
    const DecodedValue value = decode({.high = 0, .low = k.pattern}, *k.format);
    EXPECT_EQ(value.sign, k.sign) << std::hex << k.pattern;
    EXPECT_EQ(value.exponent, k.exponent) << std::hex << k.pattern;
    EXPECT_EQ(value.fraction.low, k.fraction) << std::hex << k.pattern;
  }
}

// The smallest subnormal numbers have the most digits: 1074 and 149.
TEST(FloatFormat, SmallestSubnormalsHaveTheMostDigits) {
  EXPECT_EQ(exact_fraction_digits(scaled_value(decode({.high = 0, .low = 1}, binary64), binary64)),
            1074);
  EXPECT_EQ(exact_fraction_digits(scaled_value(decode({.high = 0, .low = 1}, binary32), binary32)),
            149);
}

// Each class's ends: both zeros, the smallest and largest subnormal and
// normal numbers, 1 and its neighbours, the infinities and NaNs.
TEST(FloatFormat, EdgesOfEachClassOfADoubleAgreeWithCmath) {
  // 0x4340'0000'0000'0000 is 2^53, from where the spacing is 2, so the spacing is checked above 1
  // as well as below it.
  for (const std::uint64_t magnitude :
       {0x0ULL, 0x1ULL, 0x2ULL, 0x000F'FFFF'FFFF'FFFFULL, 0x0010'0000'0000'0000ULL,
        0x0010'0000'0000'0001ULL, 0x3FEF'FFFF'FFFF'FFFFULL, 0x3FF0'0000'0000'0000ULL,
        0x3FF0'0000'0000'0001ULL, 0x4340'0000'0000'0000ULL, 0x7FEF'FFFF'FFFF'FFFFULL,
        0x7FF0'0000'0000'0000ULL, 0x7FF0'0000'0000'0001ULL, 0x7FF8'0000'0000'0000ULL}) {
    EXPECT_TRUE(double_agrees(magnitude));
    EXPECT_TRUE(double_agrees(magnitude | 0x8000'0000'0000'0000ULL));
  }
}

TEST(FloatFormat, EdgesOfEachClassOfAFloatAgreeWithCmath) {
  // 0x4B80'0000 is 2^24, where the spacing of floats becomes 2.
  for (const std::uint64_t magnitude :
       {0x0ULL, 0x1ULL, 0x2ULL, 0x007F'FFFFULL, 0x0080'0000ULL, 0x0080'0001ULL, 0x3F7F'FFFFULL,
        0x3F80'0000ULL, 0x3F80'0001ULL, 0x4B80'0000ULL, 0x7F7F'FFFFULL, 0x7F80'0000ULL,
        0x7F80'0001ULL, 0x7FC0'0000ULL}) {
    EXPECT_TRUE(float_agrees(magnitude));
    EXPECT_TRUE(float_agrees(magnitude | 0x8000'0000ULL));
  }
}

TEST(FloatFormat, RandomPatternsAgreeWithCmath) {
  std::mt19937_64 generator(20261227);  // fixed, so that a failure can be run again
  for (int i = 0; i < 4000; ++i) {
    const std::uint64_t pattern = generator();
    EXPECT_TRUE(double_agrees(pattern));
    // The low half of the same draw serves as the float, masked because float_agrees wants the
    // upper bits clear.
    EXPECT_TRUE(float_agrees(pattern & 0xFFFF'FFFFU));
  }
}

TEST(FloatFormat, EveryPowerOfTwoOfADouble) {
  // From the smallest subnormal to the largest power that is finite; those below -1022 are
  // subnormal, with a zero exponent field.
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    ASSERT_EQ(power_of_two(exponent), std::ldexp(1.0, exponent)) << exponent;
  }
}

TEST(FloatFormat, ValueOfAPatternIsThatOfItsType) {
  for (const std::uint64_t pattern :
       {0x3FB9'9999'9999'999AULL, 0x8000'0000'0000'0001ULL, 0x7FEF'FFFF'FFFF'FFFFULL}) {
    EXPECT_EQ(value_of(pattern, binary64), double_of(pattern));
  }
  for (const std::uint64_t pattern : {0x3DCC'CCCDULL, 0x8000'0001ULL, 0x7F7F'FFFFULL}) {
    EXPECT_EQ(value_of(pattern, binary32), static_cast<double>(float_of(pattern)));
  }
}

// The value of the C++ type that the pattern makes, by its bytes.
template <typename Floating>
Floating value_from(const WidePattern& pattern) {
  // Zeroed so that bytes of a long double that hold only padding have a defined value when copied.
  std::array<unsigned char, sizeof(Floating)> bytes{};
  // Asked before the size, since a long double may also have 8 bytes and would then take the next
  // branch.
  if constexpr (std::is_same_v<Floating, long double>) {
    store_long_double_pattern(pattern, bytes.data());
  } else if constexpr (sizeof(Floating) == 8) {
    std::memcpy(bytes.data(), &pattern.low, 8);
  } else {
    const auto low = static_cast<std::uint32_t>(pattern.low);
    std::memcpy(bytes.data(), &low, 4);
  }
  Floating value = 0;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

// What the bits make, against what <cmath> says of the value the C++ type
// holds: the class, and the neighbours that std::nextafter finds. Zeros
// apart: mingw-w64's nextafterl(+-0, +-inf) gets the sign wrong, so their
// neighbours are the smallest subnormal numbers, stated.
template <typename Floating>
testing::AssertionResult value_agrees(const WidePattern& pattern, const FloatFormat& format) {
  // Floating must be the C++ type whose layout is the given format, or the two sides would read
  // different numbers from the same bits.
  const auto value = value_from<Floating>(pattern);
  const ValueClass found_class = decode(pattern, format).value_class;
  if (found_class != class_from_fpclassify(std::fpclassify(value))) {
    return testing::AssertionFailure() << std::hex << pattern.high << ' ' << pattern.low
                                       << ": class " << static_cast<int>(found_class);
  }
  if (!std::isfinite(value)) {
    return testing::AssertionSuccess();
  }
  const Floating infinity = std::numeric_limits<Floating>::infinity();
  const Floating least = std::numeric_limits<Floating>::denorm_min();
  for (const bool up : {false, true}) {
    // Negative zero equals 0 as well, so both zeros step to the same two neighbours.
    const Floating model =
        value == 0 ? (up ? least : -least) : std::nextafter(value, up ? infinity : -infinity);
    const auto found = value_from<Floating>(next_value(pattern, format, up));
    // The signs are compared apart because -0 == +0: the step up from the smallest negative
    // subnormal must give -0, and equality alone would accept +0.
    if (!(found == model) || std::signbit(found) != std::signbit(model)) {
      return testing::AssertionFailure()
             << std::hex << pattern.high << ' ' << pattern.low
             << (up ? ": next up " : ": next down ") << std::hexfloat << static_cast<double>(found)
             << " instead of " << static_cast<double>(model);
    }
  }
  return testing::AssertionSuccess();
}

TEST(FloatValue, DoublesAndFloatsAgreeWithCmath) {
  std::mt19937_64 generator(20261225);
  std::vector<std::uint64_t> patterns = {0x0,
                                         0x1,
                                         0x000F'FFFF'FFFF'FFFF,
                                         0x0010'0000'0000'0000,
                                         0x3FF0'0000'0000'0000,
                                         0x7FEF'FFFF'FFFF'FFFF,
                                         0x7FF0'0000'0000'0000,
                                         0x7FF8'0000'0000'0000};
  for (int i = 0; i < 2000; ++i) {
    patterns.push_back(generator());
  }
  for (const std::uint64_t magnitude : patterns) {
    for (const std::uint64_t sign : {std::uint64_t{0}, std::uint64_t{1} << 63}) {
      EXPECT_TRUE(value_agrees<double>({.high = 0, .low = magnitude | sign}, binary64));
      // Bit 31 is cleared and then set from the sign, moved down from bit 63. So
      // 0x7FEF'FFFF'FFFF'FFFF, the largest double, becomes a float NaN, 0x7FFF'FFFF.
      const std::uint64_t low = (magnitude & 0x7FFF'FFFF) | (sign >> 32);
      EXPECT_TRUE(value_agrees<float>({.high = 0, .low = low}, binary32));
    }
  }
}

// The x87's integer bit as its exponent wants it, where the machine has the
// x87's format: its other encodings are no values of <cmath>'s.
WidePattern with_x87_integer_bit(WidePattern pattern) {
  if (long_double_format.kind == FormatKind::x87_extended) {
    const std::uint64_t integer_bit = std::uint64_t{1} << 63;
    // The mask leaves out the sign, bit 15 of the high word, so that 0x8000 also counts as a zero
    // exponent.
    const bool exponent_zero = (pattern.high & 0x7FFFU) == 0;
    // With exponent 0 a set bit would make a pseudo-denormal; with any other a clear bit would
    // make an unnormal, a pseudo-infinity or a pseudo-NaN. Random bits would often give these, and
    // class_from_fpclassify has no answer for them.
    pattern.low = exponent_zero ? pattern.low & ~integer_bit : pattern.low | integer_bit;
  }
  return pattern;
}

// The machine's long double, where it is one of IEEE's formats or the
// x87's; a double-double has no fixed neighbours.
TEST(FloatValue, LongDoublesAgreeWithCmath) {
  // This is no template, so the branch not taken must still compile on every machine.
  if constexpr (long_double_format.kind == FormatKind::double_double) {
    GTEST_SKIP() << "a double-double has no fixed grid of values";
  } else {
    const std::array<long double, 10> edges = {
        0.0L,
        std::numeric_limits<long double>::denorm_min(),
        std::numeric_limits<long double>::min(),
        std::nextafter(std::numeric_limits<long double>::min(), 0.0L),
        1.0L,
        std::nextafter(1.0L, 2.0L),
        std::nextafter(1.0L, 0.0L),
        std::numeric_limits<long double>::max(),
        std::numeric_limits<long double>::infinity(),
        std::numeric_limits<long double>::quiet_NaN()};
    std::mt19937_64 generator(20261226);
    std::vector<WidePattern> patterns;
    for (const long double edge : edges) {
      // Negating 0.0L gives -0, so both zeros are among the edges.
      for (const long double signed_edge : {edge, -edge}) {
        std::array<unsigned char, long_double_bytes> bytes{};
        // These patterns come from real values of the type, so they need no repair of the integer
        // bit as the random ones do.
        std::memcpy(bytes.data(), &signed_edge, sizeof signed_edge);
        patterns.push_back(long_double_pattern(bytes.data()));
      }
    }
    for (int i = 0; i < 2000; ++i) {
      // Cut to the format's width first, then the integer bit is made to fit the exponent that
      // remains. The braces fix the order of the two draws, high before low, so a seed gives the
      // same patterns under every compiler.
      patterns.push_back(with_x87_integer_bit(
          masked({.high = generator(), .low = generator()}, long_double_format.value_bits)));
    }
    for (const WidePattern& pattern : patterns) {
      EXPECT_TRUE(value_agrees<long double>(pattern, long_double_format));
    }
  }
}

// The x87's encodings that no IEEE format has, by their bits.
TEST(FloatValue, X87EncodingsOfEveryClass) {
  struct Known {
    WidePattern pattern;
    ValueClass value_class;
  };
  // The class follows from the exponent, the integer bit (bit 63 of low) and the fraction below
  // it. With exponent 0x7FFF and a zero fraction, a set integer bit is an infinity and a clear one
  // a pseudo-infinity. The sign plays no part, as the 0xFFFF row shows.
  const std::array<Known, 7> known = {{
      {{.high = 0x0000, .low = 0x8000'0000'0000'0001}, ValueClass::pseudo_denormal},
      {{.high = 0x3FFF, .low = 0x4000'0000'0000'0000}, ValueClass::unnormal},
      {{.high = 0x7FFF, .low = 0x0000'0000'0000'0000}, ValueClass::pseudo_infinity},
      {{.high = 0xFFFF, .low = 0x0000'0000'0000'0001}, ValueClass::pseudo_nan},
      {{.high = 0x7FFF, .low = 0x8000'0000'0000'0000}, ValueClass::infinity},
      {{.high = 0x7FFF, .low = 0xC000'0000'0000'0000}, ValueClass::nan},
      {{.high = 0x0000, .low = 0x4000'0000'0000'0000}, ValueClass::subnormal},
  }};
  // Works on the bits alone, so it runs on machines whose long double is not the x87's too.
  for (const Known& k : known) {
    EXPECT_EQ(decode(k.pattern, x87_extended).value_class, k.value_class)
        << std::hex << k.pattern.low;
  }
  // The pseudo-denormal is the normal number of exponent 1 with its bits.
  EXPECT_EQ(canonical({.high = 0x8000, .low = 0x8000'0000'0000'0001}, x87_extended),
            (WidePattern{.high = 0x8001, .low = 0x8000'0000'0000'0001}));
  // Across the boundary of the denormals, both ways.
  EXPECT_EQ(next_value({.high = 0, .low = 0x7FFF'FFFF'FFFF'FFFF}, x87_extended, true),
            (WidePattern{.high = 1, .low = 0x8000'0000'0000'0000}));
  // Exponents 0 and 1 have the same scale, so the step is one unit of the low word; only the
  // exponent field has to change along with the integer bit.
  EXPECT_EQ(next_value({.high = 1, .low = 0x8000'0000'0000'0000}, x87_extended, false),
            (WidePattern{.high = 0, .low = 0x7FFF'FFFF'FFFF'FFFF}));
}

}  // namespace
