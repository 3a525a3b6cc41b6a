#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "command_line.hpp"
#include "line.hpp"
#include "output.hpp"

union IntOrDouble {
  std::int32_t int_value;
  double double_value;
};

// The readings show the machine's own layout: the integer covers the first
// four bytes, which hold the low half of the double's pattern where the least
// significant byte comes first, and the high half where the most significant
// one does.
static_assert(sizeof(IntOrDouble) == 8);
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559);

namespace {

// Reading the member that was not written last is undefined in C++, so both
// readings copy the storage's own leading bytes.
std::int32_t int_reading(const IntOrDouble& storage) {
  std::int32_t value = 0;
  std::memcpy(&value, &storage, sizeof value);
  return value;
}

double double_reading(const IntOrDouble& storage) {
  double value = 0;
  std::memcpy(&value, &storage, sizeof value);
  return value;
}

// The storage's eight bytes in address order, as upper-case hexadecimal.
void write_bytes(const IntOrDouble& storage) {
  std::array<unsigned char, sizeof storage> bytes{};
  std::memcpy(bytes.data(), &storage, sizeof storage);
  Line line;
  append(line, "bytes:");
  for (const unsigned char byte : bytes) {
    append(line, ' ');
    append_unsigned(line, byte, {.base = 16, .width = 2, .fill = '0'});
  }
  append(line, '\n');
  write_line(line);
}

// The fields of the double that the storage holds (IEEE 754 binary64), and
// the value they make. The pattern is copied from the storage's bytes as one
// 64-bit integer, whose byte order is the double's on every target here,
// rather than through a double, which an x87 register would quiet were it a
// signalling NaN.
void write_fields(const IntOrDouble& storage) {
  constexpr unsigned fraction_bits = 52;
  constexpr unsigned exponent_bits = 11;
  constexpr unsigned all_ones_exponent = (1U << exponent_bits) - 1U;
  constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1U;
  constexpr std::uint64_t quiet_bit = std::uint64_t{1} << (fraction_bits - 1U);
  // 2^52: dividing by it is exact, as is adding the leading 1 of a normal
  // number, since the significand has 53 bits.
  constexpr double fraction_scale = 0x1p52;

  std::uint64_t pattern = 0;
  std::memcpy(&pattern, &storage, sizeof pattern);
  const auto sign = static_cast<unsigned>(pattern >> (fraction_bits + exponent_bits));
  const auto exponent = static_cast<unsigned>((pattern >> fraction_bits) & all_ones_exponent);
  const std::uint64_t fraction = pattern & fraction_mask;

  Line line;
  append(line, "fields: sign ");
  append_unsigned(line, sign, {});
  append(line, ", exponent ");
  append_bits<exponent_bits>(line, exponent);
  append(line, ", fraction ");
  append_bits<fraction_bits>(line, fraction);
  append(line, '\n');
  write_line(line);

  const double fraction_part = static_cast<double>(fraction) / fraction_scale;
  if (exponent == all_ones_exponent) {
    if (fraction == 0) {
      write_formatted("value: infinity, (-1)^%u * infinity\n", sign);
    } else {
      write_formatted("value: NaN, %s\n", (fraction & quiet_bit) != 0 ? "quiet" : "signalling");
    }
  } else if (exponent != 0) {
    write_formatted("value: normal, (-1)^%u * %.17g * 2^(%u - 1023)\n", sign, 1.0 + fraction_part,
                    exponent);
  } else if (fraction != 0) {
    write_formatted("value: subnormal, (-1)^%u * %.17g * 2^(1 - 1023)\n", sign, fraction_part);
  } else {
    write_formatted("value: zero, (-1)^%u * 0\n", sign);
  }
}

// What follows each store's two readings.
void write_details(const IntOrDouble& storage, bool show_bytes, bool show_fields) {
  if (show_bytes) {
    write_bytes(storage);
  }
  if (show_fields) {
    write_fields(storage);
  }
}

// A floating-point operand as strtod reads it in the C locale, which the
// program never leaves: the whole argument, without white space before it.
// A value too large for a double is refused; one too small to be stored
// exactly is rounded, a subnormal number too, as strtod rounds it.
std::optional<double> double_operand_value(const char* operand) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(operand, &end);
  const bool whole = operand[0] != '\0' &&
                     std::isspace(static_cast<unsigned char>(operand[0])) == 0 && *end == '\0';
  if (!whole) {
    write_message("unionview: '%s' is not a floating-point number\n", operand);
    return std::nullopt;
  }
  if (errno == ERANGE && std::isinf(value)) {
    write_message("unionview: '%s' is out of range for a double\n", operand);
    return std::nullopt;
  }
  return value;
}

