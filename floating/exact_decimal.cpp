#include "exact_decimal.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "output.hpp"

namespace {

// ---- Text, gathered in a small buffer and handed to the sink in pieces.

struct Writer {
  TextSink sink;
  void* context;
  std::array<char, 256> buffer{};
  std::size_t length = 0;
};

void flush(Writer& writer) {
  if (writer.length != 0) {
    writer.sink(writer.context, writer.buffer.data(), writer.length);
    writer.length = 0;
  }
}

void put(Writer& writer, char c) {
  if (writer.length == writer.buffer.size()) {
    flush(writer);
  }
  writer.buffer[writer.length++] = c;
}

void put(Writer& writer, const char* text) {
  for (; *text != '\0'; ++text) {
    put(writer, *text);
  }
}

// The one-character text, count times.
void put_repeated(Writer& writer, const char* digit, std::uint64_t count) {
  for (; count != 0; --count) {
    put(writer, digit);
  }
}

// The number in decimal, at least min_digits digits, zeros in front.
void put_unsigned(Writer& writer, std::uint64_t value, int min_digits) {
  std::array<char, 24> digits{};
  std::snprintf(digits.data(), digits.size(), "%0*llu", min_digits,
                static_cast<unsigned long long>(value));
  put(writer, digits.data());
}

// ---- Unsigned integers of fixed capacity, in 32-bit limbs, the least
// significant first: limb products fit in 64 bits on every machine.

constexpr std::size_t limb_bits = 32;
// The two terms' bits, the higher at most at 2^most_term_exponent and the
// lower from 2^least_term_exponent up, times 5^-least_term_exponent (each 5
// less than 2.33 bits), and a few limbs for carries.
constexpr std::size_t limb_capacity =
    static_cast<std::size_t>(most_term_exponent - least_term_exponent -
                             least_term_exponent * 233 / 100) /
        limb_bits +
    8;

struct Big {
  std::array<std::uint32_t, limb_capacity> limbs{};
  // The limbs in use: every one from size up is 0.
  std::size_t size = 0;
};

void trim(Big& number) {
  while (number.size > 0 && number.limbs[number.size - 1] == 0) {
    --number.size;
  }
}

void clear(Big& number) {
  std::fill(number.limbs.begin(), number.limbs.begin() + static_cast<std::ptrdiff_t>(number.size),
            0U);
  number.size = 0;
}

bool is_zero(const Big& number) { return number.size == 0; }

// number * factor.
void multiply(Big& number, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < number.size; ++i) {
    carry += static_cast<std::uint64_t>(number.limbs[i]) * factor;
    number.limbs[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32U;
  }
  if (carry != 0) {
    number.limbs[number.size++] = static_cast<std::uint32_t>(carry);
  }
}

// number * base^count, at most 2^31 or 5^13 at a time.
void multiply_by_power(Big& number, std::uint32_t base, int count) {
  while (count > 0) {
    const int step = std::min(count, base == 2 ? 31 : 13);
    std::uint32_t factor = 1;
    for (int i = 0; i < step; ++i) {
      factor *= base;
    }
    multiply(number, factor);
    count -= step;
  }
}

// The significand times 2^shift; shift keeps it within the capacity.
void set_shifted(Big& number, const WidePattern& significand, int shift) {
  clear(number);
  number.limbs[0] = static_cast<std::uint32_t>(significand.low);
  number.limbs[1] = static_cast<std::uint32_t>(significand.low >> 32U);
  number.limbs[2] = static_cast<std::uint32_t>(significand.high);
  number.limbs[3] = static_cast<std::uint32_t>(significand.high >> 32U);
  number.size = 4;
  trim(number);
  multiply_by_power(number, 2, shift);
}

int compare(const Big& a, const Big& b) {
  if (a.size != b.size) {
    return a.size < b.size ? -1 : 1;
  }
  for (std::size_t i = a.size; i > 0; --i) {
    if (a.limbs[i - 1] != b.limbs[i - 1]) {
      return a.limbs[i - 1] < b.limbs[i - 1] ? -1 : 1;
    }
  }
  return 0;
}

void add(Big& a, const Big& b) {
  const std::size_t size = std::max(a.size, b.size);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < size; ++i) {
    carry += static_cast<std::uint64_t>(a.limbs[i]) + b.limbs[i];
    a.limbs[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32U;
  }
  a.limbs[size] = static_cast<std::uint32_t>(carry);
  a.size = size + 1;
  trim(a);
}

// a - b, where a >= b.
void subtract(Big& a, const Big& b) {
  std::uint32_t borrow = 0;
  for (std::size_t i = 0; i < a.size; ++i) {
    const std::uint64_t taken = static_cast<std::uint64_t>(b.limbs[i]) + borrow;
    borrow = a.limbs[i] < taken ? 1U : 0U;
    a.limbs[i] = static_cast<std::uint32_t>(a.limbs[i] - taken);
  }
  trim(a);
}

unsigned bit_of(const Big& number, std::int64_t index) {
  const auto at = static_cast<std::size_t>(index);
  return (number.limbs[at / limb_bits] >> (at % limb_bits)) & 1U;
}

// Where the highest and the lowest 1 bits of a nonzero number are.
std::int64_t top_bit(const Big& number) {
  return static_cast<std::int64_t>((number.size - 1) * limb_bits) + 31 -
         std::countl_zero(number.limbs[number.size - 1]);
}

std::int64_t bottom_bit(const Big& number) {
  std::size_t i = 0;
  while (number.limbs[i] == 0) {
    ++i;
  }
  return static_cast<std::int64_t>(i * limb_bits) + std::countr_zero(number.limbs[i]);
}

// Divides by the divisor, leaving the quotient; returns the remainder.
std::uint32_t divide(Big& number, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (std::size_t i = number.size; i > 0; --i) {
    const std::uint64_t part = (remainder << 32U) | number.limbs[i - 1];
    number.limbs[i - 1] = static_cast<std::uint32_t>(part / divisor);
    remainder = part % divisor;
  }
  trim(number);
  return static_cast<std::uint32_t>(remainder);
}

// ---- The sum of the terms as one signed binary number: magnitude * 2^exponent.

struct Binary {
  bool negative = false;
  // The magnitude, 0 for a zero.
  Big* magnitude = nullptr;
  int exponent = 0;
};

// Scratch space of the fixed size that the largest value needs, 9 KB a
// number, kept out of the stack, which is small on some targets.
struct Scratch {
  Big first;
  Big second;
};
Scratch scratch;

bool is_zero(const WidePattern& pattern) { return pattern.high == 0 && pattern.low == 0; }

int bit_width(const WidePattern& pattern) {
  // std::bit_width's type is the argument's in libstdc++ 12, int in C++20.
  return pattern.high != 0 ? 64 + static_cast<int>(std::bit_width(pattern.high))
                           : static_cast<int>(std::bit_width(pattern.low));
}

// Whether the scratch space holds the term.
bool in_range(const BinaryTerm& term) {
  return is_zero(term.significand) ||
         (term.exponent >= least_term_exponent &&
          term.exponent <= most_term_exponent - bit_width(term.significand));
}

// The terms' sum, exactly; false where a term lies outside the range.
bool sum_of_terms(const ExactBinary& value, Binary& sum) {
  static constexpr BinaryTerm none{};
  const BinaryTerm& high = value.terms[0];
  const BinaryTerm& low = value.count > 1 ? value.terms[1] : none;
  if (!in_range(high) || !in_range(low)) {
    return false;
  }
  // Both at the lower exponent of the two that are not 0.
  const int least = is_zero(low.significand)    ? high.exponent
                    : is_zero(high.significand) ? low.exponent
                                                : std::min(high.exponent, low.exponent);
  Big& a = scratch.first;
  Big& b = scratch.second;
  set_shifted(a, high.significand, is_zero(high.significand) ? 0 : high.exponent - least);
  set_shifted(b, low.significand, is_zero(low.significand) ? 0 : low.exponent - least);
  sum.exponent = least;
  sum.negative = high.negative;
  sum.magnitude = &a;
  if (is_zero(b)) {
    return true;
  }
  if (is_zero(a) || high.negative == low.negative) {
    add(a, b);
    sum.negative = low.negative;
    return true;
  }
  // Opposite signs: the larger magnitude's, a zero keeping the high term's.
  if (compare(a, b) < 0) {
    subtract(b, a);
    sum.magnitude = &b;
    sum.negative = low.negative;
  } else {
    subtract(a, b);
  }
  return true;
}

// ---- Its decimal digits: magnitude * 2^exponent is, for a negative
// exponent e, magnitude * 5^-e / 10^-e, the digits of an integer with the
// point -e digits from its end.

// As many digits as the largest product has, a few more for the last group
// of nine.
constexpr std::size_t digit_capacity = limb_capacity * limb_bits * 30103 / 100000 + 16;

struct Decimal {
  std::array<char, digit_capacity> digits{};
  // The digits as characters, without leading zeros: the last of them at
  // 10^lowest, which is 10^0 for a whole number, else a digit that is not 0.
  const char* first = nullptr;
  std::size_t length = 0;
  std::int64_t lowest = 0;
};
Decimal decimal;

// The digits of a nonzero magnitude * 2^exponent, the magnitude consumed.
void decimal_digits(Big& magnitude, int exponent) {
  const bool whole = exponent >= 0;
  multiply_by_power(magnitude, whole ? 2 : 5, whole ? exponent : -exponent);
  constexpr std::uint32_t billion = 1'000'000'000;
  char* const end = decimal.digits.data() + decimal.digits.size();
  char* start = end;
  while (!is_zero(magnitude)) {
    std::uint32_t group = divide(magnitude, billion);
    for (int i = 0; i < 9; ++i) {
      *--start = static_cast<char>('0' + group % 10);
      group /= 10;
    }
  }
  while (*start == '0') {
    ++start;
  }
  decimal.first = start;
  decimal.length = static_cast<std::size_t>(end - start);
  decimal.lowest = whole ? 0 : exponent;
  // A magnitude with low zero bits leaves zeros after the point.
  while (decimal.lowest < 0 && decimal.first[decimal.length - 1] == '0') {
    --decimal.length;
    ++decimal.lowest;
  }
}

// ---- The typed operand.

struct Typed {
  bool negative = false;
  bool hexadecimal = false;
  // The digits: integer_digits of them, then the point if there is one, then
  // fraction_digits more; the first and the last that are not 0, counted
  // from the first digit, digits where there is none.
  const char* mantissa = nullptr;
  std::size_t integer_digits = 0;
  std::size_t fraction_digits = 0;
  bool point = false;
  std::size_t first = 0;
  std::size_t last = 0;
  // The exponent's digits, leading zeros left out, and its value where it
  // has at most exponent_digits_taken of them.
  bool exponent_negative = false;
  const char* exponent = nullptr;
  std::size_t exponent_length = 0;
  std::int64_t exponent_value = 0;
};

// Exponents of up to 18 digits are taken as numbers; longer ones, which only
// a number that underflowed to 0 can have, are written from their text.
constexpr std::size_t exponent_digits_taken = 18;
constexpr std::int64_t eighteen_digits = 1'000'000'000'000'000'000;

// The value of the digit in the base, or the base where it is none.
unsigned digit_value(char c, unsigned base) {
  const auto lower = static_cast<unsigned char>(c | 0x20);
  const unsigned value = c >= '0' && c <= '9'           ? static_cast<unsigned>(c - '0')
                         : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10U
                                                        : base;
  return std::min(value, base);
}

bool is_sign(char c) { return c == '+' || c == '-'; }

// The mantissa's digits, with at most one point among them; returns where
// they end.
const char* parse_mantissa(const char* text, Typed& typed) {
  const unsigned base = typed.hexadecimal ? 16 : 10;
  typed.mantissa = text;
  std::size_t count = 0;
  bool nonzero = false;
  for (;; ++text) {
    if (*text == '.' && !typed.point) {
      typed.point = true;
      continue;
    }
    const unsigned digit = digit_value(*text, base);
    if (digit == base) {
      break;
    }
    if (digit != 0) {
      typed.first = nonzero ? typed.first : count;
      typed.last = count;
      nonzero = true;
    }
    ++(typed.point ? typed.fraction_digits : typed.integer_digits);
    ++count;
  }
  typed.first = nonzero ? typed.first : count;
  return text;
}

// The exponent's sign and digits, at least one; returns where they end, or
// nullptr where there are none.
const char* parse_exponent(const char* text, Typed& typed) {
  typed.exponent_negative = *text == '-';
  text += is_sign(*text) ? 1 : 0;
  if (digit_value(*text, 10) == 10) {
    return nullptr;
  }
  while (*text == '0') {
    ++text;
  }
  typed.exponent = text;
  for (; digit_value(*text, 10) != 10; ++text) {
    if (++typed.exponent_length <= exponent_digits_taken) {
      typed.exponent_value = typed.exponent_value * 10 + (*text - '0');
    }
  }
  if (typed.exponent_negative) {
    typed.exponent_value = -typed.exponent_value;
  }
  return text;
}

bool parse_typed(const char* text, Typed& typed) {
  typed.negative = *text == '-';
  text += is_sign(*text) ? 1 : 0;
  typed.hexadecimal = text[0] == '0' && (text[1] | 0x20) == 'x';
  text += typed.hexadecimal ? 2 : 0;
  text = parse_mantissa(text, typed);
  if (typed.integer_digits + typed.fraction_digits == 0) {
    return false;
  }
  if ((*text | 0x20) == (typed.hexadecimal ? 'p' : 'e')) {
    text = parse_exponent(text + 1, typed);
  }
  return text != nullptr && *text == '\0';
}

// The value of the mantissa's digit k, counted from the first.
unsigned typed_digit(const Typed& typed, std::size_t k) {
  const std::size_t at = k < typed.integer_digits || !typed.point ? k : k + 1;
  return digit_value(typed.mantissa[at], 16);
}

// ---- Numbers as digits of one base at integer positions: digit d at
// position p is worth d * base^p.

// Beyond any digit's position: an exponent of 18 digits and a text's length
// in bits stay within 2^61.
constexpr std::int64_t no_position = std::int64_t{1} << 61;

struct Operand {
  // The base: 10, or 2 for hexadecimal (4 bits a digit).
  unsigned base = 10;
  bool negative = false;
  // The positions of the highest and the lowest digit that are not 0; for
  // a zero, a range that holds none, beyond every other number's.
  std::int64_t top = -no_position;
  std::int64_t bottom = no_position;
  // For the stored number: its decimal digits or its bits.
  const Binary* binary = nullptr;
  // For the typed one: its text, and the exponent as a number; for a longer
  // exponent, the positions are those of exponent 0.
  const Typed* typed = nullptr;
  std::int64_t exponent = 0;
};

unsigned digit_at(const Operand& operand, std::int64_t position) {
  if (position > operand.top || position < operand.bottom) {
    return 0;
  }
  if (operand.typed != nullptr) {
    const Typed& typed = *operand.typed;
    const auto last_integer = static_cast<std::int64_t>(typed.integer_digits) - 1;
    if (operand.base == 10) {
      return typed_digit(typed,
                         static_cast<std::size_t>(last_integer + operand.exponent - position));
    }
    // Hexadecimal digit k holds bits 4 * (last_integer - k) + exponent up.
    const std::int64_t above = position - operand.exponent;
    const std::int64_t group = above >= 0 ? above / 4 : -((-above + 3) / 4);
    const auto k = static_cast<std::size_t>(last_integer - group);
    return (typed_digit(typed, k) >> static_cast<unsigned>(above - group * 4)) & 1U;
  }
  if (operand.base == 2) {
    return bit_of(*operand.binary->magnitude, position - operand.binary->exponent);
  }
  return static_cast<unsigned>(
      decimal.first[decimal.length - 1 - static_cast<std::size_t>(position - decimal.lowest)] -
      '0');
}

void stored_operand(const Binary& binary, unsigned base, Operand& stored) {
  stored.base = base;
  stored.binary = &binary;
  stored.negative = binary.negative;
  if (is_zero(*binary.magnitude)) {
    return;
  }
  if (base == 2) {
    stored.top = binary.exponent + top_bit(*binary.magnitude);
    stored.bottom = binary.exponent + bottom_bit(*binary.magnitude);
    return;
  }
  decimal_digits(*binary.magnitude, binary.exponent);
  stored.top = decimal.lowest + static_cast<std::int64_t>(decimal.length) - 1;
  std::size_t zeros = 0;
  while (decimal.first[decimal.length - 1 - zeros] == '0') {
    ++zeros;
  }
  stored.bottom = decimal.lowest + static_cast<std::int64_t>(zeros);
}

void typed_operand(const Typed& typed, Operand& operand) {
  operand.base = typed.hexadecimal ? 2 : 10;
  operand.typed = &typed;
  operand.negative = typed.negative;
  if (typed.first == typed.integer_digits + typed.fraction_digits) {
    return;
  }
  operand.exponent = typed.exponent_length <= exponent_digits_taken ? typed.exponent_value : 0;
  const auto last_integer = static_cast<std::int64_t>(typed.integer_digits) - 1;
  const std::int64_t top_digit = last_integer - static_cast<std::int64_t>(typed.first);
  const std::int64_t bottom_digit = last_integer - static_cast<std::int64_t>(typed.last);
  if (operand.base == 10) {
    operand.top = top_digit + operand.exponent;
    operand.bottom = bottom_digit + operand.exponent;
    return;
  }
  operand.top = top_digit * 4 + operand.exponent +
                static_cast<int>(std::bit_width(typed_digit(typed, typed.first))) - 1;
  operand.bottom =
      bottom_digit * 4 + operand.exponent + std::countr_zero(typed_digit(typed, typed.last));
}

// ---- E, the digits of a sum or a difference of magnitudes, from the most
// significant, in scientific form.

struct Scientific {
  Writer* writer;
  unsigned base;
  // The sign, written before the first digit that is not 0.
  bool negative;
  // The position of the next digit to come, and that of the first that is
  // not 0, which the exponent gives.
  std::int64_t position;
  bool started = false;
  std::int64_t exponent = 0;
  // Digits (hexadecimal digits, in base 2) of 0 after the first, to be
  // written if a digit that is not 0 follows.
  std::uint64_t zeros = 0;
  bool point = false;
  // Base 2: the bits of the next hexadecimal digit.
  unsigned nibble = 0;
  unsigned nibble_bits = 0;
};

void put_after_lead(Scientific& out, unsigned digit) {
  if (digit == 0) {
    ++out.zeros;
    return;
  }
  if (!out.point) {
    put(*out.writer, '.');
    out.point = true;
  }
  put_repeated(*out.writer, "0", out.zeros);
  out.zeros = 0;
  put(*out.writer, "0123456789abcdef"[digit]);
}

void emit(Scientific& out, unsigned digit) {
  const std::int64_t position = out.position--;
  if (!out.started) {
    if (digit == 0) {
      return;
    }
    out.started = true;
    out.exponent = position;
    if (out.negative) {
      put(*out.writer, '-');
    }
    // A binary number's first digit is its leading 1, %a's "0x1".
    if (out.base == 2) {
      put(*out.writer, "0x1");
    } else {
      put(*out.writer, static_cast<char>('0' + digit));
    }
    return;
  }
  if (out.base == 10) {
    put_after_lead(out, digit);
    return;
  }
  out.nibble = out.nibble * 2 + digit;
  if (++out.nibble_bits == 4) {
    put_after_lead(out, out.nibble);
    out.nibble = 0;
    out.nibble_bits = 0;
  }
}

// The run of digits held back, which it empties.
void emit_run(Scientific& out, unsigned digit, std::uint64_t& run) {
  for (; run != 0; --run) {
    emit(out, digit);
  }
}

// The decimal digits of text, length of them and no leading zeros, plus
// carry (-1, 0 or 1): the digits that the carry passes through turn over.
// Returns whether anything was written, which a 1 less one is not.
bool put_adjusted(Writer& writer, const char* text, std::size_t length, int carry) {
  if (length == 0) {
    return false;
  }
  std::size_t last = length;
  const char passed = carry > 0 ? '9' : '0';
  while (carry != 0 && last > 0 && text[last - 1] == passed) {
    --last;
  }
  for (std::size_t i = 0; i + 1 < last; ++i) {
    put(writer, text[i]);
  }
  const char digit = last == 0 ? '1' : static_cast<char>(text[last - 1] + carry);
  const bool written = last > 1 || digit != '0';
  if (written) {
    put(writer, digit);
  }
  put_repeated(writer, carry > 0 ? "0" : "9", length - last);
  return written || length > last;
}

// The exponent: that of the first digit, plus the typed exponent where it
// was too long to be taken as a number. Then |typed exponent| >= 10^18 >
// |the first digit's|: the sum has the typed exponent's sign, and its
// magnitude differs from the typed one in the last 18 digits, or by a carry
// into the digits above them.
void put_exponent(Scientific& out, const Typed* long_exponent) {
  Writer& writer = *out.writer;
  put(writer, out.base == 2 ? 'p' : 'e');
  bool negative = out.exponent < 0;
  std::int64_t low = negative ? -out.exponent : out.exponent;
  const char* high = "";
  std::size_t high_length = 0;
  if (long_exponent != nullptr) {
    negative = long_exponent->exponent_negative;
    high = long_exponent->exponent;
    high_length = long_exponent->exponent_length - exponent_digits_taken;
    low = 0;
    for (std::size_t i = high_length; i < long_exponent->exponent_length; ++i) {
      low = low * 10 + (high[i] - '0');
    }
    low += negative ? -out.exponent : out.exponent;
  }
  put(writer, negative ? '-' : '+');
  const int carry = low >= eighteen_digits ? 1 : low < 0 ? -1 : 0;
  low -= carry * eighteen_digits;
  const bool before = put_adjusted(writer, high, high_length, carry);
  put_unsigned(writer, static_cast<std::uint64_t>(low),
               before          ? static_cast<int>(exponent_digits_taken)
               : out.base == 2 ? 1
                               : 2);
}

// The places that a sum or a difference covers, the highest first.
struct Places {
  std::int64_t top;
  std::int64_t bottom;
};

// A sum's or a difference's digits on their way out: the digit held, one
// place above the top at first to take a carry, and the run of digits after
// it that a carry or a borrow would change: base - 1 for a carry, 0 for a
// borrow.
struct Carrying {
  bool difference;
  int held = 0;
  std::uint64_t run = 0;
};

// The next place's digit, a sum of two digits or a difference: what it
// makes of the digits held back is written, and it is held in turn.
void take(Scientific& out, Carrying& carrying, int digit) {
  const auto base = static_cast<int>(out.base);
  const unsigned run_digit = carrying.difference ? 0U : out.base - 1U;
  if (digit == static_cast<int>(run_digit)) {
    ++carrying.run;
    return;
  }
  const bool turns = carrying.difference ? digit < 0 : digit >= base;
  if (!turns) {
    emit(out, static_cast<unsigned>(carrying.held));
    emit_run(out, run_digit, carrying.run);
    carrying.held = digit;
    return;
  }
  // A borrow or a carry: the held digit takes it, the run turns over.
  const int step = carrying.difference ? -1 : 1;
  emit(out, static_cast<unsigned>(carrying.held + step));
  emit_run(out, out.base - 1U - run_digit, carrying.run);
  carrying.held = digit - step * base;
}

// |a| + |b|, or the difference of the two, from the most significant digit.
// The first digit of a difference that is not 0 tells which is the larger;
// where that is b, the digits are b's less a's, and the sign turns.
void write_magnitude(Scientific& out, const Operand& a, const Operand& b, bool difference,
                     const Places& places) {
  Carrying carrying = {.difference = difference};
  int order = 0;
  for (std::int64_t position = places.top; position >= places.bottom; --position) {
    const auto x = static_cast<int>(digit_at(a, position));
    const auto y = static_cast<int>(digit_at(b, position));
    if (order == 0 && x != y) {
      order = x > y ? 1 : -1;
      out.negative = out.negative != (difference && order < 0);
    }
    take(out, carrying, difference ? (x - y) * order : x + y);
  }
  emit(out, static_cast<unsigned>(carrying.held));
  emit_run(out, difference ? 0U : out.base - 1U, carrying.run);
  if (out.base == 2 && out.nibble_bits != 0) {
    put_after_lead(out, out.nibble << (4U - out.nibble_bits));
  }
}

void write_to_output(void* /*context*/, const char* text, std::size_t length) {
  write_text(text, length);
}

}  // namespace

