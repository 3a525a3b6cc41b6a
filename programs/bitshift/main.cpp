#include <cstdio>
#include <cstdlib>
#include <optional>

#include "bit_pattern.hpp"
#include "command_line.hpp"
#include "output.hpp"

namespace {

constexpr WideWord built_in_value = 960;
constexpr unsigned built_in_count = 8;

constexpr const char* undefined_shift = "shifting by the word width or more is undefined in C++";

// The value to shift, or nothing after a message.
std::optional<WideWord> value_asked(const CommandLine& command_line) {
  if (command_line.operands.empty()) {
    return built_in_value;
  }
  return operand_value("bitshift", command_line.operands[0], largest_value(command_line.view));
}

// The shift count, from 0 to the width less one, or nothing after a message.
std::optional<unsigned> count_asked(const CommandLine& command_line) {
  const unsigned width = command_line.view.width;
  if (command_line.operands.size() < 2) {
    if (built_in_count < width) {
      return built_in_count;
    }
    write_message("bitshift: the default count 8 is out of range (0 to %u): %s; give a COUNT\n",
                  width - 1U, undefined_shift);
    return std::nullopt;
  }
  // Read as a 64-bit word, so that every count too large meets the check
  // below, -1 included.
  const char* const operand = command_line.operands[1];
  const auto count = operand_value("bitshift", operand, ~WideWord{0});
  if (!count) {
    return std::nullopt;
  }
  if (*count >= width) {
    write_message("bitshift: '%s' is out of range (0 to %u): %s\n", operand, width - 1U,
                  undefined_shift);
    return std::nullopt;
  }
  return static_cast<unsigned>(*count);
}

// The line that names the operator starts with the count.
void write_count(unsigned count) {
  if (count == 1) {
    std::printf("1 bit position using the ");
  } else {
    std::printf("%u bit positions using the ", count);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "bitshift",
      .synopsis = "[OPTION]... [VALUE [COUNT]]",
      .description =
          "Show a value shifted left (<<) and right (>>) by COUNT bit positions (8 when it\n"
          "is left out), the operand and each result as a bit pattern: 10 lines, the\n"
          "first one empty. With no operands, the value is 960.\n",
      .details =
          "VALUE and COUNT are C++ integer literals with an optional sign, as showbits\n"
          "takes them: 42, 052, 0x2A, 0b0010'1010, -1. Both shifts are logical: zeros\n"
          "enter at the vacated end, and bits moved past either end are lost. COUNT runs\n"
          "from 0 to N-1: shifting by the word width or more is undefined in C++, and is\n"
          "refused. If either operand is refused, nothing is shown.\n"
          "\n"
          "Examples:\n"
          "  bitshift 960 3\n"
          "  bitshift --width=64 --hex 1 63\n",
      .success = "if all output was written",
      .failure = "if an operand was refused or standard output could not be written",
      .takes_bit_views = true,
      .least_operands = 1,
      .most_operands = 2,
  };
  const CommandLine command_line = handle_command_line(argc, argv, help);
  if (command_line.status != run_program) {
    return command_line.status;
  }
  const BitView& view = command_line.view;
  if (command_line.operands.empty() && built_in_value > largest_value(view)) {
    write_message("bitshift: the built-in value 960 does not fit in %u bits; give a VALUE\n",
                  view.width);
    return usage_error("bitshift");
  }
  const std::optional<WideWord> value = value_asked(command_line);
  const std::optional<unsigned> count = value ? count_asked(command_line) : std::nullopt;
  if (!value || !count) {
    return EXIT_FAILURE;
  }

  std::printf("\nThe result of left shifting\n");
  print_bit_line(*value, view);
  write_count(*count);
  std::printf("left shift operator << is\n");
  // Bits moved past the top of the word are lost.
  print_bit_line((*value << *count) & largest_value(view), view);

  std::printf("\nThe result of right shifting\n");
  print_bit_line(*value, view);
  write_count(*count);
  std::printf("right shift operator >> is\n");
  print_bit_line(*value >> *count, view);

  return finish_output("bitshift");
}
