#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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
  // The decimal column is the signed reading itself, as for the signed type
  // of bitshift --arithmetic; the two_complement column would repeat it, and
  // is left out.
  bool signed_decimal = false;
};

// The largest value of the view's width, every bit of it set.
WideWord largest_value(const BitView& view);

// The widths of a line's columns: the decimal, and those after the bits that
// vary in width (a hexadecimal column always has width/4 digits).
struct ColumnWidths {
  std::size_t decimal = 0;
  std::size_t octal = 0;
  std::size_t two_complement = 0;
};

// How the lines of one block line up (the operands and results of one
// operation, or a value and its shifts): every number right-aligned to the
// widest of its column, so that every bit string starts in one column. The
// words' lines and the promoted ints' lines share the decimal column; their
// other columns start in different places, and line up among their own kind.
struct BlockLayout {
  ColumnWidths words;
  ColumnWidths ints;
};

// The layout of a block of words of the view's width and of ints. The decimal
// column is at least 7 wide (5 at 64 bits, so that a line of 64 bits and a
// short number fits 80 columns).
BlockLayout block_layout(const BitView& view, std::span<const WideWord> words,
                         std::span<const int> ints = {});

// The layout widened to take one more word of the block, for a block whose
// words are not all at hand at once.
void widen_layout(BlockLayout& layout, WideWord word, const BitView& view);

// Writes one line of a block to standard output: the value in decimal,
// right-aligned to the layout's width, " = ", then its bits (view.width of
// them) from the most significant down in groups of eight, each group followed
// by one blank; then the view's columns, each after one blank but the first,
// which the last group's blank precedes: 0x and width/4 upper-case hexadecimal
// digits, 0 and the octal digits, the signed two's-complement reading, the
// last two right-aligned to the layout's widths. The value must fit in the
// width.
void print_bit_line(WideWord value, const BitView& view, const BlockLayout& layout);

// A bit line alone, a block of its own.
void print_bit_line(WideWord value, const BitView& view);

// print_bit_line of an int's 32 bits, whatever the view's width, with the
// int's own signed value in the decimal column, and so no two_complement
// column.
void print_int_bit_line(int value, const BitView& view, const BlockLayout& layout);

// print_bit_line of a 32-bit word with no columns: the line of the programs as
// they run with no arguments.
void print_bit_pattern(BitWord value);
