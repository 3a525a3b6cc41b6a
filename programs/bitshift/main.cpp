#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include "bit_pattern.hpp"
#include "command_line.hpp"
#include "operators.hpp"
#include "output.hpp"

namespace {

constexpr WideWord built_in_value = 960;
constexpr int built_in_count = 8;

// The program's own options, in the order of their table.
enum : std::size_t { arithmetic_option, rotate_option, promote_option };

constexpr std::array<ProgramOption, 3> bitshift_options = {{
    {"arithmetic", nullptr,
     "shift the signed type of the width: copies of the sign bit\n"
     "                 enter at the top, the decimal column shows the signed\n"
     "                 values, and --signed adds nothing\n"},
    {"rotate", nullptr, "rotate with std::rotl and std::rotr instead of shifting\n"},
    {"promote", nullptr,
     "at 8 and 16 bits, also show the int that the operator\n"
     "                 gives, before it is stored in the word\n"},
}};

// What one kind writes around its bit lines.
struct ShiftTexts {
  const char* left_caption;
  const char* left_operator;
  const char* right_caption;
  const char* right_operator;
};

ShiftTexts shift_texts(ShiftKind kind, bool promote) {
  switch (kind) {
    case ShiftKind::arithmetic:
      // C++20 gives << the same bits on a signed value as on an unsigned one.
      // With --promote, the int lines show what is shifted: the int that
      // the signed value is promoted to.
      if (promote) {
        return {"\nThe result of left shifting\n",
                "the left shift operator << on a signed value's int is\n",
                "\nThe result of right shifting\n",
                "the right shift operator >> on a signed value's int is\n"};
      }
      return {"\nThe result of left shifting\n", "the left shift operator << is\n",
              "\nThe result of right shifting\n",
              "the right shift operator >> on a signed value is\n"};
    case ShiftKind::rotation:
      return {"\nThe result of left rotating\n", "std::rotl is\n",
              "\nThe result of right rotating\n", "std::rotr is\n"};
    case ShiftKind::logical:
      break;
  }
  return {"\nThe result of left shifting\n", "the left shift operator << is\n",
          "\nThe result of right shifting\n", "the right shift operator >> is\n"};
}

// The value to shift, or nothing after a message.
std::optional<WideWord> value_asked(const CommandLine& command_line) {
  if (command_line.operands.empty()) {
    return built_in_value;
  }
  return operand_value("bitshift", command_line.operands[0], largest_value(command_line.view));
}

// The count, within the kind's limits, or nothing after a message.
std::optional<int> count_asked(const CommandLine& command_line, ShiftKind kind) {
  if (command_line.operands.size() < 2) {
    return built_in_count;
  }
  const CountLimits limits = count_limits(kind, command_line.view.width);
  const auto count = ranged_operand_value(
      "bitshift", command_line.operands[1],
      {limits.least, limits.largest, limits.below_reason, limits.above_reason});
  if (!count) {
    return std::nullopt;
  }
  return static_cast<int>(*count);
}

// The line that names the operator starts with the count as given.
void write_count(int count) {
  if (count == 1) {
    write_formatted("1 bit position using ");
  } else {
    write_formatted("%d bit positions using ", count);
  }
}

// The usage error of a command line whose options cannot go together, or
// nothing when they can.
std::optional<int> options_refused(bool arithmetic, bool rotate, bool promote, unsigned width) {
  if (arithmetic && rotate) {
    write_message("bitshift: --arithmetic and --rotate cannot be combined\n");
    return usage_error("bitshift");
  }
  if (promote && rotate) {
    write_message(
        "bitshift: --promote and --rotate cannot be combined: std::rotl and std::rotr take the "
        "word's own type, which is not promoted\n");
    return usage_error("bitshift");
  }
  if (promote && !promotes_to_int("bitshift", width)) {
    return usage_error("bitshift");
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "bitshift",
      .synopsis = "[OPTION]... [VALUE [COUNT]]",
      .description =
          "Show a value shifted left (<<) and right (>>), or rotated, by COUNT bit\n"
          "positions (8 when it is left out), the operand and each result as a bit\n"
          "pattern: 10 lines, the first one empty, 14 with --promote. With no operands,\n"
          "the value is 960.\n",
      .details =
          "VALUE and COUNT are C++ integer literals with an optional sign, as showbits\n"
          "takes them: 42, 42u, 052, 0x2A, 0b0010'1010, -1. Both shifts are logical:\n"
          "zeros enter at the vacated end, and bits moved past either end are lost.\n"
          "\n"
          "C++20 leaves a shift undefined when the count is negative, or is the width of\n"
          "the promoted operand or more. Words of 8 and 16 bits are promoted to int (32\n"
          "bits) before the shift, so COUNT runs from 0 to 31 at 8, 16 and 32 bits, and\n"
          "from 0 to 63 at 64 bits; any other count is refused. The shift's result is\n"
          "that int: only storing it in the word (an assignment, a cast) cuts it to N\n"
          "bits. C++17 and C leave more undefined: a left shift of a signed value that\n"
          "is negative, or whose product with 2^COUNT does not fit in the type's unsigned\n"
          "counterpart (C++17) or in the type itself (C). The promoted 8-bit 255 shifted\n"
          "by 31 is undefined in both, and 1 << 31 in C. If either operand is refused,\n"
          "nothing is shown.\n"
          "\n"
          "With --arithmetic, the right shift is that of the signed value, as C++20\n"
          "defines >> on a signed type: copies of the sign bit enter at the top, and the\n"
          "result rounds toward minus infinity. The left shift gives the same bits, since\n"
          "C++20 gives << the same bits on both. With --promote, at 8 and 16 bits, each\n"
          "result is followed by the int, as the shift gives it before any store:\n"
          "that of the signed value with --arithmetic. With --rotate, std::rotl and\n"
          "std::rotr rotate the word instead: COUNT is any int, -2147483648 to\n"
          "2147483647, a negative count rotates the other way, and a count of N or more\n"
          "rotates by COUNT modulo N. --rotate cannot be combined with the other two.\n"
          "\n"
          "Examples:\n"
          "  bitshift 960 3\n"
          "  bitshift --width=64 --hex 1 63\n"
          "  bitshift --width=8 --promote 150 3\n"
          "  bitshift --arithmetic --width=8 0x96 2\n"
          "  bitshift --rotate --width=8 150 -3\n",
      .success = "if all output was written",
      .failure = "if an operand was refused or standard output could not be written",
      .options = bitshift_options,
      .takes_bit_views = true,
      .least_operands = 1,
      .most_operands = 2,
  };
  const CommandLine command_line = handle_command_line(argc, argv, help);
  if (command_line.status != run_program) {
    return command_line.status;
  }
  const bool arithmetic = command_line.given[arithmetic_option] != nullptr;
  const bool rotate = command_line.given[rotate_option] != nullptr;
  const bool promote = command_line.given[promote_option] != nullptr;
  BitView view = command_line.view;
  // A signed type's value is its signed reading: the decimal column shows it,
  // and --signed adds nothing.
  view.signed_decimal = arithmetic;
  if (const auto refused = options_refused(arithmetic, rotate, promote, view.width)) {
    return *refused;
  }
  const ShiftKind kind = rotate       ? ShiftKind::rotation
                         : arithmetic ? ShiftKind::arithmetic
                                      : ShiftKind::logical;
  if (command_line.operands.empty() && built_in_value > largest_value(view)) {
    write_message("bitshift: the built-in value 960 does not fit in %u bits; give a VALUE\n",
                  view.width);
    return usage_error("bitshift");
  }
  // Both operands are read, so that each refused one is reported.
  const std::optional<WideWord> value = value_asked(command_line);
  const std::optional<int> count = count_asked(command_line, kind);
  if (!value || !count) {
    return EXIT_FAILURE;
  }
  const ShiftResults results = shift_results(*value, *count, kind, view.width);
  const ShiftTexts texts = shift_texts(kind, promote);
  PromotedShiftResults promoted = {};
  if (promote) {
    promoted = promoted_shift_results(*value, *count, kind, view.width);
  }
  // The value and its results are one block, lined up.
  const std::array<WideWord, 3> words = {*value, results.left, results.right};
  const std::array<int, 2> ints = {promoted.left, promoted.right};
  const BlockLayout layout = block_layout(view, words, promote ? ints : std::span<const int>());

  write_formatted("%s", texts.left_caption);
  print_bit_line(*value, view, layout);
  write_count(*count);
  write_formatted("%s", texts.left_operator);
  print_bit_line(results.left, view, layout);
  if (promote) {
    print_promoted(promoted.left, view, layout);
  }

  write_formatted("%s", texts.right_caption);
  print_bit_line(*value, view, layout);
  write_count(*count);
  write_formatted("%s", texts.right_operator);
  print_bit_line(results.right, view, layout);
  if (promote) {
    print_promoted(promoted.right, view, layout);
  }

  return finish_output("bitshift");
}
