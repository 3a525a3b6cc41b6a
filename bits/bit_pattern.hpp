#pragma once

#include <cstdint>
#include <type_traits>

// Every value shown as a bit pattern, and every bitwise or shift result.
using BitWord = std::uint32_t;

// printf's %u and the operators' unsigned (never int-promoted) arithmetic both
// rely on BitWord being exactly unsigned int.
static_assert(std::is_same_v<BitWord, unsigned int>);

// Writes one line to standard output: the value in decimal, right-aligned in at
// least 7 characters, " = ", then its 32 bits from the most significant down in
// four groups of eight, each group followed by one blank.
void print_bit_pattern(BitWord value);
