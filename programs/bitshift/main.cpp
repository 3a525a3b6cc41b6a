#include <cstdio>

#include "bit_pattern.hpp"
#include "output_check.hpp"

int main() {
  const BitWord operand = 960;
  const unsigned distance = 8;

  std::printf("\nThe result of left shifting\n");
  print_bit_pattern(operand);
  std::printf("8 bit positions using the ");
  std::printf("left shift operator << is\n");
  print_bit_pattern(operand << distance);

  std::printf("\nThe result of right shifting\n");
  print_bit_pattern(operand);
  std::printf("8 bit positions using the ");
  std::printf("right shift operator >> is\n");
  print_bit_pattern(operand >> distance);

  return finish_output("bitshift");
}
