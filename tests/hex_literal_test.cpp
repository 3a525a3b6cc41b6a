#include "hex_literal.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "floating_operand.hpp"
#include "long_double.hpp"

namespace {

// A literal and the pattern it must store, worked out by hand from the
// format's layout (and checked with an exact rational model): the bits in
// high:low as wide_pattern.hpp lays them out.
struct Case {
  std::string text;
  std::uint64_t high;
  std::uint64_t low;
};

void expect_taken(const FloatFormat& format, const Case& test) {
  const HexReading reading = read_hex_literal(test.text.c_str(), format);
  EXPECT_EQ(reading.status, HexStatus::taken) << test.text;
  EXPECT_EQ(reading.pattern.high, test.high) << std::hex << test.text;
  EXPECT_EQ(reading.pattern.low, test.low) << std::hex << test.text;
}

void expect_status(const FloatFormat& format, const char* text, HexStatus status) {
  EXPECT_EQ(read_hex_literal(text, format).status, status) << text;
}

std::string repeated(char character, std::size_t count) {
  std::string text;
  text.assign(count, character);
  return text;
}

TEST(HexLiteral, FloatsRoundToNearestAtEveryExponent) {
  const std::vector<Case> cases = {
      // What glibc's strtof misrounds: 2^-150 * (1 + 2^-24) is nearer
      // 2^-149 than 0, and the other nearer ...D1 than ...D0.
      {"0x1.000001p-150", 0, 0x0000'0001},
      {"0x1.9bf743p-127", 0, 0x0066'FDD1},
      // Ties to even, then just past a tie, the sticky bit 80 bits down.
      {"0x1.000001p0", 0, 0x3F80'0000},
      {"0x1.000003p0", 0, 0x3F80'0002},
      {"0x1.0000010000000000000000001p0", 0, 0x3F80'0001},
      // Among the subnormals: half the smallest ties to 0, 1.5 of it to 2.
      {"0x1p-150", 0, 0x0000'0000},
      {"0x1.8p-149", 0, 0x0000'0002},
      {"0x1.0000000000000000001p-150", 0, 0x0000'0001},
      // Halfway from the largest subnormal to the smallest normal rounds to
      // the even one, the normal; just under it stays subnormal.
      {"0x1.fffffep-127", 0, 0x0080'0000},
      {"0x1.fffffdp-127", 0, 0x007F'FFFF},
      {"0x1p-126", 0, 0x0080'0000},
      // Underflow to a zero of the literal's sign.
      {"-0x1p-151", 0, 0x8000'0000},
      {"0x1p-99999999999999999999", 0, 0},
      {"-0x0.000p-5", 0, 0x8000'0000},
      // The largest finite, and just under the half past it.
      {"0x1.fffffep127", 0, 0x7F7F'FFFF},
      {"0x1.fffffefffffffffp127", 0, 0x7F7F'FFFF},
      // The ways of writing: leading zeros, the point anywhere, any case,
      // a sign, no exponent.
      {"0x0000000000000000000000000000000000000001p0", 0, 0x3F80'0000},
      {"0x.00000000000000000000000000000000000000008p+160", 0, 0x3F00'0000},
      {"0X1.8P+1", 0, 0x4040'0000},
      {"+0x1p0", 0, 0x3F80'0000},
      {"0x1e3", 0, 0x43F1'8000},
      {"0x.8", 0, 0x3F00'0000},
      {"0x2.", 0, 0x4000'0000},
      // The digits and the exponent make up for each other, however many.
      {"0x0." + repeated('0', 1000) + "1p4004", 0, 0x3F80'0000},
      {"0x1" + repeated('0', 1000) + "p-4000", 0, 0x3F80'0000},
      {"0x1.000001" + repeated('0', 5000) + "1p0", 0, 0x3F80'0001},
  };
  for (const Case& test : cases) {
    expect_taken(binary32, test);
  }
}

TEST(HexLiteral, DoublesRoundToNearestAtEveryExponent) {
  const std::vector<Case> cases = {
      // glibc's strtod stores one below: the dropped part, 0.75 of the last
      // subnormal bit, is over the half.
      {"0x1.1c3d8b2d644a18p-1023", 0, 0x0008'E1EC'596B'2251},
      {"0x1p-1074", 0, 1},
      {"0x1p-1075", 0, 0},
      {"0x1.0000000000001p-1075", 0, 1},
      {"0x1.fffffffffffffp-1023", 0, 0x0010'0000'0000'0000},
      {"0x1.ffffffffffffefp-1023", 0, 0x000F'FFFF'FFFF'FFFF},
      {"0x1.fffffffffffffp1023", 0, 0x7FEF'FFFF'FFFF'FFFF},
      {"0x1.fffffffffffff7ffffffffp1023", 0, 0x7FEF'FFFF'FFFF'FFFF},
      {"-0x1.8p3", 0, 0xC028'0000'0000'0000},
  };
  for (const Case& test : cases) {
    expect_taken(binary64, test);
    expect_taken(binary64_long_double, test);
  }
}

TEST(HexLiteral, X87StoresItsIntegerBitAndNoOtherEncoding) {
  const std::vector<Case> cases = {
      {"0x1p0", 0x3FFF, 0x8000'0000'0000'0000},
      {"-0x1.8p-16445", 0x8000, 2},
      {"0x1p-16445", 0, 1},
      // A subnormal that rounds up to the smallest normal gets exponent 1
      // and the integer bit; one just under stays subnormal, the bit clear.
      {"0x1.fffffffffffffffep-16383", 0x0001, 0x8000'0000'0000'0000},
      {"0x1.fffffffffffffffdp-16383", 0, 0x7FFF'FFFF'FFFF'FFFF},
      {"0x1.fffffffffffffffep16383", 0x7FFE, 0xFFFF'FFFF'FFFF'FFFF},
      {"-0x1p-16446", 0x8000, 0},
      {"0x1.0000000000000001p0", 0x3FFF, 0x8000'0000'0000'0000},
      {"0x1.0000000000000003p0", 0x3FFF, 0x8000'0000'0000'0002},
      // Rounding up carries into the integer bit and the exponent.
      {"0x1.ffffffffffffffff8p0", 0x4000, 0x8000'0000'0000'0000},
  };
  for (const Case& test : cases) {
    expect_taken(x87_extended, test);
  }
  expect_status(x87_extended, "0x1.ffffffffffffffffp16383", HexStatus::overflowed);
}

TEST(HexLiteral, Binary128KeepsAllOf113Bits) {
  const std::vector<Case> cases = {
      {"0x1p0", 0x3FFF'0000'0000'0000, 0},
      {"0x1p-16494", 0, 1},
      // 1 + 2^-113 ties to 1; 1 + 2^-112 + 2^-113 to the even 1 + 2^-111.
      {"0x1." + repeated('0', 28) + "8p0", 0x3FFF'0000'0000'0000, 0},
      {"0x1." + repeated('0', 27) + "18p0", 0x3FFF'0000'0000'0000, 2},
      // All 112 fraction bits set and a tie: the carry crosses from the low
      // word to the high one and into the exponent.
      {"0x1." + repeated('f', 28) + "8p0", 0x4000'0000'0000'0000, 0},
      {"0x1.23456789abcdef0123456789abcdp1", 0x4000'2345'6789'ABCD, 0xEF01'2345'6789'ABCD},
      {"0x1." + repeated('f', 28) + "p-16383", 0x0001'0000'0000'0000, 0},
      {"0x1." + repeated('f', 28) + "p16383", 0x7FFE'FFFF'FFFF'FFFF, 0xFFFF'FFFF'FFFF'FFFF},
      {"-0x1.0000000000000000000000000000000000001p-16494", 0x8000'0000'0000'0000, 1},
  };
  for (const Case& test : cases) {
    expect_taken(binary128, test);
  }
  expect_status(binary128, ("0x1." + repeated('f', 28) + "8p16383").c_str(), HexStatus::overflowed);
}

TEST(HexLiteral, DoubleDoubleIsTheNearestDoubleThenTheNearestToTheRest) {
  const std::vector<Case> cases = {
      {"0x1p0", 0x3FF0'0000'0000'0000, 0},
      // Nothing remains: the low double is +0.0, whatever the sign.
      {"-0x1p0", 0xBFF0'0000'0000'0000, 0},
      {"-0x0p0", 0x8000'0000'0000'0000, 0},
      // 1 + 2^-53: the high ties to 1, the low is 2^-53. With 2^-52 more
      // the high ties up to 1 + 2^-51, and the low is -2^-53.
      {"0x1.00000000000008p0", 0x3FF0'0000'0000'0000, 0x3CA0'0000'0000'0000},
      {"0x1.00000000000018p0", 0x3FF0'0000'0000'0002, 0xBCA0'0000'0000'0000},
      // A lone bit far below the high: the low holds it exactly, 2^-156;
      // 2 - 2^-160 rounds the high up to 2, and the low is -2^-160.
      {"0x1." + repeated('0', 38) + "1p0", 0x3FF0'0000'0000'0000, 0x3630'0000'0000'0000},
      {"-0x1." + repeated('f', 40) + "p0", 0xC000'0000'0000'0000, 0x35F0'0000'0000'0000},
      // What remains, 2^-60 + 2^-113, ties to 2^-60; a bit far below tips
      // it to 2^-60 + 2^-112.
      {"0x1." + repeated('0', 14) + "1" + repeated('0', 13) + "8p0", 0x3FF0'0000'0000'0000,
       0x3C30'0000'0000'0000},
      {"0x1." + repeated('0', 14) + "1" + repeated('0', 13) + "8" + repeated('0', 20) + "1p0",
       0x3FF0'0000'0000'0000, 0x3C30'0000'0000'0001},
      // Under the half past the largest double: the high is the largest,
      // the low what remains, 0x7f/0x80 of 2^970.
      {"0x1.fffffffffffff7fp1023", 0x7FEF'FFFF'FFFF'FFFF, 0x7C8F'C000'0000'0000},
      // Low parts among the subnormals, and one that rounds to nothing.
      {"0x1.23456789abcdef0123456789abcdefp-1000", 0x0172'3456'789A'BCDF, 0x8000'0000'0003'FB73},
      {"0x1.0000000000001p-1074", 0x0000'0000'0000'0001, 0},
      // Far below the least double, however far: both doubles are zeros,
      // found without walking the bits between.
      {"0x1.8p-99999999", 0, 0},
      {"-0x1p-99999999999999999999", 0x8000'0000'0000'0000, 0},
  };
  for (const Case& test : cases) {
    expect_taken(double_double, test);
  }
  expect_status(double_double, "0x1.fffffffffffff8p1023", HexStatus::overflowed);
}

TEST(HexLiteral, TellsMalformedAndOverflowedTextsApart) {
  const std::array<const FloatFormat*, 5> formats = {&binary32, &binary64, &x87_extended,
                                                     &binary128, &double_double};
  for (const FloatFormat* format : formats) {
    for (const char* text : {"0x", "-0x", "0x1p", "0x1p+", "0x1g", "0x1.2.3", "0x.", "0x.p1",
                             "0xp1", "0x1 ", "0x1p1.5", "0x1p--1", "0xinf", "0x1P3f"}) {
      expect_status(*format, text, HexStatus::malformed);
    }
    for (const char* text : {"", "1.5", "x1", " 0x1", "+-0x1", "0", "inf", "nan", "00x1"}) {
      expect_status(*format, text, HexStatus::not_hexadecimal);
    }
    for (const char* text : {"0x1p+9999999999999", "-0x1p99999999999999999999999", "0x1p16384"}) {
      expect_status(*format, text, HexStatus::overflowed);
    }
  }
  expect_status(binary32, "0x1.ffffffp127", HexStatus::overflowed);
  expect_status(binary32, "0x1p128", HexStatus::overflowed);
  expect_status(binary64, "0x1.fffffffffffff8p1023", HexStatus::overflowed);
}

// The operand readers on this machine: hexadecimal literals through the
// project's reader, the rest through the C library's.
TEST(HexLiteral, OperandsReadLiteralsExactly) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(*float_operand_value("test", "0x1.000001p-150")), 1U);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*double_operand_value("test", "0x1.1c3d8b2d644a18p-1023")),
            0x0008'E1EC'596B'2251U);
  EXPECT_EQ(*double_operand_value("test", "0.5"), 0.5);
  EXPECT_FALSE(float_operand_value("test", "0x1p128"));
  EXPECT_FALSE(double_operand_value("test", "0x1p"));

  // The machine's long double: its smallest subnormal and its largest
  // finite value, written in hexadecimal from what <limits> says of it.
  using limits = std::numeric_limits<long double>;
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "0x1p%d", limits::min_exponent - limits::digits);
  EXPECT_EQ(*long_double_operand_value("test", text.data()), limits::denorm_min()) << text.data();
  std::snprintf(text.data(), text.size(), "-0x1p%d", limits::min_exponent - limits::digits - 1);
  const auto zero = long_double_operand_value("test", text.data());
  ASSERT_TRUE(zero);
  EXPECT_TRUE(*zero == 0 && std::signbit(*zero)) << text.data();
  std::snprintf(text.data(), text.size(), "0x1p%d", limits::max_exponent);
  EXPECT_FALSE(long_double_operand_value("test", text.data())) << text.data();
  EXPECT_EQ(*long_double_operand_value("test", "0x1.8p1"), 3.0L);
  EXPECT_EQ(*long_double_operand_value("test", "0.25"), 0.25L);
  EXPECT_EQ(*long_double_operand_value("test", "1e-999999"), 0.0L);
  EXPECT_FALSE(long_double_operand_value("test", "1e999999"));
  EXPECT_FALSE(long_double_operand_value("test", "0x1.2.3"));
}

TEST(HexLiteral, PatternOperandsHaveEveryDigitOfTheFormat) {
  EXPECT_EQ(pattern_operand_value("test", "0x3F800000", binary32),
            (WidePattern{.high = 0, .low = 0x3F80'0000}));
  EXPECT_EQ(pattern_operand_value("test", "0X7ff0000000000001", binary64),
            (WidePattern{.high = 0, .low = 0x7FF0'0000'0000'0001}));
  EXPECT_EQ(pattern_operand_value("test", "0x7FFF4000000000000001", x87_extended),
            (WidePattern{.high = 0x7FFF, .low = 0x4000'0000'0000'0001}));
  EXPECT_EQ(pattern_operand_value("test", "0x3ff0000000000000bca0000000000000", double_double),
            (WidePattern{.high = 0x3FF0'0000'0000'0000, .low = 0xBCA0'0000'0000'0000}));
  EXPECT_EQ(pattern_operand_value("test", "0xFFFFFFFFFFFFFFFF0000000000000000", binary128),
            (WidePattern{.high = 0xFFFF'FFFF'FFFF'FFFF, .low = 0}));
}

TEST(HexLiteral, PatternOperandsOfAnyOtherFormAreRefused) {
  // Each with the number of digits wanted.
  std::string expected;
  testing::internal::CaptureStderr();
  for (const char* text :
       {"0x12", "0x3F8000000", "0x3F80000", "3F800000", "0x3F80000G", "-0x3F800000", "+0x3F800000",
        "0x", "", " 0x3F800000", "0x3F800000 ", "0x1p0"}) {
    EXPECT_FALSE(pattern_operand_value("test", text, binary32)) << text;
    expected += "test: '" + std::string(text) +
                "' is not a float's pattern: 8 hexadecimal digits "
                "are wanted\n";
  }
  EXPECT_FALSE(pattern_operand_value("test", "0x12", x87_extended));
  EXPECT_FALSE(pattern_operand_value("test", "0x12", double_double));
  EXPECT_FALSE(pattern_operand_value("test", "0x12", binary64));
  expected +=
      "test: '0x12' is not a long double's pattern: 20 hexadecimal digits are wanted\n"
      "test: '0x12' is not a long double's pattern: 32 hexadecimal digits are wanted\n"
      "test: '0x12' is not a double's pattern: 16 hexadecimal digits are wanted\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}

}  // namespace