void exact_decimal_text(const ExactBinary& value, TextSink sink, void* context) {
  Binary sum;
  if (!sum_of_terms(value, sum)) {
    return;
  }
  Writer writer = {.sink = sink, .context = context};
  if (sum.negative) {
    put(writer, '-');
  }
  if (is_zero(*sum.magnitude)) {
    put(writer, '0');
    flush(writer);
    return;
  }
  decimal_digits(*sum.magnitude, sum.exponent);
  // The digits before the point, or 0; then those after it, zeros first
  // where the number has fewer digits than the fraction.
  const auto after = static_cast<std::size_t>(-decimal.lowest);
  const std::size_t before = decimal.length > after ? decimal.length - after : 0;
  if (before == 0) {
    put(writer, '0');
  }
  for (std::size_t i = 0; i < before; ++i) {
    put(writer, decimal.first[i]);
  }
  if (after != 0) {
    put(writer, '.');
    put_repeated(writer, "0", after - (decimal.length - before));
    for (std::size_t i = before; i < decimal.length; ++i) {
      put(writer, decimal.first[i]);
    }
  }
  flush(writer);
}

void conversion_error_text(const ExactBinary& stored, const char* typed, TextSink sink,
                           void* context) {
  Typed text;
  Binary sum;
  if (!parse_typed(typed, text) || !sum_of_terms(stored, sum)) {
    return;
  }
  const unsigned base = text.hexadecimal ? 2 : 10;
  Operand s;
  Operand t;
  stored_operand(sum, base, s);
  typed_operand(text, t);
  const bool long_exponent = t.top != -no_position && text.exponent_length > exponent_digits_taken;
  const std::int64_t top = std::max(s.top, t.top);
  const std::int64_t bottom = std::min(s.bottom, t.bottom);
  // A stored number that a reader made of the typed one lies near it:
  // nowhere near an exponent too long to take. The line is written whatever
  // a reader got wrong, as long as it stays within the longest exact value
  // and the typed text together.
  const auto typed_span = static_cast<std::int64_t>(std::strlen(typed)) * 4;
  if ((long_exponent && s.top != -no_position) ||
      top - bottom > typed_span + 2 * static_cast<std::int64_t>(digit_capacity)) {
    return;
  }
  Writer writer = {.sink = sink, .context = context};
  put(writer, "error: stored - typed = ");
  // E = S - T: where their signs are alike, the difference of their
  // magnitudes, of S's sign where |S| is the larger; else the sum, of S's
  // sign. A zero counts as either.
  Scientific out = {.writer = &writer, .base = base, .negative = s.negative, .position = top + 1};
  write_magnitude(out, s, t, s.negative == t.negative, {.top = top, .bottom = bottom});
  if (out.started) {
    put_exponent(out, long_exponent ? &text : nullptr);
  } else {
    put(writer, '0');
  }
  put(writer, '\n');
  flush(writer);
}

void write_exact_decimal(const ExactBinary& value) {
  exact_decimal_text(value, write_to_output, nullptr);
}

void write_conversion_error(const ExactBinary& stored, const char* typed) {
  conversion_error_text(stored, typed, write_to_output, nullptr);
}
