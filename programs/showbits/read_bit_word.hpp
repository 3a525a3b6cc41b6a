#pragma once

#include <cstdio>

#include "bit_pattern.hpp"

enum class ReadStatus {
  ok,
  no_number,     // input ended, or no decimal digit followed the white space and sign
  out_of_range,  // the magnitude exceeds the largest value allowed
  read_error,    // the stream failed; errno holds the reason
};

struct BitWordReading {
  ReadStatus status;
  WideWord value;  // meaningful only when status is ok
};

// Reads one unsigned decimal number the way scanf's "%u" does, but with every
// outcome defined: white space (empty lines too) is skipped, a '+' or '-' may
// stand directly before the digits, leading zeros keep base ten, and the first
// character after the number is pushed back unread. The magnitude may be at
// most largest, which must be one less than a power of two; a minus sign then
// negates modulo largest + 1, so "-1" reads as largest: 4294967295 for a
// 32-bit word.
BitWordReading read_bit_word(std::FILE* input, WideWord largest = 4294967295U);
