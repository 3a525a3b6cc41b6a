#include <cstdio>

#include "bit_pattern.hpp"
#include "command_line.hpp"
#include "output.hpp"

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "bitshift",
      .description =
          "Show the value 960 shifted left (<<) and right (>>) by 8 bit positions, the\n"
          "operand and each result as a 32-bit pattern: 10 lines, the first one empty.\n",
  };
  if (const int status = handle_command_line(argc, argv, help); status != run_program) {
    return status;
  }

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
