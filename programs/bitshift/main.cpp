#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <type_traits>

#include "bit_pattern.hpp"
#include "command_line.hpp"
#include "output.hpp"

namespace {

constexpr WideWord built_in_value = 960;
constexpr unsigned built_in_count = 8;

constexpr const char* undefined_shift = "shifting by the word width or more is undefined in C++";

// The program's own options, in the order of their table.
enum : std::size_t { arithmetic_option, rotate_option };

constexpr std::array<ProgramOption, 2> bitshift_options = {{
    {"arithmetic", nullptr,
     "shift right as >> does on a signed value: copies of the\n"
     "                 sign bit enter at the top\n"},
    {"rotate", nullptr, "rotate with std::rotl and std::rotr instead of shifting\n"},
}};

enum class Operation { logical_shift, arithmetic_shift, rotation };

// What one operation writes around its bit lines.
struct OperationTexts {
  const char* left_caption;
  const char* left_operator;
  const char* right_caption;
  const char* right_operator;
};

OperationTexts operation_texts(Operation operation) {
  switch (operation) {
    case Operation::arithmetic_shift:
      // C++20 gives << the same bits on a signed value as on an unsigned one.
      return {"\nThe result of left shifting\n", "the left shift operator << is\n",
              "\nThe result of right shifting\n",
              "the right shift operator >> on a signed value is\n"};
    case Operation::rotation:
      return {"\nThe result of left rotating\n", "std::rotl is\n",
              "\nThe result of right rotating\n", "std::rotr is\n"};
    case Operation::logical_shift:
      break;
  }
  return {"\nThe result of left shifting\n", "the left shift operator << is\n",
          "\nThe result of right shifting\n", "the right shift operator >> is\n"};
}

// The largest count that an operation takes at the width, and why.
struct CountLimit {
  unsigned largest;
  const char* reason;
};

CountLimit count_limit(Operation operation, unsigned width) {
  if (operation == Operation::rotation) {
    // std::rotl and std::rotr rotate by the count modulo the width.
    return {2147483647U, "std::rotl and std::rotr take an int count"};
  }
  return {width - 1U, undefined_shift};
}

// The value to shift, or nothing after a message.
std::optional<WideWord> value_asked(const CommandLine& command_line) {
  if (command_line.operands.empty()) {
    return built_in_value;
  }
  return operand_value("bitshift", command_line.operands[0], largest_value(command_line.view));
}

// The count, within the operation's limit, or nothing after a message.
std::optional<unsigned> count_asked(const CommandLine& command_line, Operation operation) {
  const CountLimit limit = count_limit(operation, command_line.view.width);
  if (command_line.operands.size() < 2) {
    if (built_in_count <= limit.largest) {
      return built_in_count;
    }
    write_message("bitshift: the default count 8 is out of range (0 to %u): %s; give a COUNT\n",
                  limit.largest, limit.reason);
    return std::nullopt;
  }
  const auto count =
      bounded_operand_value("bitshift", command_line.operands[1], limit.largest, limit.reason);
  if (!count) {
    return std::nullopt;
  }
  return static_cast<unsigned>(*count);
}

// The type of std::rotl's count: int, as the standard has it, but unsigned
// int in libc++ before 18. Every count taken (0 to 2147483647) fits both.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 180000
using RotationCount = unsigned;
#else
using RotationCount = int;
#endif

// What is shifted or rotated, and by how many bit positions.
struct Operands {
  WideWord value;
  unsigned count;
};

// A value shifted or rotated left, and right.
struct Results {
  WideWord left;
  WideWord right;
};

// The operation on the unsigned type of the word's width, with the language's
// own operators. A count below that width keeps every shift defined: the
// narrow types are promoted to int, where the largest left shift of either
// still fits, and the casts back keep the word's bits, modulo 2^N.
template <typename Unsigned>
Results operate(const Operands& operands, Operation operation) {
  const auto word = static_cast<Unsigned>(operands.value);
  const unsigned count = operands.count;
  switch (operation) {
    case Operation::rotation: {
      const auto positions = static_cast<RotationCount>(count);
      return {std::rotl(word, positions), std::rotr(word, positions)};
    }
    case Operation::arithmetic_shift: {
      // C++20 converts to the signed type modulo 2^N, and >> on a negative
      // value copies the sign bit, rounding toward minus infinity.
      const auto signed_word = static_cast<std::make_signed_t<Unsigned>>(word);
      return {static_cast<Unsigned>(word << count), static_cast<Unsigned>(signed_word >> count)};
    }
    case Operation::logical_shift:
      break;
  }
  return {static_cast<Unsigned>(word << count), static_cast<Unsigned>(word >> count)};
}

Results operate_at_width(const Operands& operands, Operation operation, unsigned width) {
  switch (width) {
    case 8:
      return operate<std::uint8_t>(operands, operation);
    case 16:
      return operate<std::uint16_t>(operands, operation);
    case 32:
      return operate<std::uint32_t>(operands, operation);
    default:
      return operate<std::uint64_t>(operands, operation);
  }
}

// The line that names the operator starts with the count as given.
void write_count(unsigned count) {
  if (count == 1) {
    write_formatted("1 bit position using ");
  } else {
    write_formatted("%u bit positions using ", count);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "bitshift",
      .synopsis = "[OPTION]... [VALUE [COUNT]]",
      .description =
          "Show a value shifted left (<<) and right (>>), or rotated, by COUNT bit\n"
          "positions (8 when it is left out), the operand and each result as a bit\n"
          "pattern: 10 lines, the first one empty. With no operands, the value is 960.\n",
      .details =
          "VALUE and COUNT are C++ integer literals with an optional sign, as showbits\n"
          "takes them: 42, 42u, 052, 0x2A, 0b0010'1010, -1. Both shifts are logical:\n"
          "zeros enter at the vacated end, and bits moved past either end are lost.\n"
          "COUNT runs from 0 to N-1: shifting by the word width or more is undefined in\n"
          "C++, and is refused. If either operand is refused, nothing is shown.\n"
          "\n"
          "With --arithmetic, the right shift is that of the signed value, as C++20\n"
          "defines >> on a signed type: copies of the sign bit enter at the top, and the\n"
          "result rounds toward minus infinity. The left shift stays as it is, since\n"
          "C++20 gives << the same bits on both. With --rotate, std::rotl and std::rotr\n"
          "rotate the word instead: COUNT runs from 0 to 2147483647, the int that they\n"
          "take, and a count of N or more rotates by COUNT modulo N. The two options\n"
          "cannot be combined.\n"
          "\n"
          "Examples:\n"
          "  bitshift 960 3\n"
          "  bitshift --width=64 --hex 1 63\n"
          "  bitshift --arithmetic --width=8 --signed 0x96 2\n"
          "  bitshift --rotate --width=8 150 3\n",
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
  if (arithmetic && rotate) {
    write_message("bitshift: --arithmetic and --rotate cannot be combined\n");
    return usage_error("bitshift");
  }
  const Operation operation = rotate       ? Operation::rotation
                              : arithmetic ? Operation::arithmetic_shift
                                           : Operation::logical_shift;
  const BitView& view = command_line.view;
  if (command_line.operands.empty() && built_in_value > largest_value(view)) {
    write_message("bitshift: the built-in value 960 does not fit in %u bits; give a VALUE\n",
                  view.width);
    return usage_error("bitshift");
  }
  // Both operands are read, so that each refused one is reported.
  const std::optional<WideWord> value = value_asked(command_line);
  const std::optional<unsigned> count = count_asked(command_line, operation);
  if (!value || !count) {
    return EXIT_FAILURE;
  }
  const Results results = operate_at_width({*value, *count}, operation, view.width);
  const OperationTexts texts = operation_texts(operation);

  write_formatted("%s", texts.left_caption);
  print_bit_line(*value, view);
  write_count(*count);
  write_formatted("%s", texts.left_operator);
  print_bit_line(results.left, view);

  write_formatted("%s", texts.right_caption);
  print_bit_line(*value, view);
  write_count(*count);
  write_formatted("%s", texts.right_operator);
  print_bit_line(results.right, view);

  return finish_output("bitshift");
}
