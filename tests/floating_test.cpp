#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "float_format.hpp"

namespace {

// What <cmath> says of a value, the models of these tests: not the bits.
struct Model {
  FloatClass value_class;
  // For a finite value: the spacing of its type there, and the least k for
  // which the value times 2^k is a whole number.
  double spacing;
  int fraction_digits;
};

FloatClass class_from_cmath(int classified) {
  switch (classified) {
    case FP_ZERO:
      return FloatClass::zero;
    case FP_SUBNORMAL:
      return FloatClass::subnormal;
    case FP_NORMAL:
      return FloatClass::normal;
    case FP_INFINITE:
      return FloatClass::infinity;
    default:
      return FloatClass::nan;
  }
}

// The distance from the magnitude to its neighbour away from zero; at the
// largest finite value, where that neighbour is infinite, to the one towards
// zero, which is as far there.
template <typename Floating>
Model model_of(Floating value) {
  Model model = {
      .value_class = class_from_cmath(std::fpclassify(value)), .spacing = 0, .fraction_digits = 0};
  if (!std::isfinite(value)) {
    return model;
  }
  const Floating magnitude = std::fabs(value);
  const Floating up = std::nextafter(magnitude, std::numeric_limits<Floating>::infinity());
  model.spacing = std::isinf(up) ? static_cast<double>(magnitude) -
                                       static_cast<double>(std::nextafter(magnitude, Floating{0}))
                                 : static_cast<double>(up) - static_cast<double>(magnitude);
  const auto widened = static_cast<double>(value);
  while (std::ldexp(widened, model.fraction_digits) !=
         std::trunc(std::ldexp(widened, model.fraction_digits))) {
    ++model.fraction_digits;
  }
  return model;
}

double double_of(std::uint64_t pattern) {
  double value = 0;
  std::memcpy(&value, &pattern, sizeof value);
  return value;
}

float float_of(std::uint64_t pattern) {
  const auto low_half = static_cast<std::uint32_t>(pattern);
  float value = 0;
  std::memcpy(&value, &low_half, sizeof value);
  return value;
}

testing::AssertionResult agrees_with_model(std::uint64_t pattern, const FloatFormat& format,
                                           const Model& model) {
  const FloatFields fields = fields_of(pattern, format);
  const FloatClass value_class = class_of(fields, format);
  if (value_class != model.value_class) {
    return testing::AssertionFailure()
           << std::hex << pattern << ": class " << static_cast<int>(value_class) << " instead of "
           << static_cast<int>(model.value_class);
  }
  if (value_class == FloatClass::infinity || value_class == FloatClass::nan) {
    return testing::AssertionSuccess();
  }
  const double spacing = std::ldexp(1.0, spacing_exponent(fields, format));
  const int digits = exact_fraction_digits(fields, format);
  if (spacing != model.spacing || digits != model.fraction_digits) {
    return testing::AssertionFailure() << std::hex << pattern << std::dec << ": spacing " << spacing
                                       << " instead of " << model.spacing << ", " << digits
                                       << " fraction digits instead of " << model.fraction_digits;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult double_agrees(std::uint64_t pattern) {
  return agrees_with_model(pattern, binary64, model_of(double_of(pattern)));
}

testing::AssertionResult float_agrees(std::uint64_t pattern) {
  return agrees_with_model(pattern, binary32, model_of(float_of(pattern)));
}

TEST(FloatFormat, FieldsOfKnownPatterns) {
  struct Known {
    std::uint64_t pattern;
    const FloatFormat* format;
    FloatFields fields;
  };
  const std::array<Known, 5> known = {{
      {0x4059'0000'0000'0000,
       &binary64,
       {.sign = 0, .exponent = 1029, .fraction = 0x9'0000'0000'0000}},
      {0x3FB9'9999'9999'999A,
       &binary64,
       {.sign = 0, .exponent = 1019, .fraction = 0x9'9999'9999'999A}},
      {0x8000'0000'0000'0001, &binary64, {.sign = 1, .exponent = 0, .fraction = 1}},
      {0x42C8'0000, &binary32, {.sign = 0, .exponent = 133, .fraction = 0x48'0000}},
      {0xFF80'0001, &binary32, {.sign = 1, .exponent = 255, .fraction = 1}},
  }};
  for (const Known& k : known) {
    const FloatFields fields = fields_of(k.pattern, *k.format);
    EXPECT_EQ(fields.sign, k.fields.sign) << std::hex << k.pattern;
    EXPECT_EQ(fields.exponent, k.fields.exponent) << std::hex << k.pattern;
    EXPECT_EQ(fields.fraction, k.fields.fraction) << std::hex << k.pattern;
  }
}

// Each class's ends: both zeros, the smallest and largest subnormal and
// normal numbers, 1 and its neighbours, the infinities and NaNs.
TEST(FloatFormat, EdgesOfEachClassOfADoubleAgreeWithCmath) {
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
    EXPECT_TRUE(float_agrees(pattern & 0xFFFF'FFFFU));
  }
}

TEST(FloatFormat, EveryPowerOfTwoOfADouble) {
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

// The smallest subnormal numbers have the most digits: 1074 and 149.
static_assert(exact_fraction_digits(fields_of(1, binary64), binary64) == 1074);
static_assert(exact_fraction_digits(fields_of(1, binary32), binary32) == 149);

}  // namespace
