#include "bit_pattern.hpp"

#include <cstdio>

void print_bit_pattern(BitWord value) {
  constexpr BitWord top_bit_mask = 2147483648U;
  constexpr unsigned bits_per_word = 32;
  constexpr unsigned bits_per_group = 8;

  std::printf("%7u = ", value);
  BitWord working = value;
  for (unsigned bit = 1; bit <= bits_per_word; ++bit) {
    std::putchar((working & top_bit_mask) != 0 ? '1' : '0');
    working <<= 1U;
    if (bit % bits_per_group == 0) {
      std::putchar(' ');
    }
  }
  std::putchar('\n');
}
