#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bit_pattern.hpp"
#include "output_check.hpp"
#include "read_bit_word.hpp"

int main() {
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
      std::fprintf(stderr, "showbits: expected an unsigned integer\n");
      break;
    case ReadStatus::out_of_range:
      std::fprintf(stderr, "showbits: number out of range (0 to 4294967295)\n");
      break;
    case ReadStatus::read_error:
      std::fprintf(stderr, "showbits: read error: %s\n", std::strerror(errno));
      break;
  }

  const int output_status = finish_output("showbits");
  return reading.status == ReadStatus::ok ? output_status : EXIT_FAILURE;
}
