#include <cstdio>

#include "bit_pattern.hpp"
#include "command_line.hpp"
#include "output.hpp"

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "bitops",
      .description =
          "Show the bitwise operators AND (&), inclusive OR (|), exclusive OR (^) and\n"
          "one's complement (~) on built-in 32-bit values, each operand and each result\n"
          "as a bit pattern: 22 lines, the same on every run.\n",
  };
  if (const int status = handle_command_line(argc, argv, help); status != run_program) {
    return status;
  }

  const BitWord and_left = 65535;
  const BitWord and_right = 1;
  std::printf("The result of combining the following\n");
  print_bit_pattern(and_left);
  print_bit_pattern(and_right);
  std::printf("using the bitwise AND operator & is\n");
  print_bit_pattern(and_left & and_right);

  const BitWord or_left = 15;
  const BitWord or_right = 241;
  std::printf("\nThe result of combining the following\n");
  print_bit_pattern(or_left);
  print_bit_pattern(or_right);
  std::printf("using the bitwise inclusive OR operator | is\n");
  print_bit_pattern(or_left | or_right);

  const BitWord xor_left = 139;
  const BitWord xor_right = 199;
  std::printf("\nThe result of combining the following\n");
  print_bit_pattern(xor_left);
  print_bit_pattern(xor_right);
  std::printf("using the bitwise exclusive OR operator ^ is\n");
  print_bit_pattern(xor_left ^ xor_right);

  const BitWord complement_operand = 21845;
  std::printf("\nThe one's complement of\n");
  print_bit_pattern(complement_operand);
  std::printf("is\n");
  print_bit_pattern(~complement_operand);

  return finish_output("bitops");
}
