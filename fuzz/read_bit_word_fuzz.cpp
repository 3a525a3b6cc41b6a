// Feeds any bytes to read_bit_word, at the widths of 8, 32 and 64 bits, and
// checks it against a small model of the reading rules, written here without
// the reader's arithmetic: digits are compared as text against the largest
// value, and a minus sign is applied as 2^width less the magnitude.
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
  WideWord value;
  std::size_t consumed;  // bytes that the read takes from the input
};

ModelReading model_reading(std::string_view input, WideWord largest_value) {
  constexpr std::string_view white_space = " \t\n\v\f\r";
  constexpr std::string_view digit_characters = "0123456789";
  const std::string largest = std::to_string(largest_value);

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
  const WideWord magnitude = std::stoull(std::string(digits));
  // 2^width - magnitude, which is largest - magnitude + 1, and 0 for -0.
  const WideWord word = negative && magnitude != 0 ? largest_value - magnitude + 1U : magnitude;
  return {ReadStatus::ok, word, digits_end};
}

// A stream that reads the bytes: POSIX's fmemopen, which keeps the fuzzer
// fast; Windows has none, and there a temporary file (opened in binary mode,
// so that it reads every byte as it is) holds them.
std::FILE* stream_reading(std::vector<char>& bytes) {
#if defined(_WIN32)
  std::FILE* stream = std::tmpfile();
  if (stream != nullptr) {
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::rewind(stream);
  }
  return stream;
#else
  return fmemopen(bytes.data(), bytes.size(), "r");
#endif
}

// Whether the reader agrees with the model on the input at one width.
bool agrees(std::vector<char>& bytes, WideWord largest) {
  const std::string_view input(bytes.data(), bytes.size());
  const ModelReading expected = model_reading(input, largest);

  std::FILE* stream = stream_reading(bytes);
  if (stream == nullptr) {
    std::abort();
  }
  const BitWordReading reading = read_bit_word(stream, largest);
  std::string unread;
  for (int c = std::getc(stream); c != EOF; c = std::getc(stream)) {
    unread.push_back(static_cast<char>(c));
  }
  std::fclose(stream);

  const bool value_agrees = reading.status != ReadStatus::ok || reading.value == expected.value;
  return reading.status == expected.status && value_agrees &&
         unread == input.substr(expected.consumed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes(data, data + size);
  for (const WideWord largest : {WideWord{255}, WideWord{4294967295U}, ~WideWord{0}}) {
    if (!agrees(bytes, largest)) {
      std::abort();
    }
  }
  return 0;
}
