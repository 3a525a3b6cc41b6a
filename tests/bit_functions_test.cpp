#include "bit_functions.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace {

constexpr std::array<unsigned, 4> widths = {8, 16, 32, 64};

bool bit_is_set(WideWord value, unsigned bit) { return ((value >> bit) & 1U) != 0; }

// The functions worked out bit by bit, as one would on paper, not with <bit>.
BitFunctions counted(WideWord value, unsigned width) {
  BitFunctions expected;
  for (unsigned bit = 0; bit < width; ++bit) {
    expected.popcount += bit_is_set(value, bit) ? 1 : 0;
  }
  for (unsigned bit = width; bit-- > 0 && !bit_is_set(value, bit);) {
    ++expected.countl_zero;
  }
  for (unsigned bit = width; bit-- > 0 && bit_is_set(value, bit);) {
    ++expected.countl_one;
  }
  for (unsigned bit = 0; bit < width && !bit_is_set(value, bit); ++bit) {
    ++expected.countr_zero;
  }
  for (unsigned bit = 0; bit < width && bit_is_set(value, bit); ++bit) {
    ++expected.countr_one;
  }
  for (unsigned bit = 0; bit < width; ++bit) {
    if (bit_is_set(value, bit)) {
      expected.bit_width = static_cast<int>(bit) + 1;
      expected.bit_floor = WideWord{1} << bit;
    }
  }
  expected.has_single_bit = expected.popcount == 1;
  // The smallest power of two in the word that is at least value, if any.
  for (unsigned bit = 0; bit < width && !expected.bit_ceil_defined; ++bit) {
    if ((WideWord{1} << bit) >= value) {
      expected.bit_ceil_defined = true;
      expected.bit_ceil = WideWord{1} << bit;
    }
  }
  const unsigned bytes = width / 8;
  for (unsigned byte = 0; byte < bytes; ++byte) {
    expected.byteswap |= ((value >> (8 * byte)) & 0xFFU) << (8 * (bytes - 1 - byte));
  }
  return expected;
}

// Every function of the word against its count, each mismatch named.
testing::AssertionResult agrees_with_count(WideWord value, unsigned width) {
  const BitFunctions got = bit_functions(value, BitView{.width = width});
  const BitFunctions want = counted(value, width);
  std::string wrong;
  const auto check = [&wrong](const char* name, auto got_value, auto want_value) {
    if (got_value != want_value) {
      wrong += std::string(" ") + name + " " + std::to_string(got_value) + " instead of " +
               std::to_string(want_value) + ";";
    }
  };
  check("popcount", got.popcount, want.popcount);
  check("countl_zero", got.countl_zero, want.countl_zero);
  check("countl_one", got.countl_one, want.countl_one);
  check("countr_zero", got.countr_zero, want.countr_zero);
  check("countr_one", got.countr_one, want.countr_one);
  check("bit_width", got.bit_width, want.bit_width);
  check("has_single_bit", got.has_single_bit, want.has_single_bit);
  check("bit_floor", got.bit_floor, want.bit_floor);
  check("bit_ceil_defined", got.bit_ceil_defined, want.bit_ceil_defined);
  check("bit_ceil", got.bit_ceil, want.bit_ceil);
  check("byteswap", got.byteswap, want.byteswap);
  if (wrong.empty()) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << value << " in " << width << " bits:" << wrong;
}

TEST(BitFunctions, EveryWordOfEightAndSixteenBits) {
  for (const unsigned width : {8U, 16U}) {
    for (WideWord value = 0; value < (WideWord{1} << width); ++value) {
      ASSERT_TRUE(agrees_with_count(value, width));
    }
  }
}

// Where the counts turn over: each single bit, the runs of ones below and
// above it, and the neighbours of each power of two.
TEST(BitFunctions, PowersOfTwoAndRunsOfOnesAtEveryWidth) {
  for (const unsigned width : widths) {
    const WideWord largest = largest_value(BitView{.width = width});
    for (unsigned bit = 0; bit < width; ++bit) {
      const WideWord single = WideWord{1} << bit;
      for (const WideWord value : {single, single - 1, single + 1, largest - (single - 1),
                                   largest ^ single, single | (single - 1)}) {
        EXPECT_TRUE(agrees_with_count(value & largest, width));
      }
    }
    EXPECT_TRUE(agrees_with_count(largest, width));
  }
}

TEST(BitFunctions, RandomWordsOfThirtyTwoAndSixtyFourBits) {
  std::mt19937_64 generator(20260101);  // fixed, so that a failure can be run again
  for (int i = 0; i < 20000; ++i) {
    const WideWord value = generator();
    EXPECT_TRUE(agrees_with_count(value & 0xFFFF'FFFFU, 32));
    EXPECT_TRUE(agrees_with_count(value, 64));
  }
}

// At compile time a call of std::bit_ceil whose result does not fit would be
// an error, not a value: this builds only while the call is left out there.
constexpr bool bit_ceil_stops_at_the_top_bit(unsigned width) {
  const WideWord top_bit = WideWord{1} << (width - 1);
  const BitView view = {.width = width};
  const BitFunctions at_top = bit_functions(top_bit, view);
  const BitFunctions above_top = bit_functions(top_bit + 1, view);
  const BitFunctions all_ones = bit_functions(top_bit | (top_bit - 1), view);
  return at_top.bit_ceil_defined && at_top.bit_ceil == top_bit && !above_top.bit_ceil_defined &&
         !all_ones.bit_ceil_defined;
}
static_assert(bit_ceil_stops_at_the_top_bit(8));
static_assert(bit_ceil_stops_at_the_top_bit(16));
static_assert(bit_ceil_stops_at_the_top_bit(32));
static_assert(bit_ceil_stops_at_the_top_bit(64));

}  // namespace
