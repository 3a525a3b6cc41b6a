#include "operand.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace {

constexpr std::uint64_t bits_8 = 255;
constexpr std::uint64_t bits_16 = 65535;
constexpr std::uint64_t bits_32 = 4294967295U;
constexpr std::uint64_t bits_64 = 18446744073709551615U;

struct OperandCase {
  std::string_view text;
  std::uint64_t largest;
  OperandStatus status;
  std::uint64_t value;
};

void PrintTo(const OperandCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.text)) << " up to " << c.largest;
}

class ReadOperand : public testing::TestWithParam<OperandCase> {};

TEST_P(ReadOperand, ReadsTheWholeLiteral) {
  const OperandCase& c = GetParam();
  const OperandReading reading = read_operand(c.text, c.largest);
  EXPECT_EQ(reading.status, c.status);
  if (c.status == OperandStatus::ok) {
    EXPECT_EQ(reading.value, c.value);
  }
}

constexpr OperandStatus ok = OperandStatus::ok;
constexpr OperandStatus not_a_literal = OperandStatus::not_a_literal;
constexpr OperandStatus out_of_range = OperandStatus::out_of_range;

INSTANTIATE_TEST_SUITE_P(
    EachForm, ReadOperand,
    testing::Values(OperandCase{"42", bits_32, ok, 42}, OperandCase{"0", bits_32, ok, 0},
                    OperandCase{"052", bits_32, ok, 42}, OperandCase{"00", bits_32, ok, 0},
                    OperandCase{"0x2A", bits_32, ok, 42}, OperandCase{"0X2a", bits_32, ok, 42},
                    OperandCase{"0xfF", bits_32, ok, 255}, OperandCase{"0b101010", bits_32, ok, 42},
                    OperandCase{"0B1", bits_32, ok, 1}, OperandCase{"+42", bits_32, ok, 42},
                    OperandCase{"-0", bits_32, ok, 0}));

INSTANTIATE_TEST_SUITE_P(Separators, ReadOperand,
                         testing::Values(OperandCase{"1'000'000", bits_32, ok, 1000000},
                                         OperandCase{"0b0010'1010", bits_32, ok, 42},
                                         OperandCase{"0x'2A", bits_32, not_a_literal, 0},
                                         OperandCase{"0'52", bits_32, ok, 42},
                                         OperandCase{"'42", bits_32, not_a_literal, 0},
                                         OperandCase{"42'", bits_32, not_a_literal, 0},
                                         OperandCase{"4''2", bits_32, not_a_literal, 0},
                                         OperandCase{"-'1", bits_32, not_a_literal, 0},
                                         OperandCase{"'", bits_32, not_a_literal, 0}));

INSTANTIATE_TEST_SUITE_P(
    SignsAndLimits, ReadOperand,
    testing::Values(OperandCase{"-1", bits_8, ok, 255}, OperandCase{"-1", bits_16, ok, 65535},
                    OperandCase{"-1", bits_32, ok, bits_32},
                    OperandCase{"-1", bits_64, ok, bits_64}, OperandCase{"-128", bits_8, ok, 128},
                    OperandCase{"-255", bits_8, ok, 1}, OperandCase{"255", bits_8, ok, 255},
                    OperandCase{"256", bits_8, out_of_range, 0},
                    OperandCase{"-256", bits_8, out_of_range, 0},
                    OperandCase{"0x1_0", bits_8, not_a_literal, 0},
                    OperandCase{"65535", bits_16, ok, 65535},
                    OperandCase{"0x10000", bits_16, out_of_range, 0},
                    OperandCase{"4294967295", bits_32, ok, bits_32},
                    OperandCase{"0x1FFFFFFFF", bits_32, out_of_range, 0},
                    OperandCase{"037777777777", bits_32, ok, bits_32},
                    OperandCase{"040000000000", bits_32, out_of_range, 0},
                    OperandCase{"18446744073709551615", bits_64, ok, bits_64},
                    OperandCase{"18446744073709551616", bits_64, out_of_range, 0},
                    OperandCase{"0xFFFF'FFFF'FFFF'FFFF", bits_64, ok, bits_64},
                    OperandCase{"0x1'0000'0000'0000'0000", bits_64, out_of_range, 0},
                    OperandCase{"-18446744073709551615", bits_64, ok, 1},
                    OperandCase{"0000000000000000000000000042", bits_8, ok, 34},
                    // A foreign character after the digits spoils even an overlong literal.
                    OperandCase{"99999999999999999999999x", bits_64, not_a_literal, 0}));

