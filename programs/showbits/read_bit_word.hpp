#pragma once

#include <cstdio>

#include "bit_pattern.hpp"

enum class ReadStatus {
  ok,
  no_number,     // input ended, or no decimal digit followed the white space and sign
  out_of_range,  // the magnitude exceeds 4294967295
  read_error,    // the stream failed; errno holds the reason
};

struct BitWordReading {
  ReadStatus status;
  BitWord value;  // meaningful only when status is ok
};

// Reads one unsigned decimal number the way scanf's "%u" does, but with every
// outcome defined: white space (empty lines too) is skipped, a '+' or '-' may
// stand directly before the digits, leading zeros keep base ten, and the first
// character after the number is pushed back unread. A minus sign negates modulo
// 2^32, so "-1" reads as 4294967295.
BitWordReading read_bit_word(std::FILE* input);
