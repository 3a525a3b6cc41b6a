#include "float_lines.hpp"

#include "line.hpp"
#include "output.hpp"

namespace {

// One field of the pattern: its value and how many bits it has.
struct BitField {
  std::uint64_t value;
  unsigned width;
};

// The field's bits as 0 and 1, the most significant first.
void append_field(Line& line, const BitField& field) {
  for (unsigned bit = field.width; bit > 0; --bit) {
    append(line, ((field.value >> (bit - 1U)) & 1U) != 0 ? '1' : '0');
  }
}

}  // namespace

void write_fields(std::uint64_t pattern, const FloatFormat& format) {
  const FloatFields fields = fields_of(pattern, format);
  Line line;
  append(line, "fields: sign ");
  append_unsigned(line, fields.sign, {});
  append(line, ", exponent ");
  append_field(line, {.value = fields.exponent, .width = format.exponent_bits});
  append(line, ", fraction ");
  append_field(line, {.value = fields.fraction, .width = format.fraction_bits});
  append(line, '\n');
  write_line(line);

  // F / 2^fraction_bits is exact in a double, as is adding the leading 1 of a
  // normal number: a float's significand has 24 bits, a double's 53.
  const double fraction_part =
      static_cast<double>(fields.fraction) * power_of_two(-static_cast<int>(format.fraction_bits));
  const int bias = format.exponent_bias;
  const int digits = format.distinct_digits;
  switch (class_of(fields, format)) {
    case FloatClass::infinity:
      write_formatted("value: infinity, (-1)^%u * infinity\n", fields.sign);
      break;
    case FloatClass::nan: {
      const std::uint64_t quiet_bit = std::uint64_t{1} << (format.fraction_bits - 1U);
      write_formatted("value: NaN, %s\n",
                      (fields.fraction & quiet_bit) != 0 ? "quiet" : "signalling");
      break;
    }
    case FloatClass::normal:
      write_formatted("value: normal, (-1)^%u * %.*g * 2^(%u - %d)\n", fields.sign, digits,
                      1.0 + fraction_part, fields.exponent, bias);
      break;
    case FloatClass::subnormal:
      write_formatted("value: subnormal, (-1)^%u * %.*g * 2^(1 - %d)\n", fields.sign, digits,
                      fraction_part, bias);
      break;
    case FloatClass::zero:
      write_formatted("value: zero, (-1)^%u * 0\n", fields.sign);
      break;
  }
}

void write_exact(std::uint64_t pattern, const FloatFormat& format) {
  const FloatFields fields = fields_of(pattern, format);
  const FloatClass value_class = class_of(fields, format);
  if (value_class == FloatClass::infinity || value_class == FloatClass::nan) {
    write_formatted("exact: none, not a finite number\n");
    return;
  }
  // With exactly as many fraction digits as the value has, the C library's
  // conversion writes every digit of it, and nothing after the last one that
  // is not 0 (no point at all for a whole number): no digit is rounded away,
  // none is made up.
  write_formatted("exact: %.*f\n", exact_fraction_digits(fields, format),
                  value_of(pattern, format));
  const int spacing = spacing_exponent(fields, format);
  write_formatted("ulp: 2^%d = %.*g\n", spacing, format.distinct_digits, power_of_two(spacing));
}
