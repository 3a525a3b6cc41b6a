#pragma once

#include <cstdint>
#include <string_view>

enum class OperandStatus {
  ok,
  not_a_literal,  // not wholly an integer literal with an optional sign
  out_of_range,   // the magnitude exceeds the largest value allowed
};

struct OperandReading {
  OperandStatus status;
  std::uint64_t value;  // meaningful only when status is ok
};

// Reads the whole text as a C++ integer literal with an optional sign:
// decimal (42), octal (052), hexadecimal (0x2A, 0X2a) or binary (0b101010),
// with ' as a digit separator between two digits (1'000), and an optional
// suffix (u, l, ll or z, alone or with u: 42u, 0xFFu, 1'000ULL; z and zu are
// C++23's), which only narrows the types that the literal may have, and so
// neither changes the value nor sets the width. The magnitude may be at most
// largest, which must be one less than a power of two; a minus sign then
// negates modulo largest + 1, so "-1" is largest.
OperandReading read_operand(std::string_view text, std::uint64_t largest);

struct SignedOperandReading {
  OperandStatus status;
  std::int64_t value;  // meaningful only when status is ok
};

// Reads the whole text as read_operand does, as a signed number from
// -largest - 1 to largest, which must be one less than a power of two and at
// most 2^63 - 1: for a signed 32-bit integer, -2147483648 to 2147483647.
SignedOperandReading read_signed_operand(std::string_view text, std::uint64_t largest);
