#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bit_pattern.hpp"
#include "command_line.hpp"
#include "output.hpp"
#include "read_bit_word.hpp"

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "showbits",
      .description =
          "Ask for one unsigned integer on standard input and show its 32-bit pattern:\n"
          "the number in decimal, then its bits from the most significant down, in four\n"
          "groups of eight.\n",
      .details =
          "The number is read as scanf's %u reads it. White space and empty lines before\n"
          "it are skipped, a + or - may stand directly before the digits, leading zeros\n"
          "keep base ten (0x1F reads as 0), and everything after the digits is left\n"
          "unread. A minus sign negates modulo 2^32, so -1 shows 4294967295.\n"
          "\n"
          "Refused, with a message on standard error and no bit line: input without a\n"
          "number, a number whose magnitude is above 4294967295, and input that cannot\n"
          "be read.\n"
          "\n"
          "Example:\n"
          "  echo 42 | showbits\n",
      .success = "if the number was shown",
      .failure = "if there was no number, it was out of range, or reading or writing failed",
  };
  if (const int status = handle_command_line(argc, argv, help); status != run_program) {
    return status;
  }

  std::printf("Enter an unsigned integer: ");
  // The C library flushes a pending prompt before a read only when both
  // streams are terminals; a pipe on either side would hold it back.
  flush_output();

  const BitWordReading reading = read_bit_word(stdin);
  switch (reading.status) {
    case ReadStatus::ok:
      print_bit_pattern(reading.value);
      break;
    case ReadStatus::no_number:
      write_message("showbits: expected an unsigned integer\n");
      break;
    case ReadStatus::out_of_range:
      write_message("showbits: number out of range (0 to 4294967295)\n");
      break;
    case ReadStatus::read_error:
      write_message("showbits: read error: %s\n", std::strerror(errno));
      break;
  }

  const int output_status = finish_output("showbits");
  return reading.status == ReadStatus::ok ? output_status : EXIT_FAILURE;
}
