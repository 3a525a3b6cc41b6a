#include "exact_decimal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The models: the decimal digits of a power of two by schoolbook doubling and
// quintupling, and the C library's printf of a double.

// 2^k as an integer for k >= 0; for k < 0, 5^-k, which is 2^k * 10^-k. In
// groups of nine digits, the lowest first, multiplied by 2^29 or 5^12 at a
// time (below 2^30, so that a product fits in 64 bits), then the rest.
std::string power_digits(int k) {
  std::vector<std::uint64_t> groups = {1};
  const std::uint64_t base = k < 0 ? 5 : 2;
  for (int left = std::abs(k); left > 0;) {
    const int step = std::min(left, base == 5 ? 12 : 29);
    std::uint64_t factor = 1;
    for (int i = 0; i < step; ++i) {
      factor *= base;
    }
    std::uint64_t carry = 0;
    for (std::uint64_t& group : groups) {
      const std::uint64_t product = group * factor + carry;
      group = product % 1'000'000'000;
      carry = product / 1'000'000'000;
    }
    while (carry != 0) {
      groups.push_back(carry % 1'000'000'000);
      carry /= 1'000'000'000;
    }
    left -= step;
  }
  std::string digits = std::to_string(groups.back());
  for (auto i = groups.size() - 1; i > 0; --i) {
    const std::string group = std::to_string(groups[i - 1]);
    digits += std::string(9 - group.size(), '0') + group;
  }
  return digits;
}

// 2^k in %f's form with all of its digits: 2^-k has exactly k after the point.
std::string fixed_power_of_two(int k) {
  if (k >= 0) {
    return power_digits(k);
  }
  const std::string digits = power_digits(k);
  return "0." + std::string(static_cast<std::size_t>(-k) - digits.size(), '0') + digits;
}

std::string text_of(const ExactBinary& value) {
  std::string text;
  exact_decimal_text(
      value,
      [](void* context, const char* piece, std::size_t length) {
        static_cast<std::string*>(context)->append(piece, length);
      },
      &text);
  return text;
}

std::string error_line(const ExactBinary& stored, const char* typed) {
  std::string text;
  conversion_error_text(
      stored, typed,
      [](void* context, const char* piece, std::size_t length) {
        static_cast<std::string*>(context)->append(piece, length);
      },
      &text);
  return text;
}

WidePattern shifted(std::uint64_t value, int shift) {
  if (shift == 0) {
    return {.high = 0, .low = value};
  }
  if (shift < 64) {
    return {.high = value >> static_cast<unsigned>(64 - shift),
            .low = value << static_cast<unsigned>(shift)};
  }
  return {.high = value << static_cast<unsigned>(shift - 64), .low = 0};
}

// A double as one term: its significand as a 53-bit integer, by frexp.
BinaryTerm term_of(double value) {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  return {.negative = std::signbit(value),
          .significand = {.high = 0, .low = static_cast<std::uint64_t>(std::ldexp(fraction, 53))},
          .exponent = exponent - 53};
}

ExactBinary one_term(double value) { return {.terms = {term_of(value), {}}, .count = 1}; }

ExactBinary two_terms(const BinaryTerm& high, const BinaryTerm& low) {
  return {.terms = {high, low}, .count = 2};
}

// printf's %f with every digit of a double, trailing zeros and the point left
// out: a double has at most 1074 digits after it.
std::string printf_exact(double value) {
  std::array<char, 1500> text{};
  std::snprintf(text.data(), text.size(), "%.1074f", value);
  std::string digits = text.data();
  digits.erase(digits.find_last_not_of('0') + 1);
  if (digits.back() == '.') {
    digits.pop_back();
  }
  return digits;
}

TEST(ExactDecimal, KnownValues) {
  EXPECT_EQ(text_of(one_term(0.1)), "0.1000000000000000055511151231257827021181583404541015625");
  EXPECT_EQ(text_of(one_term(-0.1)), "-0.1000000000000000055511151231257827021181583404541015625");
  EXPECT_EQ(text_of(one_term(100)), "100");
  EXPECT_EQ(text_of(one_term(-1.5)), "-1.5");
  EXPECT_EQ(text_of(one_term(0x1p-1074)), fixed_power_of_two(-1074));
  EXPECT_EQ(text_of(one_term(0x1p1023)), fixed_power_of_two(1023));
  EXPECT_EQ(text_of(one_term(0.0)), "0");
  EXPECT_EQ(text_of(one_term(-0.0)), "-0");
}

// a - b, a > b, both whole numbers in decimal, digit by digit.
std::string difference(std::string a, const std::string& b) {
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t at = a.size() - 1 - i;
    const int digit = a[at] - '0' - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
    borrow = digit < 0 ? 1 : 0;
    a[at] = static_cast<char>('0' + digit + 10 * borrow);
  }
  return a;
}

