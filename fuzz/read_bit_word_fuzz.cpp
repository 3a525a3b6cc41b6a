// Feeds any bytes to read_bit_word and checks it against a small model of the
// reading rules, written here without the reader's arithmetic: digits are
// compared as text against the largest value, and a minus sign is applied in
// 64-bit arithmetic.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "read_bit_word.hpp"

namespace {

struct ModelReading {
  ReadStatus status;
  BitWord value;
  std::size_t consumed;  // bytes that the read takes from the input
};

ModelReading model_reading(std::string_view input) {
  constexpr std::string_view white_space = " \t\n\v\f\r";
  constexpr std::string_view digit_characters = "0123456789";
  constexpr std::string_view largest = "4294967295";

  std::size_t at = input.find_first_not_of(white_space);
  if (at == std::string_view::npos) {
    return {ReadStatus::no_number, 0, input.size()};
  }
  const bool negative = input[at] == '-';
  if (input[at] == '+' || input[at] == '-') {
    ++at;
  }
  const std::size_t digits_end =
      std::min(input.find_first_not_of(digit_characters, at), input.size());
  std::string_view digits = input.substr(at, digits_end - at);
  if (digits.empty()) {
    return {ReadStatus::no_number, 0, at};
  }
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
  if (digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest)) {
    return {ReadStatus::out_of_range, 0, digits_end};
  }
  const std::uint64_t magnitude = std::stoull(std::string(digits));
  const std::uint64_t word = negative ? (std::uint64_t{1} << 32U) - magnitude : magnitude;
  return {ReadStatus::ok, static_cast<BitWord>(word & 0xFFFFFFFFU), digits_end};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes(data, data + size);
  const std::string_view input(bytes.data(), bytes.size());
  const ModelReading expected = model_reading(input);

  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "r");
  if (stream == nullptr) {
    std::abort();
  }
  const BitWordReading reading = read_bit_word(stream);
  std::string unread;
  for (int c = std::getc(stream); c != EOF; c = std::getc(stream)) {
    unread.push_back(static_cast<char>(c));
  }
  std::fclose(stream);

  const bool value_agrees = reading.status != ReadStatus::ok || reading.value == expected.value;
  if (reading.status != expected.status || !value_agrees ||
      unread != input.substr(expected.consumed)) {
    std::abort();
  }
  return 0;
}
