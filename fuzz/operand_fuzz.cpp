// Feeds any bytes to read_operand, at the widths of 8, 32 and 64 bits, and
// checks it against a model written another way: a regular expression for
// the literal, then strtoull on its digits with the separators taken out.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "operand.hpp"

namespace {

OperandReading model_reading(const std::string& text, std::uint64_t largest) {
  static const std::regex literal(
      "([+-]?)(?:0[xX]([0-9a-fA-F](?:'?[0-9a-fA-F])*)|0[bB]([01](?:'?[01])*)|"
      "(0(?:'?[0-7])*)|([1-9](?:'?[0-9])*))");
  std::smatch parts;
  if (!std::regex_match(text, parts, literal)) {
    return {OperandStatus::not_a_literal, 0};
  }
  int base = 10;
  std::string digits = parts[5].str();
  if (parts[2].matched) {
    base = 16;
    digits = parts[2].str();
  } else if (parts[3].matched) {
    base = 2;
    digits = parts[3].str();
  } else if (parts[4].matched) {
    base = 8;
    digits = parts[4].str();
  }
  std::erase(digits, '\'');
  errno = 0;
  const unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, base);
  if (errno == ERANGE || magnitude > largest) {
    return {OperandStatus::out_of_range, 0};
  }
  const bool negative = parts[1].str() == "-";
  return {OperandStatus::ok, negative && magnitude != 0 ? largest - magnitude + 1U : magnitude};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::uint64_t largest :
       {std::uint64_t{255}, std::uint64_t{4294967295U}, ~std::uint64_t{0}}) {
    const OperandReading expected = model_reading(text, largest);
    const OperandReading reading = read_operand(text, largest);
    if (reading.status != expected.status ||
        (reading.status == OperandStatus::ok && reading.value != expected.value)) {
      std::abort();
    }
  }
  return 0;
}