INSTANTIATE_TEST_SUITE_P(Refusals, ReadOperand,
                         testing::Values(OperandCase{"", bits_32, not_a_literal, 0},
                                         OperandCase{"+", bits_32, not_a_literal, 0},
                                         OperandCase{"-", bits_32, not_a_literal, 0},
                                         OperandCase{"--1", bits_32, not_a_literal, 0},
                                         OperandCase{"+-1", bits_32, not_a_literal, 0},
                                         OperandCase{" 42", bits_32, not_a_literal, 0},
                                         OperandCase{"42 ", bits_32, not_a_literal, 0},
                                         OperandCase{"12x", bits_32, not_a_literal, 0},
                                         OperandCase{"08", bits_32, not_a_literal, 0},
                                         OperandCase{"0x", bits_32, not_a_literal, 0},
                                         OperandCase{"0xG", bits_32, not_a_literal, 0},
                                         OperandCase{"0b", bits_32, not_a_literal, 0},
                                         OperandCase{"0b102", bits_32, not_a_literal, 0},
                                         OperandCase{"0o17", bits_32, not_a_literal, 0},
                                         OperandCase{"1.0", bits_32, not_a_literal, 0},
                                         OperandCase{std::string_view("4\0"
                                                                      "2",
                                                                      3),
                                                     bits_32, not_a_literal, 0}));

// A suffix narrows the literal's types: the value, and the width it must fit,
// stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Suffixes, ReadOperand,
    testing::Values(
        OperandCase{"42u", bits_32, ok, 42}, OperandCase{"0xFFu", bits_8, ok, 255},
        OperandCase{"1'000ULL", bits_32, ok, 1000}, OperandCase{"42l", bits_32, ok, 42},
        OperandCase{"42L", bits_32, ok, 42}, OperandCase{"42ll", bits_32, ok, 42},
        OperandCase{"42z", bits_32, ok, 42}, OperandCase{"42Z", bits_32, ok, 42},
        OperandCase{"052ul", bits_32, ok, 42}, OperandCase{"0b101010Lu", bits_32, ok, 42},
        OperandCase{"42uLL", bits_32, ok, 42}, OperandCase{"42llU", bits_32, ok, 42},
        OperandCase{"42uz", bits_32, ok, 42}, OperandCase{"42Zu", bits_32, ok, 42},
        OperandCase{"-1u", bits_8, ok, 255}, OperandCase{"0u", bits_8, ok, 0},
        OperandCase{"256u", bits_8, out_of_range, 0},
        OperandCase{"4294967296ULL", bits_32, out_of_range, 0},
        OperandCase{"42lL", bits_32, not_a_literal, 0},
        OperandCase{"42Ll", bits_32, not_a_literal, 0},
        OperandCase{"42uu", bits_32, not_a_literal, 0},
        OperandCase{"42lul", bits_32, not_a_literal, 0},
        OperandCase{"42lll", bits_32, not_a_literal, 0},
        OperandCase{"42zz", bits_32, not_a_literal, 0},
        OperandCase{"42zl", bits_32, not_a_literal, 0},
        OperandCase{"42u'", bits_32, not_a_literal, 0},
        OperandCase{"42'u", bits_32, not_a_literal, 0},
        OperandCase{"42 u", bits_32, not_a_literal, 0}, OperandCase{"u", bits_32, not_a_literal, 0},
        OperandCase{"-u", bits_32, not_a_literal, 0}, OperandCase{"0xu", bits_32, not_a_literal, 0},
        OperandCase{"0bULL", bits_32, not_a_literal, 0}));

struct SignedCase {
  std::string_view text;
  OperandStatus status;
  std::int64_t value;
};

void PrintTo(const SignedCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.text));
}

class ReadSignedOperand : public testing::TestWithParam<SignedCase> {};

TEST_P(ReadSignedOperand, ReadsASigned32BitInteger) {
  const SignedCase& c = GetParam();
  const SignedOperandReading reading = read_signed_operand(c.text, 2147483647);
  EXPECT_EQ(reading.status, c.status);
  if (c.status == OperandStatus::ok) {
    EXPECT_EQ(reading.value, c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ReadSignedOperand,
    testing::Values(
        SignedCase{"0", ok, 0}, SignedCase{"-0", ok, 0}, SignedCase{"-1", ok, -1},
        SignedCase{"2147483647", ok, 2147483647}, SignedCase{"0x7FFFFFFF", ok, 2147483647},
        SignedCase{"2147483648", out_of_range, 0}, SignedCase{"-2147483648", ok, -2147483648LL},
        SignedCase{"-0x8000'0000", ok, -2147483648LL}, SignedCase{"-2147483649", out_of_range, 0},
        SignedCase{"4294967295", out_of_range, 0}, SignedCase{"-4294967296", out_of_range, 0},
        SignedCase{"+-1", not_a_literal, 0}, SignedCase{"1.5", not_a_literal, 0},
        SignedCase{"-2147483648LL", ok, -2147483648LL}, SignedCase{"2147483648u", out_of_range, 0},
        SignedCase{"-1uz", ok, -1}));

}  // namespace
