#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <span>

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

// How the demonstrations' lines are shown.
struct Shown {
  BitView view;
  bool promote;
  // Each demonstration's lines are one block, lined up; but the built-in
  // demonstration in the plain view (32 bits, no columns) keeps its classic
  // lines, each alone, where the complement's ten-digit result stands three
  // columns right of its operand.
  bool line_up;
};

// One demonstration: its caption, its operands' lines, the text that leads to
// the result, the result's line, then with --promote the int that C++
// computed for the operator before any conversion back to the word.
struct Demonstration {
  const char* caption;
  const char* leads_to_result;
  BitwiseOperator bitwise_operator;
  WideWord left;
  WideWord right;  // the complement has none
  WideWord result;
};

void demonstrate(const Demonstration& demonstration, const Shown& shown) {
  const bool complement = demonstration.bitwise_operator == BitwiseOperator::complement;
  const BitView& view = shown.view;
  const int promoted = shown.promote
                           ? promoted_bitwise_result(view.width, demonstration.bitwise_operator,
                                                     demonstration.left, demonstration.right)
                           : 0;
  const std::array<WideWord, 3> words = {demonstration.left, demonstration.result,
                                         demonstration.right};
  // A span made whole rather than by first(): libc++ 14's is noexcept, yet
  // built on a constructor that is not, so the function would need a
  // terminate handler, libc++abi's personality routine, and the program more
  // than the C library.
  const BlockLayout layout =
      block_layout(view, std::span<const WideWord>(words.data(), complement ? 2U : 3U),
                   shown.promote ? std::span(&promoted, 1) : std::span<const int>());
  const auto print = [&](WideWord value) {
    if (shown.line_up) {
      print_bit_line(value, view, layout);
    } else {
      print_bit_line(value, view);
    }
  };

  write_formatted("%s", demonstration.caption);
  print(demonstration.left);
  if (!complement) {
    print(demonstration.right);
  }
  write_formatted("%s", demonstration.leads_to_result);
  print(demonstration.result);
  if (shown.promote) {
    print_promoted(promoted, view, layout);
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

  const bool plain_view =
      view.width == BitView{}.width && !view.hexadecimal && !view.octal && !view.two_complement;
  const Shown shown = {view, promote, !command_line.operands.empty() || promote || !plain_view};
  const Operands& o = *operands;
  demonstrate({"The result of combining the following\n", "using the bitwise AND operator & is\n",
               BitwiseOperator::bitwise_and, o.and_left, o.and_right, o.and_left & o.and_right},
              shown);
  demonstrate({"\nThe result of combining the following\n",
               "using the bitwise inclusive OR operator | is\n", BitwiseOperator::inclusive_or,
               o.or_left, o.or_right, o.or_left | o.or_right},
              shown);
  demonstrate({"\nThe result of combining the following\n",
               "using the bitwise exclusive OR operator ^ is\n", BitwiseOperator::exclusive_or,
               o.xor_left, o.xor_right, o.xor_left ^ o.xor_right},
              shown);
  // The complement inverts every bit of the word, and no bit beyond it.
  demonstrate({"\nThe one's complement of\n", "is\n", BitwiseOperator::complement, o.complement, 0,
               ~o.complement & largest_value(view)},
              shown);

  return finish_output("bitops");
}
