#include "position_chances.hpp"

#include <cassert>
#include <cstdint>

#include "output.hpp"

namespace {

// The pass in exact integers. At step s, position s takes the card from a
// partner drawn from all 52, so whatever stood anywhere comes there with 1/52
// of its chance; any other position j keeps its card unless j is the
// partner, when it takes the card that stood at s. After step s every chance
// is therefore a whole number over 52^(s+1):
//   at position s:  52^s
//   elsewhere:      51 * (its numerator before) + (the numerator at s before)
// and after the last step, over 52^52. Nothing is rounded until the digits
// are written, which take the exact quotient by long division.
//
// A numerator is at most 52^52 < 2^297, and the digit loop multiplies a
// remainder below 52^52 by 10 at most: ten 32-bit limbs hold every value.
constexpr std::size_t limb_count = 10;
using Exact = std::array<std::uint32_t, limb_count>;  // least significant limb first

constexpr unsigned limb_bits = 32;
constexpr std::uint32_t cards = deck_size;

// a * factor + addend, which must fit in the limbs.
Exact multiply_add(const Exact& a, std::uint32_t factor, const Exact& addend) {
  Exact result{};
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < limb_count; ++i) {
    const std::uint64_t sum = std::uint64_t{a[i]} * factor + addend[i] + carry;
    result[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> limb_bits;
  }
  assert(carry == 0);
  return result;
}

Exact multiply(const Exact& a, std::uint32_t factor) { return multiply_add(a, factor, Exact{}); }

bool less(const Exact& a, const Exact& b) {
  for (std::size_t i = limb_count; i-- > 0;) {
    if (a[i] != b[i]) {
      return a[i] < b[i];
    }
  }
  return false;
}

// a - b, for b at most a.
Exact subtract(const Exact& a, const Exact& b) {
  Exact result{};
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < limb_count; ++i) {
    const std::uint64_t difference = std::uint64_t{a[i]} - b[i] - borrow;
    result[i] = static_cast<std::uint32_t>(difference);
    borrow = (difference >> limb_bits) != 0 ? 1 : 0;
  }
  return result;
}

constexpr Exact one = {1};

// The numerators after the whole pass, over 52^52, and that denominator.
struct ExactRow {
  std::array<Exact, deck_size> numerators;
  Exact denominator;
};

ExactRow exact_row(std::size_t card) {
  ExactRow row{};
  row.numerators[card] = one;
  Exact power = one;  // 52^step, the denominator before the step
  for (std::size_t step = 0; step < deck_size; ++step) {
    const Exact at_step = row.numerators[step];
    for (std::size_t position = 0; position < deck_size; ++position) {
      row.numerators[position] =
          position == step ? power : multiply_add(row.numerators[position], cards - 1, at_step);
    }
    power = multiply(power, cards);
  }
  row.denominator = power;
  return row;
}

// The row's chance at the position, which lies in (0, 1], as "%.12g" writes
// a number, from its correctly rounded 12 significant digits.
ChanceText chance_text(const ExactRow& row, std::size_t position) {
  const Exact& denominator = row.denominator;
  constexpr int significant_digits = 12;
  // Scaled by ten until it is at least the denominator: then the quotient's
  // first digit is its first significant one, at 10^exponent.
  int exponent = 0;
  Exact remainder = row.numerators[position];
  while (less(remainder, denominator)) {
    remainder = multiply(remainder, 10);
    --exponent;
  }
  std::array<char, significant_digits> digits{};
  for (char& digit : digits) {
    digit = '0';
    while (!less(remainder, denominator)) {
      remainder = subtract(remainder, denominator);
      ++digit;
    }
    remainder = multiply(remainder, 10);
  }
  // What is left, times ten, against five times the denominator: above half
  // a unit of the last digit rounds up, and exactly half rounds to even.
  const Exact half = multiply(denominator, 5);
  const bool round_up =
      less(half, remainder) || (!less(remainder, half) && (digits.back() - '0') % 2 != 0);
  if (round_up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') {
      digits[i - 1] = '0';
      --i;
    }
    if (i > 0) {
      ++digits[i - 1];
    } else {  // 9.99...9 rounded up to 10
      digits.front() = '1';
      ++exponent;
    }
  }

  // Fixed notation, as %g chooses for an exponent from -4 to 11, with the
  // trailing zeros taken off, and the point too when nothing follows it.
  assert(exponent >= -4 && exponent <= 0);
  ChanceText text{};
  std::size_t length = 0;
  std::size_t next_digit = 0;
  if (exponent == 0) {
    text[length++] = digits[next_digit++];
  } else {
    text[length++] = '0';
  }
  text[length++] = '.';
  for (int zero = exponent + 1; zero < 0; ++zero) {
    text[length++] = '0';
  }
  while (next_digit < digits.size()) {
    text[length++] = digits[next_digit++];
  }
  while (text[length - 1] == '0') {
    --length;
  }
  if (text[length - 1] == '.') {
    --length;
  }
  text[length] = '\0';
  return text;
}

}  // namespace

std::array<ChanceText, deck_size> position_chances(std::size_t card) {
  const ExactRow row = exact_row(card);
  std::array<ChanceText, deck_size> texts{};
  for (std::size_t position = 0; position < deck_size; ++position) {
    texts[position] = chance_text(row, position);
  }
  return texts;
}

void write_position_table() {
  for (std::size_t card = 0; card < deck_size; ++card) {
    const std::array<ChanceText, deck_size> row = position_chances(card);
    for (std::size_t position = 0; position < deck_size; ++position) {
      write_formatted(position == 0 ? "%s" : ",%s", row[position].data());
    }
    write_char('\n');
  }
}
