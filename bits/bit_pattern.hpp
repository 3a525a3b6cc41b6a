#pragma once

#include <cstdint>
#include <type_traits>

// Every value shown as a bit pattern, and every bitwise or shift result, of
// the programs as they run with no arguments.
using BitWord = std::uint32_t;

// printf's %u and the operators' unsigned (never int-promoted) arithmetic both
// rely on BitWord being exactly unsigned int.
static_assert(std::is_same_v<BitWord, unsigned int>);

// A value of any word width the programs take, up to 64 bits.
using WideWord = std::uint64_t;

// How bit lines are shown: the word width, and the columns that follow the
// bits.
struct BitView {
  unsigned width = 32;  // 8, 16, 32 or 64
  bool hexadecimal = false;
  bool octal = false;
  bool two_complement = false;  // the signed reading
};

// The largest value of the view's width, every bit of it set.
WideWord largest_value(const BitView& view);

// Writes one line to standard output: the value in decimal, right-aligned in at
// least 7 characters, " = ", then its bits (view.width of them) from the most
// significant down in groups of eight, each group followed by one blank; then
// the view's columns, each after one blank but the first, which the last
// group's blank precedes: 0x and width/4 upper-case hexadecimal digits, 0 and
// the octal digits, the signed two's-complement reading. The value must fit in
// the width.
void print_bit_line(WideWord value, const BitView& view);

// print_bit_line of an int's 32 bits, whatever the view's width, with the
// int's own signed value in the decimal column.
void print_int_bit_line(int value, const BitView& view);

// print_bit_line of a 32-bit word with no columns: the line of the programs as
// they run with no arguments.
void print_bit_pattern(BitWord value);
