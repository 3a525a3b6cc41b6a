#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "command_line.hpp"
#include "float_format.hpp"
#include "float_lines.hpp"
#include "floating_operand.hpp"
#include "line.hpp"
#include "long_double.hpp"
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

// With --long-double: 16, 12 or 8 bytes, in the machine's own format.
union IntOrLongDouble {
  std::int32_t int_value;
  long double long_double_value;
};

// The readings show the machine's own layout: the integer covers the first
// four bytes, which hold the low half of the double's pattern where the least
// significant byte comes first, and the high half where the most significant
// one does.
static_assert(sizeof(IntOrDouble) == 8 && sizeof(IntOrFloat) == 4);
static_assert(sizeof(IntOrLongDouble) == long_double_bytes);
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559);
static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);

namespace {

// What one store's lines show. Reading the member that was not written last
// is undefined in C++, so each reading copies the storage's own bytes.
struct StoreReadings {
  std::int32_t integer = 0;
  // The floating member, as printf takes it: a float widened to a double,
  // a double; a long double apart. Each keeps its own type on the way, since
  // a NaN's sign may not survive a conversion through another (RISC-V's and
  // MIPS's widening gives their default NaN).
  double floating = 0;
  long double long_floating = 0;
  // The floating member's bits, copied as integers rather than through a
  // floating-point register, which on x87 would quiet a signalling NaN.
  WidePattern pattern;
  // The storage's bytes in address order: size of them.
  std::array<unsigned char, 16> bytes{};
  std::size_t size = 0;
};

// The storage's bytes, then the readings made from them.
template <typename Storage>
StoreReadings bytes_of(const Storage& storage) {
  static_assert(sizeof storage <= sizeof StoreReadings{}.bytes);
  StoreReadings readings;
  std::memcpy(readings.bytes.data(), &storage, sizeof storage);
  readings.size = sizeof storage;
  std::memcpy(&readings.integer, readings.bytes.data(), sizeof readings.integer);
  return readings;
}

StoreReadings readings_of(const IntOrDouble& storage) {
  StoreReadings readings = bytes_of(storage);
  double floating = 0;
  std::memcpy(&floating, readings.bytes.data(), sizeof floating);
  readings.floating = floating;
  std::memcpy(&readings.pattern.low, readings.bytes.data(), sizeof readings.pattern.low);
  return readings;
}

StoreReadings readings_of(const IntOrFloat& storage) {
  StoreReadings readings = bytes_of(storage);
  float floating = 0;
  std::memcpy(&floating, readings.bytes.data(), sizeof floating);
  readings.floating = floating;
  std::uint32_t pattern = 0;
  std::memcpy(&pattern, readings.bytes.data(), sizeof pattern);
  readings.pattern.low = pattern;
  return readings;
}

StoreReadings readings_of(const IntOrLongDouble& storage) {
  StoreReadings readings = bytes_of(storage);
  std::memcpy(&readings.long_floating, readings.bytes.data(), sizeof readings.long_floating);
  readings.pattern = long_double_pattern(readings.bytes.data());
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

// typed: the number that the user typed for the floating store, or nullptr.
void write_store(const char* member, const StoreReadings& readings, const FloatFormat& format,
                 const Details& details, const char* typed) {
  if (&format == &long_double_format) {
    write_formatted("Put a value in the %s member\nand print both members.\nint:   %d\n%s:\n%Lf\n",
                    member, readings.integer, format.type_name, readings.long_floating);
  } else {
    write_formatted("Put a value in the %s member\nand print both members.\nint:   %d\n%s:\n%f\n",
                    member, readings.integer, format.type_name, readings.floating);
  }
  if (details.bytes) {
    write_bytes(readings);
  }
  if (details.fields) {
    write_fields(readings.pattern, format);
  }
  if (details.exact) {
    write_exact(readings.pattern, format, typed);
  }
}

// The floating value to store: a number, or with --pattern the member's
// bits, which are copied into the storage as they are, so that no
// floating-point register can quiet a signalling NaN or mend an x87
// encoding on the way.
template <typename Floating>
struct FloatingStore {
  Floating number = 0;
  std::optional<WidePattern> pattern;
  // The operand as typed, for the error line; nullptr for a built-in value
  // or a pattern.
  const char* typed = nullptr;
};

template <typename Floating>
struct Stores {
  std::int32_t integer;
  FloatingStore<Floating> floating;
};

// Puts the pattern's bytes into the storage: a float's or a double's as the
// unsigned integer of its size, whose byte order is the floating type's on
// every machine here.
void store_pattern(IntOrFloat& storage, const WidePattern& pattern) {
  const auto bits = static_cast<std::uint32_t>(pattern.low);
  std::memcpy(&storage, &bits, sizeof bits);
}

void store_pattern(IntOrDouble& storage, const WidePattern& pattern) {
  std::memcpy(&storage, &pattern.low, sizeof pattern.low);
}

void store_pattern(IntOrLongDouble& storage, const WidePattern& pattern) {
  std::array<unsigned char, long_double_bytes> bytes{};
  store_long_double_pattern(pattern, bytes.data());
  std::memcpy(&storage, bytes.data(), bytes.size());
}

void store_number(IntOrFloat& storage, float number) { storage.float_value = number; }
void store_number(IntOrDouble& storage, double number) { storage.double_value = number; }
void store_number(IntOrLongDouble& storage, long double number) {
  storage.long_double_value = number;
}

// Each store writes into storage cleared whole first, so that the bytes the
// store leaves alone (those that only the floating member covers, after the
// integer's store; the x87's padding) read 0 on every machine. A long
// double's store may copy the padding of wherever the value was: its value
// bits alone are stored again, which clears the padding.
template <typename Storage, typename Floating>
void show_union(const Stores<Floating>& stores, const FloatFormat& format, const Details& details) {
  Storage value;
  std::memset(&value, 0, sizeof value);
  value.int_value = stores.integer;
  write_store("integer", readings_of(value), format, details, nullptr);
  write_char('\n');
  std::memset(&value, 0, sizeof value);
  if (stores.floating.pattern) {
    store_pattern(value, *stores.floating.pattern);
  } else {
    store_number(value, stores.floating.number);
    if constexpr (std::is_same_v<Storage, IntOrLongDouble>) {
      store_pattern(value, readings_of(value).pattern);
    }
  }
  write_store("floating", readings_of(value), format, details, stores.floating.typed);
}

// The program's own options, in the order of their table.
enum : std::size_t {
  bytes_option,
  exact_option,
  fields_option,
  float_option,
  long_double_option,
  pattern_option
};

constexpr std::array<ProgramOption, 6> unionview_options = {{
    {"bytes", nullptr, "after each store, show the storage's bytes in address order\n"},
    {"exact", nullptr,
     "after each store, show the floating member's exact value, its\n"
     "                 spacing, pattern, shortest decimal, neighbours and error\n"},
    {"fields", nullptr,
     "after each store, show the floating member's sign, exponent\n"
     "                 and fraction, and the value that they make\n"},
    {"float", nullptr, "hold a float, not a double: FLOAT takes DOUBLE's place\n"},
    {"long-double", nullptr, "hold a long double: LONG-DOUBLE takes DOUBLE's place\n"},
    {"pattern", nullptr, "take the floating operand as the member's bit pattern\n"},
}};

// The floating operand, read as the type's number or, with --pattern, as
// its pattern; the built-in value when it is left out.
template <typename Floating>
std::optional<FloatingStore<Floating>> floating_store(
    const char* operand, bool pattern, const FloatFormat& format, Floating built_in,
    std::optional<Floating> (*read)(const char*, const char*)) {
  FloatingStore<Floating> store;
  if (operand == nullptr) {
    store.number = built_in;
    return store;
  }
  if (pattern) {
    store.pattern = pattern_operand_value("unionview", operand, format);
    return store.pattern ? std::optional(store) : std::nullopt;
  }
  const std::optional<Floating> number = read("unionview", operand);
  if (!number) {
    return std::nullopt;
  }
  store.number = *number;
  store.typed = operand;
  return store;
}

template <typename Storage, typename Floating>
int run_union(std::optional<std::int64_t> integer, const char* operand, bool pattern,
              const FloatFormat& format, Floating built_in,
              std::optional<Floating> (*read)(const char*, const char*), const Details& details) {
  const auto floating = floating_store(operand, pattern, format, built_in, read);
  if (!integer || !floating) {
    return EXIT_FAILURE;
  }
  show_union<Storage>(
      Stores<Floating>{.integer = static_cast<std::int32_t>(*integer), .floating = *floating},
      format, details);
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "unionview",
      .synopsis =
          "[OPTION]... [INTEGER [DOUBLE]]\n"
          "  or:  unionview --float [OPTION]... [INTEGER [FLOAT]]\n"
          "  or:  unionview --long-double [OPTION]... [INTEGER [LONG-DOUBLE]]",
      .description =
          "Store an integer, then a double, in one union and print both readings of the\n"
          "shared storage after each store: 11 lines. After the double is stored, the\n"
          "integer reads 0 where the least significant byte comes first (x86-64, arm64,\n"
          "i386), and 1079574528, the double's high half, where the most significant\n"
          "byte comes first (s390x). With --float the union holds a 32-bit float, which\n"
          "the integer covers whole: after 100.0f is stored it reads 1120403456\n"
          "(0x42C80000) on every machine. With --long-double it holds a long double, in\n"
          "the machine's format: the x87's (x86-64, i386, Windows), binary128 (arm64,\n"
          "s390x, riscv64, mips64el, WebAssembly), double-double (ppc64el) or a\n"
          "double's (armhf).\n",
      .details =
          "INTEGER (100 when left out) is a signed 32-bit integer, -2147483648 to\n"
          "2147483647, written as an integer literal (-1, 0x7FFFFFFF, 0b101). DOUBLE\n"
          "(100.0 when left out) is a number as strtod reads it in the C locale (2.5,\n"
          "-1e-300, inf, nan), FLOAT one as strtof does, LONG-DOUBLE one as strtold does;\n"
          "a hexadecimal literal (0x1.8p3) the program reads exactly itself, to the\n"
          "nearest value, ties to even. One too large for its type is refused. With\n"
          "--pattern the floating operand is the member's bits, as --exact's hex line\n"
          "writes them (0x and 8, 16, 20 or 32 digits): any encoding, signalling NaNs\n"
          "too.\n"
          "\n"
          "--fields shows the sign, exponent and fraction bits, the class and the value\n"
          "they make; a long double's lines name its format first. After the integer 100\n"
          "is stored, the double is a subnormal number, which is why it reads 0.000000.\n"
          "A NaN is quiet where its fraction's top bit is 1, as IEEE 754-2008\n"
          "recommends, and where it is 0 on MIPS's legacy encoding (mips64el). --exact\n"
          "shows every digit of the value; the spacing there, 2^K, the distance to the\n"
          "next value away from zero (at the largest finite value, to the one below); the\n"
          "pattern in hexadecimal; the shortest decimal that reads back to it; its\n"
          "neighbours; and the exact error of the number typed, stored - typed.\n"
          "\n"
          "In C++, reading a union member other than the one written last is undefined\n"
          "behaviour. C defines it as the stored bytes read as the other type, but once\n"
          "the integer is stored, the four bytes that only the double covers take\n"
          "unspecified values: C does not define the first double reading either, though\n"
          "gcc and clang keep the bytes that were there. So the program reads the\n"
          "storage's bytes with std::memcpy, which is what std::bit_cast does for two\n"
          "types of the same size, and its readings are what gcc and clang show in C.\n"
          "It clears the storage before each store, so bytes that a store leaves alone\n"
          "read 00.\n"
          "\n"
          "Examples:\n"
          "  unionview --bytes -1 0x1p-3\n"
          "  unionview --fields 0 0.1\n"
          "  unionview --exact 0 0.1\n"
          "  unionview --float --exact 0 16777217\n"
          "  unionview --long-double --fields\n"
          "  unionview --fields --pattern 0 0x7FF0000000000001\n",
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
  const auto& given = command_line.given;
  if (given[float_option] != nullptr && given[long_double_option] != nullptr) {
    write_message("unionview: --float and --long-double cannot be given together\n");
    return usage_error("unionview");
  }
  const auto& operands = command_line.operands;
  const std::optional<std::int64_t> integer =
      operands.empty() ? 100
                       : ranged_operand_value("unionview", operands[0], {INT32_MIN, INT32_MAX});
  const char* floating = operands.size() < 2 ? nullptr : operands[1];
  const bool pattern = given[pattern_option] != nullptr;
  const Details details = {.bytes = given[bytes_option] != nullptr,
                           .fields = given[fields_option] != nullptr,
                           .exact = given[exact_option] != nullptr};
  int status = EXIT_SUCCESS;
  if (given[float_option] != nullptr) {
    status = run_union<IntOrFloat>(integer, floating, pattern, binary32, 100.0F,
                                   float_operand_value, details);
  } else if (given[long_double_option] != nullptr) {
    status = run_union<IntOrLongDouble>(integer, floating, pattern, long_double_format, 100.0L,
                                        long_double_operand_value, details);
  } else {
    status = run_union<IntOrDouble>(integer, floating, pattern, binary64, 100.0,
                                    double_operand_value, details);
  }
  if (status != EXIT_SUCCESS) {
    return status;
  }
  return finish_output("unionview");
}
