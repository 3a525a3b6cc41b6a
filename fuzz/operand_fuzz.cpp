// Feeds any bytes to read_operand, at the widths of 8, 32 and 64 bits, and
// checks it against a model written another way: the literal's parts are
// checked as sets of characters, its suffix is the longest one of the full
// list of suffixes that ends it, and its value comes from strtoull on its
// digits with the separators taken out.
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "operand.hpp"

namespace {

// The digits of the literal, after its sign and prefix, and their base.
struct LiteralParts {
  std::string_view digits;
  std::string_view allowed;
  int base;
};

LiteralParts parts_of(std::string_view body) {
  constexpr std::string_view hexadecimal = "0123456789abcdefABCDEF";
  if (body.starts_with("0x") || body.starts_with("0X")) {
    return {body.substr(2), hexadecimal, 16};
  }
  if (body.starts_with("0b") || body.starts_with("0B")) {
    return {body.substr(2), "01", 2};
  }
  if (body.starts_with("0")) {
    return {body, "01234567", 8};
  }
  return {body, "0123456789", 10};
}

// The text without its integer suffix: every suffix there is, u or U with or
// without a size before or after it, or a size alone, tried longest first.
std::string_view without_suffix(std::string_view text) {
  constexpr std::array<std::string_view, 7> sizes = {"", "l", "L", "ll", "LL", "z", "Z"};
  constexpr std::array<std::string_view, 3> signs = {"", "u", "U"};
  std::size_t longest = 0;
  for (const std::string_view size : sizes) {
    for (const std::string_view sign : signs) {
      for (const std::string& suffix :
           {std::string(size) + std::string(sign), std::string(sign) + std::string(size)}) {
        if (text.ends_with(suffix) && suffix.size() > longest) {
          longest = suffix.size();
        }
      }
    }
  }
  return text.substr(0, text.size() - longest);
}

OperandReading model_reading(std::string_view text, std::uint64_t largest) {
  constexpr OperandReading not_a_literal = {OperandStatus::not_a_literal, 0};
  const bool negative = text.starts_with('-');
  if (text.starts_with('-') || text.starts_with('+')) {
    text.remove_prefix(1);
  }
  const LiteralParts parts = parts_of(without_suffix(text));
  const std::string_view digits = parts.digits;
  if (digits.empty() || digits.front() == '\'' || digits.back() == '\'' ||
      digits.find("''") != std::string_view::npos ||
      digits.find_first_not_of(std::string(parts.allowed) + "'") != std::string_view::npos) {
    return not_a_literal;
  }
  std::string plain(digits);
  std::erase(plain, '\'');
  errno = 0;
  const unsigned long long magnitude = std::strtoull(plain.c_str(), nullptr, parts.base);
  if (errno == ERANGE || magnitude > largest) {
    return {OperandStatus::out_of_range, 0};
  }
  return {OperandStatus::ok, negative && magnitude != 0 ? largest - magnitude + 1U : magnitude};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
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
