#include "common.h"

int main(void) {
  const unsigned operand = 960, distance = 8;
  printf("\nThe result of left shifting\n");
  print_bit_pattern(operand);
  printf("8 bit positions using the ");
  printf("left shift operator << is\n");
  print_bit_pattern(operand << distance);

  printf("\nThe result of right shifting\n");
  print_bit_pattern(operand);
  printf("8 bit positions using the ");
  printf("right shift operator >> is\n");
  print_bit_pattern(operand >> distance);
  return finish_output("bitshift");
}