// binary128's smallest subnormal and its largest value, 2^16384 - 2^16271:
// the most digits after the point and before it.
TEST(ExactDecimal, Binary128Extremes) {
  const ExactBinary least = {
      .terms = {{{.significand = {.high = 0, .low = 1}, .exponent = -16494}}}};
  EXPECT_EQ(text_of(least), fixed_power_of_two(-16494));
  const ExactBinary largest = {
      .terms = {{{.significand = {.high = 0x1'FFFF'FFFF'FFFF, .low = ~std::uint64_t{0}},
                  .exponent = 16271}}}};
  EXPECT_EQ(text_of(largest), difference(power_digits(16384), power_digits(16271)));
}

// A double-double whose parts are far apart: the C library's printf writes
// these as 1.000...0 on ppc64el.
TEST(ExactDecimal, TwoTermsFarApart) {
  const std::string tail = fixed_power_of_two(-1000).substr(2);
  EXPECT_EQ(text_of(two_terms(term_of(1), term_of(0x1p-1000))), "1." + tail);
  // 1 - x, digit by digit: each digit's complement to 9, the last's to 10,
  // which is never 0 there.
  std::string complement = tail;
  for (char& digit : complement) {
    digit = static_cast<char>('9' - digit + '0');
  }
  complement.back() = static_cast<char>(complement.back() + 1);
  EXPECT_EQ(text_of(two_terms(term_of(1), term_of(-0x1p-1000))), "0." + complement);
  EXPECT_EQ(text_of(two_terms(term_of(-1), term_of(0x1p-1000))), "-0." + complement);
  // Terms that cancel keep the high one's sign, as a zero.
  EXPECT_EQ(text_of(two_terms(term_of(-0.5), term_of(0.5))), "-0");
  EXPECT_EQ(text_of(two_terms(term_of(0.0), term_of(-0.0))), "0");
}

// Random doubles against printf, each written three ways: as one term; with
// its significand moved up to 75 bits higher in the 128; and as the sum of
// two terms, one of them a random number that the other's excess cancels.
TEST(ExactDecimal, RandomDoublesAgreeWithPrintf) {
  std::mt19937_64 generator(20261225);  // fixed, so that a failure can be run again
  for (int i = 0; i < 3000; ++i) {
    double value = 0;
    do {
      const std::uint64_t pattern = generator();
      std::memcpy(&value, &pattern, sizeof value);
    } while (!std::isfinite(value));
    const std::string expected = printf_exact(value);
    ASSERT_EQ(text_of(one_term(value)), expected);

    BinaryTerm wide = term_of(value);
    const auto shift = static_cast<int>(generator() % 76);
    wide.significand = shifted(wide.significand.low, shift);
    wide.exponent -= shift;
    ASSERT_EQ(text_of({.terms = {wide, {}}}), expected) << shift;

    const BinaryTerm single = term_of(value);
    const std::uint64_t excess = generator() >> 12U;
    const auto apart = static_cast<int>(generator() % 64);
    const BinaryTerm high = {.negative = single.negative,
                             .significand = shifted(single.significand.low + (excess << 1U), apart),
                             .exponent = single.exponent - apart};
    const BinaryTerm low = {.negative = !single.negative,
                            .significand = {.high = 0, .low = excess},
                            .exponent = single.exponent + 1};
    if (value != 0) {
      ASSERT_EQ(text_of(two_terms(high, low)), expected) << apart;
    }
  }
}

TEST(ExactDecimal, TermsOutsideTheRangeGiveNoText) {
  const ExactBinary too_small = {
      .terms = {{{.significand = {.high = 0, .low = 1}, .exponent = least_term_exponent - 1}}}};
  const ExactBinary too_large = {
      .terms = {{{.significand = {.high = 0, .low = 1}, .exponent = most_term_exponent}}}};
  EXPECT_EQ(text_of(too_small), "");
  EXPECT_EQ(text_of(too_large), "");
  EXPECT_EQ(error_line(too_small, "1"), "");
}

std::string error_of(const std::string& e) { return "error: stored - typed = " + e + "\n"; }

// 2^k, k < 0, in %e's form: 5^-k's digits times 10^(k).
std::string scientific_power_of_two(int k) {
  const std::string digits = power_digits(k);
  const int exponent = static_cast<int>(digits.size()) - 1 + k;
  std::array<char, 16> tail{};
  std::snprintf(tail.data(), tail.size(), "e%+03d", exponent);
  return digits.substr(0, 1) + "." + digits.substr(1) + tail.data();
}

TEST(ConversionError, KnownLines) {
  const float tiny_float = 0x1p-149F;
  struct Known {
    ExactBinary stored;
    const char* typed;
    std::string error;
  };
  const std::string hundred_zeros(100, '0');
  const std::string one_then_zeros_then_one = "1." + hundred_zeros + "1";
  const std::string nines = "0." + std::string(200, '9');
  const std::array<Known, 28> known = {{
      {one_term(0.1), "0.1", "5.5511151231257827021181583404541015625e-18"},
      {one_term(-0.1), "-0.1", "-5.5511151231257827021181583404541015625e-18"},
      {one_term(0.1), "+.1e0", "5.5511151231257827021181583404541015625e-18"},
      {one_term(static_cast<double>(0.1F)), "0.1", "1.490116119384765625e-09"},
      // Nothing lost: 0, whatever the form.
      {one_term(100), "100", "0"},
      {one_term(100), "1E2", "0"},
      {one_term(5), "5.", "0"},
      {one_term(1.5), "0x1.8p0", "0"},
      {one_term(-1.5), "-0X.Cp+1", "0"},
      // A hexadecimal e is a digit, not an exponent.
      {one_term(30), "0x1e", "0"},
      {one_term(0), "0e99999999999999999999999", "0"},
      {one_term(-0.0), "0", "0"},
      // Underflow to zero, of either sign.
      {one_term(0), "1e-50", "-1e-50"},
      {one_term(-0.0), "-1e-46", "1e-46"},
      {one_term(0), "5e-5", "-5e-05"},
      {one_term(0), "0x1", "-0x1p+0"},
      // Hexadecimal literals with more bits than a float holds, among the
      // subnormals: 2^-150 * (1 + 2^-24) is nearest to 2^-149.
      {one_term(static_cast<double>(tiny_float)), "0x1.000001p-150", "0x1.fffffep-151"},
      {one_term(-static_cast<double>(tiny_float)), "-0x1.000001p-150", "-0x1.fffffep-151"},
      {one_term(0), "-0x1.8p-152", "0x1.8p-152"},
      // Many digits: 1 + 10^-101 and 1 - 10^-200 are stored as 1.
      {one_term(1), one_then_zeros_then_one.c_str(), "-1e-101"},
      {one_term(1), nines.c_str(), "1e-200"},
      // Exponents too long for any integer type, from the text: plain, and
      // with the first digit's place added, which carries or borrows across
      // the last 18 digits.
      {one_term(0), "1e-99999999999999999999", "-1e-99999999999999999999"},
      {one_term(0), "-123.4e-99999999999999999999", "1.234e-99999999999999999997"},
      {one_term(0), "12345e-100000000000000000000", "-1.2345e-99999999999999999996"},
      {one_term(0), "0.001e-99999999999999999999", "-1e-100000000000000000002"},
      {one_term(0), "1234e-0001000000000000000000", "-1.234e-999999999999999997"},
      {one_term(0), "0x10p-99999999999999999999", "-0x1p-99999999999999999995"},
      {one_term(0), "-0x.8p-99999999999999999999", "0x1p-100000000000000000000"},
  }};
  for (const Known& k : known) {
    EXPECT_EQ(error_line(k.stored, k.typed), error_of(k.error)) << k.typed;
  }
  // The double-double 1 + 2^-1000, typed as 1.
  EXPECT_EQ(error_line(two_terms(term_of(1), term_of(0x1p-1000)), "1"),
            error_of(scientific_power_of_two(-1000)));
  EXPECT_EQ(error_line(one_term(0x1p-1074), "0"), error_of(scientific_power_of_two(-1074)));
}

// A reader that got the number wrong still gets its exact error, here
// ppc64el's strtold of 0x1p-1075 (2^-970); only a stored number further away
// than any value is from another, which no line could hold, gets none.
TEST(ConversionError, StoredFarFromTyped) {
  EXPECT_EQ(error_line(one_term(0x1p-970), "0x1p-1075"),
            error_of("0x1." + std::string(26, 'f') + "p-971"));
  EXPECT_EQ(error_line(one_term(1), "1e-99999999999999999999"), "");
  EXPECT_EQ(error_line(one_term(1), "1e-100000"), "");
}

TEST(ConversionError, TextThatIsNotANumberGivesNoText) {
  for (const char* typed : {"", "abc", "1e", "1e+", "0x", "0x.p1", ".", "-", "1.5x", " 1", "1 ",
                            "1p3", "inf", "nan", "0x1.8p"}) {
    EXPECT_EQ(error_line(one_term(1), typed), "") << typed;
  }
}

}  // namespace
