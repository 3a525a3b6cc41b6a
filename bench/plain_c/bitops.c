#include "common.h"

int main(void) {
  const unsigned and_left = 65535, and_right = 1;
  printf("The result of combining the following\n");
  print_bit_pattern(and_left);
  print_bit_pattern(and_right);
  printf("using the bitwise AND operator & is\n");
  print_bit_pattern(and_left & and_right);

  const unsigned or_left = 15, or_right = 241;
  printf("\nThe result of combining the following\n");
  print_bit_pattern(or_left);
  print_bit_pattern(or_right);
  printf("using the bitwise inclusive OR operator | is\n");
  print_bit_pattern(or_left | or_right);

  const unsigned xor_left = 139, xor_right = 199;
  printf("\nThe result of combining the following\n");
  print_bit_pattern(xor_left);
  print_bit_pattern(xor_right);
  printf("using the bitwise exclusive OR operator ^ is\n");
  print_bit_pattern(xor_left ^ xor_right);

  const unsigned complement_operand = 21845;
  printf("\nThe one's complement of\n");
  print_bit_pattern(complement_operand);
  printf("is\n");
  print_bit_pattern(~complement_operand);
  return finish_output("bitops");
}
