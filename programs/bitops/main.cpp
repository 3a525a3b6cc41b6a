#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <optional>

#include "bit_pattern.hpp"
#include "command_line.hpp"
#include "operators.hpp"
#include "output.hpp"

namespace {

// The operands of the four demonstrations: AND, inclusive OR and exclusive OR
// each combine a pair, and the complement takes the first of its own pair.
struct Operands {
  WideWord and_left, and_right, or_left, or_right, xor_left, xor_right, complement;
};

constexpr Operands built_in = {65535, 1, 15, 241, 139, 199, 21845};

// The program's own options, in the order of their table.
enum : std::size_t { promote_option };

constexpr std::array<ProgramOption, 1> bitops_options = {{
    {"promote", nullptr,
     "at 8 and 16 bits, also show the int that the operator\n"
     "                 gives, before it is stored in the word\n"},
}};

// One demonstration's result: its word, then with --promote the int that C++
// computed before the conversion back to the word.
void print_result(WideWord result, BitwiseOperator bitwise_operator, WideWord left, WideWord right,
                  bool promote, const BitView& view) {
  print_bit_line(result, view);
  if (promote) {
    print_promoted(promoted_bitwise_result(view.width, bitwise_operator, left, right), view);
  }
}

// The user's A and B for all four, or nothing after a message for each one
// refused.
std::optional<Operands> given_operands(const CommandLine& command_line) {
  const WideWord largest = largest_value(command_line.view);
  const auto a = operand_value("bitops", command_line.operands[0], largest);
  const auto b = operand_value("bitops", command_line.operands[1], largest);
  if (!a || !b) {
    return std::nullopt;
  }
  return Operands{*a, *b, *a, *b, *a, *b, *a};
}

// Whether the built-in values fit in the view's width, after a message if not.
bool built_in_fits(const BitView& view) {
  const std::array<WideWord, 7> values = {
      built_in.and_left, built_in.and_right, built_in.or_left,   built_in.or_right,
      built_in.xor_left, built_in.xor_right, built_in.complement};
  const WideWord largest = largest_value(view);
  const auto* const too_large = std::find_if(values.begin(), values.end(),
                                             [largest](WideWord value) { return value > largest; });
  if (too_large == values.end()) {
    return true;
  }
  write_message("bitops: the built-in value %llu does not fit in %u bits; give A and B\n",
                static_cast<unsigned long long>(*too_large), view.width);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "bitops",
      .synopsis = "[OPTION]... [A B]",
      .description =
          "Show the bitwise operators AND (&), inclusive OR (|), exclusive OR (^) and\n"
          "one's complement (~), each operand and each result as a bit pattern: 22 lines,\n"
          "30 with --promote. With no operands, on built-in values, the same on every\n"
          "run; with A and B, on A & B, A | B, A ^ B and ~A.\n",
      .details =
          "A and B are C++ integer literals with an optional sign, as showbits takes them:\n"
          "42, 42u, 052, 0x2A, 0b0010'1010, -1. If either is refused, nothing is shown.\n"
          "The built-in values need at least 16 bits: 65535 and 21845 do not fit in 8.\n"
          "\n"
          "C++ promotes words of 8 and 16 bits to int (32 bits) before it applies an\n"
          "operator, and the result is that int: with std::uint8_t a = 15, ~a is the\n"
          "int -16 and ~a == 240 is false. Only storing it in the word (an assignment,\n"
          "a cast) converts it, to 240. --promote shows that int after each result.\n"
          "\n"
          "Examples:\n"
          "  bitops 12 10\n"
          "  bitops --width=8 --hex 0b1100 0b1010\n"
          "  bitops --width=8 --promote 15 1\n",
      .success = "if all output was written",
      .failure = "if an operand was refused or standard output could not be written",
      .options = bitops_options,
      .takes_bit_views = true,
      .least_operands = 2,
      .most_operands = 2,
  };
  const CommandLine command_line = handle_command_line(argc, argv, help);
  if (command_line.status != run_program) {
    return command_line.status;
  }
  const bool promote = command_line.given[promote_option] != nullptr;
  const BitView& view = command_line.view;
  if (promote && !promotes_to_int("bitops", view.width)) {
    return usage_error("bitops");
  }
  if (command_line.operands.empty() && !built_in_fits(view)) {
    return usage_error("bitops");
  }
  const std::optional<Operands> operands =
      command_line.operands.empty() ? built_in : given_operands(command_line);
  if (!operands) {
    return EXIT_FAILURE;
  }

  write_formatted("The result of combining the following\n");
  print_bit_line(operands->and_left, view);
  print_bit_line(operands->and_right, view);
  write_formatted("using the bitwise AND operator & is\n");
  print_result(operands->and_left & operands->and_right, BitwiseOperator::bitwise_and,
               operands->and_left, operands->and_right, promote, view);

  write_formatted("\nThe result of combining the following\n");
  print_bit_line(operands->or_left, view);
  print_bit_line(operands->or_right, view);
  write_formatted("using the bitwise inclusive OR operator | is\n");
  print_result(operands->or_left | operands->or_right, BitwiseOperator::inclusive_or,
               operands->or_left, operands->or_right, promote, view);

  write_formatted("\nThe result of combining the following\n");
  print_bit_line(operands->xor_left, view);
  print_bit_line(operands->xor_right, view);
  write_formatted("using the bitwise exclusive OR operator ^ is\n");
  print_result(operands->xor_left ^ operands->xor_right, BitwiseOperator::exclusive_or,
               operands->xor_left, operands->xor_right, promote, view);

  // The complement inverts every bit of the word, and no bit beyond it.
  write_formatted("\nThe one's complement of\n");
  print_bit_line(operands->complement, view);
  write_formatted("is\n");
  print_result(~operands->complement & largest_value(view), BitwiseOperator::complement,
               operands->complement, 0, promote, view);

  return finish_output("bitops");
}
