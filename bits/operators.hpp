#pragma once

#include "bit_pattern.hpp"

// C++'s bitwise and shift operators on words of each width, as the language
// itself computes them: an 8- or 16-bit operand is promoted to int first, and
// the operator's result is that int, which only a store converts: these
// functions store it back in the word.

enum class BitwiseOperator { bitwise_and, inclusive_or, exclusive_or, complement };

// The int that C++ computes for the operator on two std::uint8_t or
// std::uint16_t operands (width 8 or 16), before the conversion back to the
// word: ~ takes left alone. Both must fit in the width.
int promoted_bitwise_result(unsigned width, BitwiseOperator bitwise_operator, WideWord left,
                            WideWord right);

// How bitshift moves a word's bits: << and >> on the unsigned type of the
// width, << and >> on its signed type, or std::rotl and std::rotr.
enum class ShiftKind { logical, arithmetic, rotation };

// The counts that a kind takes at a width, and why each end bounds them.
struct CountLimits {
  int least;
  int largest;
  const char* below_reason;
  const char* above_reason;
};

// C++20 leaves a shift undefined for a negative count and for a count of the
// promoted operand's width or more; std::rotl and std::rotr take any int.
CountLimits count_limits(ShiftKind kind, unsigned width);

// A word moved left, and right.
struct ShiftResults {
  WideWord left;
  WideWord right;
};

// The word shifted or rotated by count, which count_limits allows, on the
// type of the width; at 8 and 16 bits a shift is that of the promoted int,
// converted back to the word.
ShiftResults shift_results(WideWord value, int count, ShiftKind kind, unsigned width);

// The ints that C++ computes for a shift (not a rotation) of a word of 8 or
// 16 bits, before the conversion back to the word: of the std::uint8_t or
// std::uint16_t, or for an arithmetic shift of the std::int8_t or
// std::int16_t of the same bits.
struct PromotedShiftResults {
  int left;
  int right;
};
PromotedShiftResults promoted_shift_results(WideWord value, int count, ShiftKind kind,
                                            unsigned width);

// Whether C++ promotes the unsigned type of the width to int: at 8 and 16
// bits. Where it does not, --promote is a usage error, and this writes the
// line that says why, after the program's name.
bool promotes_to_int(const char* program, unsigned width);

// Writes the caption "as int, before the conversion to N bits:" and the int's
// 32-bit line of the block, whose decimal column shows its signed value.
void print_promoted(int value, const BitView& view, const BlockLayout& layout);
