#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "command_line.hpp"
#include "float_format.hpp"
#include "float_lines.hpp"
#include "floating_operand.hpp"
#include "line.hpp"
#include "output.hpp"

union IntOrDouble {
  std::int32_t int_value;
  double double_value;
};

// With --float: the two members have the same size, so the integer covers the
// whole float, and its readings are the same on either byte order.
union IntOrFloat {
  std::int32_t int_value;
  float float_value;
};

// The readings show the machine's own layout: the integer covers the first
// four bytes, which hold the low half of the double's pattern where the least
// significant byte comes first, and the high half where the most significant
// one does.
static_assert(sizeof(IntOrDouble) == 8 && sizeof(IntOrFloat) == 4);
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559);
static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);

namespace {

// What one store's lines show. Reading the member that was not written last
// is undefined in C++, so each reading copies the storage's own bytes.
struct StoreReadings {
  std::int32_t integer = 0;
  // The floating member, a float widened, as printf's %f takes it.
  double floating = 0;
  // The floating member's bits, copied as an unsigned integer of its size,
  // whose byte order is the floating type's on every target here, rather
  // than through a floating-point register, which on x87 would quiet a
  // signalling NaN.
  std::uint64_t pattern = 0;
  // The storage's bytes in address order: size of them.
  std::array<unsigned char, 8> bytes{};
  std::size_t size = 0;
};

StoreReadings readings_of(const IntOrDouble& storage) {
  StoreReadings readings;
  std::memcpy(&readings.integer, &storage, sizeof readings.integer);
  std::memcpy(&readings.floating, &storage, sizeof readings.floating);
  std::memcpy(&readings.pattern, &storage, sizeof readings.pattern);
  std::memcpy(readings.bytes.data(), &storage, sizeof storage);
  readings.size = sizeof storage;
  return readings;
}

StoreReadings readings_of(const IntOrFloat& storage) {
  StoreReadings readings;
  std::memcpy(&readings.integer, &storage, sizeof readings.integer);
  float floating = 0;
  std::memcpy(&floating, &storage, sizeof floating);
  readings.floating = floating;
  std::uint32_t pattern = 0;
  std::memcpy(&pattern, &storage, sizeof pattern);
  readings.pattern = pattern;
  std::memcpy(readings.bytes.data(), &storage, sizeof storage);
  readings.size = sizeof storage;
  return readings;
}

// The storage's bytes in address order, as upper-case hexadecimal.
void write_bytes(const StoreReadings& readings) {
  Line line;
  append(line, "bytes:");
  for (std::size_t i = 0; i < readings.size; ++i) {
    append(line, ' ');
    append_unsigned(line, readings.bytes[i], {.base = 16, .width = 2, .fill = '0'});
  }
  append(line, '\n');
  write_line(line);
}

// Which lines follow each store's two readings, in this order.
struct Details {
  bool bytes = false;
  bool fields = false;
  bool exact = false;
};

void write_store(const char* member, const StoreReadings& readings, const FloatFormat& format,
                 const Details& details) {
  write_formatted("Put a value in the %s member\nand print both members.\nint:   %d\n%s:\n%f\n",
                  member, readings.integer, format.type_name, readings.floating);
  if (details.bytes) {
    write_bytes(readings);
  }
  if (details.fields) {
    write_fields(readings.pattern, format);
  }
  if (details.exact) {
    write_exact(readings.pattern, format);
  }
}

// The two values that are stored in turn.
template <typename Floating>
struct Stores {
  std::int32_t integer;
  Floating floating;
};

void show_double_union(const Stores<double>& stores, const Details& details) {
  // Cleared whole (IEEE 754 +0.0 is eight zero bytes), so bytes 4 to 7 are
  // zero when the integer alone has been stored.
  IntOrDouble value{.double_value = 0.0};
  value.int_value = stores.integer;
  write_store("integer", readings_of(value), binary64, details);
  write_char('\n');
  value.double_value = stores.floating;
  write_store("floating", readings_of(value), binary64, details);
}

void show_float_union(const Stores<float>& stores, const Details& details) {
  IntOrFloat value{.float_value = 0.0F};
  value.int_value = stores.integer;
  write_store("integer", readings_of(value), binary32, details);
  write_char('\n');
  value.float_value = stores.floating;
  write_store("floating", readings_of(value), binary32, details);
}

// The program's own options, in the order of their table.
enum : std::size_t { bytes_option, exact_option, fields_option, float_option };

constexpr std::array<ProgramOption, 4> unionview_options = {{
    {"bytes", nullptr, "after each store, show the storage's bytes in address order\n"},
    {"exact", nullptr,
     "after each store, show the floating member's exact value and\n"
     "                 the spacing of its type there (its ulp)\n"},
    {"fields", nullptr,
     "after each store, show the floating member's sign, exponent\n"
     "                 and fraction, and the value that they make\n"},
    {"float", nullptr, "hold a float, not a double: FLOAT takes DOUBLE's place\n"},
}};

}  // namespace

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "unionview",
      .synopsis =
          "[OPTION]... [INTEGER [DOUBLE]]\n  or:  unionview --float [OPTION]... [INTEGER [FLOAT]]",
      .description =
          "Store an integer, then a double, in one union and print both readings of the\n"
          "shared storage after each store: 11 lines. After the double is stored, the\n"
          "integer reads 0 where the least significant byte comes first (x86-64, arm64,\n"
          "i386), and 1079574528, the double's high half, where the most significant\n"
          "byte comes first (s390x). With --float the union holds a 32-bit float, which\n"
          "the integer covers whole: after 100.0f is stored it reads 1120403456\n"
          "(0x42C80000) on every machine.\n",
      .details =
          "INTEGER (100 when left out) is a signed 32-bit integer, -2147483648 to\n"
          "2147483647, written as an integer literal (-1, 0x7FFFFFFF, 0b101). DOUBLE\n"
          "(100.0 when left out) is a floating-point number as strtod reads it in the C\n"
          "locale: 2.5, -1e-300, 0x1p-3, inf, -inf, nan; FLOAT (100.0f when left out)\n"
          "is one as strtof reads it. Either is refused with a message when it is not\n"
          "such a number or is too large for its type.\n"
          "\n"
          "With --fields, two lines follow each store's readings (after its bytes with\n"
          "--bytes): the sign bit, the exponent bits (11 for a double, 8 for a float)\n"
          "and the fraction bits (52 or 23), and the class (normal, subnormal, zero,\n"
          "infinity or NaN) with the value that the fields make, the significand written\n"
          "with %.17g (%.9g for a float). After the integer 100 is stored, the double is\n"
          "a subnormal number, which is why it reads 0.000000.\n"
          "\n"
          "With --exact, two more lines follow: the floating member's value in decimal,\n"
          "every digit of it (0.1 is stored as 0.1000000000000000055511151231257827...),\n"
          "and the spacing of its type there, 2^K, the weight of the fraction's last\n"
          "bit. An infinity or a NaN has one line instead: it is not a finite number.\n"
          "\n"
          "In C++, reading a union member other than the one written last is undefined\n"
          "behaviour. C defines it as the stored bytes read as the other type, but once\n"
          "the integer is stored, the four bytes that only the double covers take\n"
          "unspecified values: C does not define the first double reading either, though\n"
          "gcc and clang keep the bytes that were there. So the program reads the\n"
          "storage's bytes with std::memcpy, which is what std::bit_cast does for two\n"
          "types of the same size, and its readings are what gcc and clang show in C.\n"
          "\n"
          "Examples:\n"
          "  unionview --bytes\n"
          "  unionview --bytes -1 0x1p-3\n"
          "  unionview --fields\n"
          "  unionview --fields 0 0.1\n"
          "  unionview --float --fields\n"
          "  unionview --exact 0 0.1\n"
          "  unionview --float --exact 0 16777217\n",
      .success = "if all output was written",
      .failure = "if an operand was refused or standard output could not be written",
      .options = unionview_options,
      .least_operands = 1,
      .most_operands = 2,
      .takes_floating_operands = true,
  };
  const CommandLine command_line = handle_command_line(argc, argv, help);
  if (command_line.status != run_program) {
    return command_line.status;
  }
  const auto& operands = command_line.operands;
  const std::optional<std::int64_t> integer =
      operands.empty() ? 100
                       : ranged_operand_value("unionview", operands[0], {INT32_MIN, INT32_MAX});
  const Details details = {.bytes = command_line.given[bytes_option] != nullptr,
                           .fields = command_line.given[fields_option] != nullptr,
                           .exact = command_line.given[exact_option] != nullptr};
  if (command_line.given[float_option] != nullptr) {
    const std::optional<float> floating =
        operands.size() < 2 ? 100.0F : float_operand_value("unionview", operands[1]);
    if (!integer || !floating) {
      return EXIT_FAILURE;
    }
    show_float_union({.integer = static_cast<std::int32_t>(*integer), .floating = *floating},
                     details);
  } else {
    const std::optional<double> floating =
        operands.size() < 2 ? 100.0 : double_operand_value("unionview", operands[1]);
    if (!integer || !floating) {
      return EXIT_FAILURE;
    }
    show_double_union({.integer = static_cast<std::int32_t>(*integer), .floating = *floating},
                      details);
  }
  return finish_output("unionview");
}
