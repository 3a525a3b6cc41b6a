#include "operators.hpp"

#include <bit>
#include <climits>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "output.hpp"

// The texts below name a 32-bit int; so does every target's ABI.
static_assert(std::numeric_limits<unsigned>::digits == 32);

namespace {

constexpr unsigned int_width = std::numeric_limits<unsigned>::digits;

template <typename Narrow>
int promoted_bitwise(BitwiseOperator bitwise_operator, Narrow left, Narrow right) {
  // Each expression is an int: both operands were promoted.
  switch (bitwise_operator) {
    case BitwiseOperator::bitwise_and:
      return left & right;
    case BitwiseOperator::inclusive_or:
      return left | right;
    case BitwiseOperator::exclusive_or:
      return left ^ right;
    case BitwiseOperator::complement:
      break;
  }
  return ~left;
}

// A shift of a narrow word: of its promoted int, which C++20 defines for
// every count from 0 to 31, << modulo 2^32 whatever the sign.
template <typename Narrow>
PromotedShiftResults promoted_shift(Narrow word, int count, ShiftKind kind) {
  if (kind == ShiftKind::arithmetic) {
    const auto signed_word = static_cast<std::make_signed_t<Narrow>>(word);
    return {signed_word << count, signed_word >> count};
  }
  return {word << count, word >> count};
}

// The type of std::rotl's count: int, as the standard has it, but unsigned
// int in libc++ before 18. The conversion of a negative int is modulo 2^32,
// which every width divides, so the rotation is the same.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 180000
using RotationCount = unsigned;
#else
using RotationCount = int;
#endif

template <typename Unsigned>
ShiftResults shift(Unsigned word, int count, ShiftKind kind) {
  if (kind == ShiftKind::rotation) {
    const auto positions = static_cast<RotationCount>(count);
    return {std::rotl(word, positions), std::rotr(word, positions)};
  }
  if constexpr (std::numeric_limits<Unsigned>::digits < int_width) {
    // The int converts back to the word modulo 2^N.
    const PromotedShiftResults promoted = promoted_shift(word, count, kind);
    return {static_cast<Unsigned>(promoted.left), static_cast<Unsigned>(promoted.right)};
  } else {
    if (kind == ShiftKind::arithmetic) {
      // C++20 converts to the signed type modulo 2^N, and >> on a negative
      // value copies the sign bit, rounding toward minus infinity.
      const auto signed_word = static_cast<std::make_signed_t<Unsigned>>(word);
      return {static_cast<Unsigned>(signed_word << count),
              static_cast<Unsigned>(signed_word >> count)};
    }
    return {static_cast<Unsigned>(word << count), static_cast<Unsigned>(word >> count)};
  }
}

}  // namespace

int promoted_bitwise_result(unsigned width, BitwiseOperator bitwise_operator, WideWord left,
                            WideWord right) {
  if (width == 8) {
    return promoted_bitwise(bitwise_operator, static_cast<std::uint8_t>(left),
                            static_cast<std::uint8_t>(right));
  }
  return promoted_bitwise(bitwise_operator, static_cast<std::uint16_t>(left),
                          static_cast<std::uint16_t>(right));
}

CountLimits count_limits(ShiftKind kind, unsigned width) {
  if (kind == ShiftKind::rotation) {
    constexpr const char* rotation_reason = "std::rotl and std::rotr take an int count";
    return {INT_MIN, INT_MAX, rotation_reason, rotation_reason};
  }
  const bool arithmetic = kind == ShiftKind::arithmetic;
  const char* above_reason = nullptr;
  switch (width) {
    case 8:
      above_reason = arithmetic ? "a std::int8_t is promoted to int, and shifting a 32-bit int "
                                  "by 32 bits or more is undefined in C++"
                                : "a std::uint8_t is promoted to int, and shifting a 32-bit int "
                                  "by 32 bits or more is undefined in C++";
      break;
    case 16:
      above_reason = arithmetic ? "a std::int16_t is promoted to int, and shifting a 32-bit int "
                                  "by 32 bits or more is undefined in C++"
                                : "a std::uint16_t is promoted to int, and shifting a 32-bit "
                                  "int by 32 bits or more is undefined in C++";
      break;
    case 32:
      above_reason = arithmetic ? "shifting a std::int32_t by 32 bits or more is undefined in C++"
                                : "shifting a std::uint32_t by 32 bits or more is undefined in C++";
      break;
    default:
      above_reason = arithmetic ? "shifting a std::int64_t by 64 bits or more is undefined in C++"
                                : "shifting a std::uint64_t by 64 bits or more is undefined in C++";
      break;
  }
  const unsigned shifted_width = width < int_width ? int_width : width;
  return {0, static_cast<int>(shifted_width - 1U), "a negative shift count is undefined in C++",
          above_reason};
}

ShiftResults shift_results(WideWord value, int count, ShiftKind kind, unsigned width) {
  switch (width) {
    case 8:
      return shift(static_cast<std::uint8_t>(value), count, kind);
    case 16:
      return shift(static_cast<std::uint16_t>(value), count, kind);
    case 32:
      return shift(static_cast<std::uint32_t>(value), count, kind);
    default:
      return shift(static_cast<std::uint64_t>(value), count, kind);
  }
}

PromotedShiftResults promoted_shift_results(WideWord value, int count, ShiftKind kind,
                                            unsigned width) {
  return width == 8 ? promoted_shift(static_cast<std::uint8_t>(value), count, kind)
                    : promoted_shift(static_cast<std::uint16_t>(value), count, kind);
}

bool promotes_to_int(const char* program, unsigned width) {
  if (width < int_width) {
    return true;
  }
  write_message(
      "%s: --promote needs --width=8 or --width=16: std::uint8_t and std::uint16_t are "
      "promoted to int, std::uint%u_t is not\n",
      program, width);
  return false;
}

void print_promoted(int value, const BitView& view, const BlockLayout& layout) {
  write_formatted("as int, before the conversion to %u bits:\n", view.width);
  print_int_bit_line(value, view, layout);
}