// The program's own options, in the order of their table.
enum : std::size_t { bytes_option, fields_option };

constexpr std::array<ProgramOption, 2> unionview_options = {{
    {"bytes", nullptr, "after each store, show the storage's eight bytes in address order\n"},
    {"fields", nullptr,
     "after each store, show the double's sign, exponent and\n"
     "                 fraction, and the value that they make\n"},
}};

}  // namespace

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "unionview",
      .synopsis = "[OPTION]... [INTEGER [DOUBLE]]",
      .description =
          "Store an integer, then a double, in one union and print both readings of the\n"
          "shared storage after each store: 11 lines. After the double is stored, the\n"
          "integer reads 0 where the least significant byte comes first (x86-64, arm64,\n"
          "i386), and 1079574528, the double's high half, where the most significant\n"
          "byte comes first (s390x).\n",
      .details =
          "INTEGER (100 when left out) is a signed 32-bit integer, -2147483648 to\n"
          "2147483647, written as an integer literal (-1, 0x7FFFFFFF, 0b101). DOUBLE\n"
          "(100.0 when left out) is a floating-point number as strtod reads it in the C\n"
          "locale: 2.5, -1e-300, 0x1p-3, inf, nan. Either is refused with a message\n"
          "when it is not such a number or does not fit.\n"
          "\n"
          "With --fields, two lines follow each store's readings (after its bytes with\n"
          "--bytes): the double's sign bit, 11 exponent bits and 52 fraction bits, and\n"
          "its class (normal, subnormal, zero, infinity or NaN) with the value that the\n"
          "fields make, the significand written with %.17g. After the integer 100 is\n"
          "stored, the double is a subnormal number, which is why it reads 0.000000.\n"
          "\n"
          "In C++, reading a union member other than the one written last is undefined\n"
          "behaviour, although C defines it. So the program reads the storage's bytes\n"
          "with std::memcpy, which is what std::bit_cast does for two types of the same\n"
          "size, and its readings are those that C's reading of the member shows.\n"
          "\n"
          "Examples:\n"
          "  unionview --bytes\n"
          "  unionview --bytes -1 0x1p-3\n"
          "  unionview --fields\n"
          "  unionview --fields 0 0.1\n",
      .success = "if all output was written",
      .failure = "if an operand was refused or standard output could not be written",
      .options = unionview_options,
      .least_operands = 1,
      .most_operands = 2,
  };
  const CommandLine command_line = handle_command_line(argc, argv, help);
  if (command_line.status != run_program) {
    return command_line.status;
  }
  const auto& operands = command_line.operands;
  const std::optional<std::int64_t> integer =
      operands.empty() ? 100
                       : ranged_operand_value("unionview", operands[0], {INT32_MIN, INT32_MAX});
  const std::optional<double> floating =
      operands.size() < 2 ? 100.0 : double_operand_value(operands[1]);
  if (!integer || !floating) {
    return EXIT_FAILURE;
  }
  const bool show_bytes = command_line.given[bytes_option] != nullptr;
  const bool show_fields = command_line.given[fields_option] != nullptr;

  // Cleared whole (IEEE 754 +0.0 is eight zero bytes), so bytes 4 to 7 are
  // zero when the integer alone has been stored.
  IntOrDouble value{.double_value = 0.0};

  value.int_value = static_cast<std::int32_t>(*integer);
  if (show_bytes || show_fields) {
    write_formatted("%s\n%s\n%s%d\n%s%f\n", "Put a value in the integer member",
                    "and print both members.", "int:   ", int_reading(value), "double:\n",
                    double_reading(value));
    write_details(value, show_bytes, show_fields);
    write_char('\n');
  } else {
    write_formatted("%s\n%s\n%s%d\n%s%f\n\n", "Put a value in the integer member",
                    "and print both members.", "int:   ", int_reading(value), "double:\n",
                    double_reading(value));
  }

  value.double_value = *floating;
  write_formatted("%s\n%s\n%s%d\n%s%f\n", "Put a value in the floating member",
                  "and print both members.", "int:   ", int_reading(value), "double:\n",
                  double_reading(value));
  write_details(value, show_bytes, show_fields);

  return finish_output("unionview");
}
