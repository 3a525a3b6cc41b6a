#include "operators.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace {

// The models below use arithmetic on 64-bit integers only, never the
// operators on narrow types that the code under test relies on.

constexpr std::int64_t two_to_32 = std::int64_t{1} << 32;

// The int of a number modulo 2^32, as C++20 converts to int.
std::int64_t as_int(std::int64_t number) {
  const std::int64_t low = ((number % two_to_32) + two_to_32) % two_to_32;
  return low >= two_to_32 / 2 ? low - two_to_32 : low;
}

std::int64_t floor_divide(std::int64_t number, std::int64_t divisor) {
  const std::int64_t quotient = number / divisor;
  return quotient * divisor > number ? quotient - 1 : quotient;
}

// The promoted int of word * 2^count and word / 2^count, the word read as
// signed for an arithmetic shift.
void expect_promoted_shift(std::int64_t word, int count, ShiftKind kind, unsigned width) {
  const std::int64_t size = std::int64_t{1} << width;
  const bool negative = kind == ShiftKind::arithmetic && word >= size / 2;
  const std::int64_t operand = negative ? word - size : word;
  const std::int64_t power = std::int64_t{1} << count;
  const std::int64_t left = as_int(operand * power);
  const std::int64_t right = floor_divide(operand, power);
  const PromotedShiftResults promoted =
      promoted_shift_results(static_cast<WideWord>(word), count, kind, width);
  EXPECT_EQ(promoted.left, left);
  EXPECT_EQ(promoted.right, right);
  // The word is the int converted back, modulo 2^N.
  const ShiftResults results = shift_results(static_cast<WideWord>(word), count, kind, width);
  EXPECT_EQ(results.left, static_cast<WideWord>(((left % size) + size) % size));
  EXPECT_EQ(results.right, static_cast<WideWord>(((right % size) + size) % size));
}

TEST(PromotedShift, EveryByteByEveryCountUpTo31) {
  for (const ShiftKind kind : {ShiftKind::logical, ShiftKind::arithmetic}) {
    for (std::int64_t word = 0; word < 256; ++word) {
      for (int count = 0; count <= 31; ++count) {
        SCOPED_TRACE(testing::Message() << "word " << word << " count " << count << " kind "
                                        << static_cast<int>(kind));
        expect_promoted_shift(word, count, kind, 8);
      }
    }
  }
}

TEST(PromotedShift, RandomSixteenBitWords) {
  std::mt19937 generator(26);
  std::uniform_int_distribution<std::int64_t> words(0, 65535);
  std::uniform_int_distribution<int> counts(0, 31);
  for (int i = 0; i < 4000; ++i) {
    const std::int64_t word = words(generator);
    const int count = counts(generator);
    const ShiftKind kind = i % 2 == 0 ? ShiftKind::logical : ShiftKind::arithmetic;
    SCOPED_TRACE(testing::Message() << "word " << word << " count " << count);
    expect_promoted_shift(word, count, kind, 16);
  }
}

// A rotation by count is one by count modulo the width, the other way for a
// negative count: the bit string turned round, modelled one bit at a time.
struct ModelWord {
  WideWord bits;
  unsigned width;
};

WideWord rotated_left(ModelWord word, std::int64_t count) {
  const std::int64_t width = word.width;
  const auto places = static_cast<unsigned>(((count % width) + width) % width);
  WideWord result = 0;
  for (unsigned bit = 0; bit < word.width; ++bit) {
    if (((word.bits >> bit) & 1U) != 0) {
      result |= WideWord{1} << ((bit + places) % word.width);
    }
  }
  return result;
}

// Every count of the table, on one word.
void expect_rotations(ModelWord word) {
  constexpr std::array<int, 15> counts = {0,  1,  3,  7,   8,         63,        64,           65,
                                          -1, -3, -8, -65, INT32_MAX, INT32_MIN, INT32_MIN + 1};
  for (const int count : counts) {
    SCOPED_TRACE(testing::Message()
                 << "width " << word.width << " word " << word.bits << " count " << count);
    const ShiftResults results = shift_results(word.bits, count, ShiftKind::rotation, word.width);
    EXPECT_EQ(results.left, rotated_left(word, count));
    EXPECT_EQ(results.right, rotated_left(word, -std::int64_t{count}));
  }
}

TEST(Rotation, NegativeAndExtremeCountsAtEveryWidth) {
  for (const unsigned width : {8U, 16U, 32U, 64U}) {
    const WideWord top = WideWord{1} << (width - 1);
    for (const WideWord word : {WideWord{1}, WideWord{0x96}, top, top | 1U}) {
      expect_rotations({word, width});
    }
  }
}

TEST(CountLimits, ShiftsTakeTheCountsOfThePromotedTypeRotationsAnyInt) {
  struct LimitCase {
    ShiftKind kind;
    unsigned width;
    int least;
    int largest;
  };
  constexpr std::array<LimitCase, 5> cases = {{
      {ShiftKind::logical, 8, 0, 31},
      {ShiftKind::arithmetic, 16, 0, 31},
      {ShiftKind::logical, 32, 0, 31},
      {ShiftKind::arithmetic, 64, 0, 63},
      {ShiftKind::rotation, 8, INT32_MIN, INT32_MAX},
  }};
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width);
    const CountLimits limits = count_limits(c.kind, c.width);
    EXPECT_EQ(limits.least, c.least);
    EXPECT_EQ(limits.largest, c.largest);
  }
}

// &, | and ^ of two words of the width, one bit at a time, and ~ of the
// first, which is negative once promoted: -(word + 1).
void expect_bitwise(const std::array<std::int64_t, 2>& words, unsigned width) {
  const auto [left, right] = words;
  std::int64_t both = 0;
  std::int64_t either = 0;
  std::int64_t one = 0;
  for (unsigned bit = 0; bit < width; ++bit) {
    const std::int64_t value = std::int64_t{1} << bit;
    const bool in_left = (left / value) % 2 != 0;
    const bool in_right = (right / value) % 2 != 0;
    both += in_left && in_right ? value : 0;
    either += in_left || in_right ? value : 0;
    one += in_left != in_right ? value : 0;
  }
  SCOPED_TRACE(testing::Message() << "width " << width << " " << left << ", " << right);
  const auto a = static_cast<WideWord>(left);
  const auto b = static_cast<WideWord>(right);
  EXPECT_EQ(promoted_bitwise_result(width, BitwiseOperator::bitwise_and, a, b), both);
  EXPECT_EQ(promoted_bitwise_result(width, BitwiseOperator::inclusive_or, a, b), either);
  EXPECT_EQ(promoted_bitwise_result(width, BitwiseOperator::exclusive_or, a, b), one);
  EXPECT_EQ(promoted_bitwise_result(width, BitwiseOperator::complement, a, 0), -left - 1);
}

TEST(PromotedBitwise, EveryByteAgainstRandomPartners) {
  std::mt19937 generator(26);
  for (const unsigned width : {8U, 16U}) {
    std::uniform_int_distribution<std::int64_t> partners(0, (std::int64_t{1} << width) - 1);
    for (std::int64_t left = 0; left < 256; ++left) {
      expect_bitwise({left, partners(generator)}, width);
    }
  }
}

}  // namespace
