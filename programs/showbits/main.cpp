#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bit_functions.hpp"
#include "bit_pattern.hpp"
#include "command_line.hpp"
#include "operand.hpp"
#include "output.hpp"
#include "read_bit_word.hpp"

namespace {

// The program's own options, in the order of their table.
enum : std::size_t { bit_functions_option };

constexpr std::array<ProgramOption, 1> showbits_options = {{
    {"bit-functions", nullptr,
     "after each bit line, add a line with what C++20's <bit>\n"
     "                 functions return for the word, and its bytes reversed\n"},
}};

// The bit line of one number, then the line of its <bit> functions where they
// were asked for.
void show(WideWord value, const BitView& view, const BlockLayout& layout, bool with_functions) {
  print_bit_line(value, view, layout);
  if (with_functions) {
    print_bit_functions(value, view);
  }
}

// Shows each operand in turn; one that is refused gets its message, and the
// rest are still shown. Returns whether every one was.
bool show_operands(const CommandLine& command_line, bool with_functions) {
  const BitView& view = command_line.view;
  const WideWord largest = largest_value(view);
  // The numbers shown are one block, lined up: a first reading, quiet, finds
  // the widest.
  BlockLayout layout = block_layout(view, {});
  for (const char* operand : command_line.operands) {
    const OperandReading reading = read_operand(operand, largest);
    if (reading.status == OperandStatus::ok) {
      widen_layout(layout, reading.value, view);
    }
  }
  bool all_shown = true;
  for (const char* operand : command_line.operands) {
    if (const auto value = operand_value("showbits", operand, largest)) {
      show(*value, view, layout, with_functions);
    } else {
      all_shown = false;
    }
  }
  return all_shown;
}

// Asks for one number on standard input and shows it. Returns whether it was.
bool show_input(const BitView& view, bool with_functions) {
  write_formatted("Enter an unsigned integer: ");
  // The C library flushes a pending prompt before a read only when both
  // streams are terminals; a pipe on either side would hold it back.
  flush_output();

  const WideWord largest = largest_value(view);
  const BitWordReading reading = read_bit_word(stdin, largest);
  switch (reading.status) {
    case ReadStatus::ok:
      show(reading.value, view, block_layout(view, {&reading.value, 1}), with_functions);
      break;
    case ReadStatus::no_number:
      write_message("showbits: expected an unsigned integer\n");
      break;
    case ReadStatus::out_of_range:
      write_message("showbits: number out of range (0 to %llu)\n",
                    static_cast<unsigned long long>(largest));
      break;
    case ReadStatus::read_error:
      write_message("showbits: read error: %s\n", std::strerror(errno));
      break;
  }
  return reading.status == ReadStatus::ok;
}

}  // namespace

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "showbits",
      .synopsis = "[OPTION]... [NUMBER]...",
      .description =
          "Show the bit pattern of each NUMBER: the number in decimal, then its bits from\n"
          "the most significant down, in groups of eight. With no NUMBER, ask for one\n"
          "unsigned integer on standard input.\n",
      .details =
          "A NUMBER is a C++ integer literal with an optional sign: decimal (42), octal\n"
          "(052), hexadecimal (0x2A) or binary (0b101010), with ' between digits as a\n"
          "separator (0b0010'1010). It may end in a suffix (u, l, ll or z, alone or with\n"
          "u: 42u, 0xFFu, 1'000ULL; z and zu are C++23's). A suffix narrows the types\n"
          "that the literal may have, and its value picks the first that holds it\n"
          "(4294967296u is unsigned long where long has 64 bits); the word's width is\n"
          "still --width's. A minus sign negates modulo 2^N, so -1 has every bit set. A\n"
          "NUMBER that is not such a literal, or whose magnitude is above 2^N-1, is\n"
          "refused with a message; the others are still shown.\n"
          "\n"
          "Standard input is read as scanf's %u reads it. White space and empty lines\n"
          "before the number are skipped, a + or - may stand directly before the digits,\n"
          "leading zeros keep base ten (0x1F reads as 0), and everything after the digits\n"
          "is left unread. A minus sign negates modulo 2^N here too.\n"
          "\n"
          "Refused, with a message on standard error and no bit line: input without a\n"
          "number, a number whose magnitude is above 2^N-1 (4294967295), and input that\n"
          "cannot be read.\n"
          "\n"
          "With --bit-functions, a line follows each bit line: what std::popcount,\n"
          "std::countl_zero, std::countl_one, std::countr_zero, std::countr_one,\n"
          "std::bit_width, std::has_single_bit, std::bit_floor and std::bit_ceil return\n"
          "for the word as the unsigned type of its width (std::uint8_t to\n"
          "std::uint64_t), then byteswap: the word with its bytes reversed, as C++23's\n"
          "std::byteswap returns it, in 0x and N/4 digits. Calling std::bit_ceil is\n"
          "undefined where its result would not fit, for a word above 2^(N-1): there the\n"
          "line says \"bit_ceil undefined\". A refused number gets neither line.\n"
          "\n"
          "Examples:\n"
          "  echo 42 | showbits\n"
          "  showbits 42 0x2A 052 0b101010 -1\n"
          "  showbits --width=8 --hex --signed -- 255 -128\n"
          "  showbits --bit-functions --width=8 40 129\n",
      .success = "if every number was shown",
      .failure = "if a number was refused, there was none, or reading or writing failed",
      .options = showbits_options,
      .takes_bit_views = true,
      .least_operands = 1,
      .most_operands = static_cast<std::size_t>(-1),
  };
  const CommandLine command_line = handle_command_line(argc, argv, help);
  if (command_line.status != run_program) {
    return command_line.status;
  }

  const bool with_functions = command_line.given[bit_functions_option] != nullptr;
  const bool all_shown = command_line.operands.empty()
                             ? show_input(command_line.view, with_functions)
                             : show_operands(command_line, with_functions);
  const int output_status = finish_output("showbits");
  return all_shown ? output_status : EXIT_FAILURE;
}
