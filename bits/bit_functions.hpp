#pragma once

#include <bit>
#include <cstdint>
#include <limits>

#include "bit_pattern.hpp"

// What the <bit> functions return for one word, taken as the unsigned type of
// its width: std::uint8_t, std::uint16_t, std::uint32_t or std::uint64_t.
struct BitFunctions {
  int popcount = 0;
  int countl_zero = 0;
  int countl_one = 0;
  int countr_zero = 0;
  int countr_one = 0;
  int bit_width = 0;
  bool has_single_bit = false;
  WideWord bit_floor = 0;
  // std::bit_ceil's result must fit in the type: above the top bit's value it
  // would be 2^N, and the call is undefined. Then bit_ceil is left 0.
  bool bit_ceil_defined = false;
  WideWord bit_ceil = 0;
  // The word's bytes in reverse order (std::byteswap, C++23).
  WideWord byteswap = 0;
};

namespace bit_functions_detail {

#if defined(__cpp_lib_byteswap)
template <typename Word>
constexpr Word byteswap(Word word) {
  return std::byteswap(word);
}
#else
// std::byteswap is C++23: at -std=c++20 libstdc++ 12 and libc++ 14 leave it
// out, so the same function is written here.
template <typename Word>
constexpr Word byteswap(Word word) {
  Word swapped = 0;
  for (unsigned byte = 0; byte < sizeof(Word); ++byte) {
    swapped = static_cast<Word>(static_cast<Word>(swapped << 8U) | (word & 0xFFU));
    word = static_cast<Word>(word >> 8U);
  }
  return swapped;
}
#endif

template <typename Word>
constexpr BitFunctions functions_of(Word word) {
  constexpr Word top_bit = static_cast<Word>(Word{1} << (std::numeric_limits<Word>::digits - 1));
  BitFunctions functions;
  functions.popcount = std::popcount(word);
  functions.countl_zero = std::countl_zero(word);
  functions.countl_one = std::countl_one(word);
  functions.countr_zero = std::countr_zero(word);
  functions.countr_one = std::countr_one(word);
  // C++20 has std::bit_width return the word's own type; at most 64 here.
  functions.bit_width = static_cast<int>(std::bit_width(word));
  functions.has_single_bit = std::has_single_bit(word);
  functions.bit_floor = std::bit_floor(word);
  functions.bit_ceil_defined = word <= top_bit;
  if (functions.bit_ceil_defined) {
    functions.bit_ceil = std::bit_ceil(word);
  }
  functions.byteswap = byteswap(word);
  return functions;
}

}  // namespace bit_functions_detail

// The <bit> functions of value in a word of the view's width; the value must
// fit in it. constexpr, so that a test can evaluate it at compile time, where
// any undefined behaviour would stop the build.
constexpr BitFunctions bit_functions(WideWord value, const BitView& view) {
  switch (view.width) {
    case 8:
      return bit_functions_detail::functions_of(static_cast<std::uint8_t>(value));
    case 16:
      return bit_functions_detail::functions_of(static_cast<std::uint16_t>(value));
    case 32:
      return bit_functions_detail::functions_of(static_cast<std::uint32_t>(value));
    default:
      return bit_functions_detail::functions_of(value);
  }
}

// Writes each of the functions by name and value to standard output, ", "
// between two: "popcount 2, countl_zero 26, ..., has_single_bit false,
// bit_floor 32, bit_ceil 64, byteswap 0x28000000", cut after a comma into
// lines of at most 80 columns, each indented by two blanks (the counts fill
// the first line). The numbers are decimal but byteswap's, which is 0x and
// view.width/4 upper-case hexadecimal digits; "bit_ceil undefined" stands
// where calling std::bit_ceil would be undefined. The view's columns are not
// repeated.
void print_bit_functions(WideWord value, const BitView& view);
