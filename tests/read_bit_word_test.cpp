#include "read_bit_word.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace {

struct ReadCase {
  std::string_view input;
  ReadStatus status;
  WideWord value;
  std::string_view unread;  // what the stream still holds after the read
  WideWord largest = 4294967295U;
};

// Names the case by its input, control characters escaped.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.input)) << " up to " << c.largest;
}

std::string rest_of(std::FILE* stream) {
  std::string rest;
  for (int c = std::getc(stream); c != EOF; c = std::getc(stream)) {
    rest.push_back(static_cast<char>(c));
  }
  return rest;
}

// A stream that holds the text. A temporary file is ISO C and reads alike
// everywhere; POSIX's fmemopen treats empty input differently on some C
// libraries.
std::FILE* stream_holding(std::string_view text) {
  std::FILE* stream = std::tmpfile();
  if (stream != nullptr) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
  }
  return stream;
}

class ReadBitWord : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadBitWord, ReadsTheNumberAndLeavesTheRestUnread) {
  const ReadCase& c = GetParam();
  std::FILE* stream = stream_holding(c.input);
  ASSERT_NE(stream, nullptr);

  const BitWordReading reading = read_bit_word(stream, c.largest);
  EXPECT_EQ(reading.status, c.status);
  if (c.status == ReadStatus::ok) {
    EXPECT_EQ(reading.value, c.value);
  }
  EXPECT_EQ(rest_of(stream), c.unread);
  std::fclose(stream);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBitWord,
    testing::Values(
        ReadCase{"42\nmore", ReadStatus::ok, 42, "\nmore"},
        ReadCase{"12abc", ReadStatus::ok, 12, "abc"}, ReadCase{"0x1F", ReadStatus::ok, 0, "x1F"},
        ReadCase{" \t\n\n+7 8", ReadStatus::ok, 7, " 8"},
        ReadCase{"\v\f\r9", ReadStatus::ok, 9, ""}, ReadCase{"-1", ReadStatus::ok, 4294967295U, ""},
        ReadCase{"-4294967295", ReadStatus::ok, 1, ""},
        ReadCase{"00000000004294967295-", ReadStatus::ok, 4294967295U, "-"},
        ReadCase{"4294967296 5", ReadStatus::out_of_range, 0, " 5"},
        ReadCase{"-4294967296", ReadStatus::out_of_range, 0, ""},
        ReadCase{"99999999999999999999999999x", ReadStatus::out_of_range, 0, "x"},
        ReadCase{"", ReadStatus::no_number, 0, ""}, ReadCase{"  \n", ReadStatus::no_number, 0, ""},
        ReadCase{"x5", ReadStatus::no_number, 0, "x5"},
        ReadCase{"- 5", ReadStatus::no_number, 0, " 5"},
        ReadCase{"+-5", ReadStatus::no_number, 0, "-5"}));

constexpr WideWord largest_8_bits = 255;
constexpr WideWord largest_64_bits = 18446744073709551615U;

INSTANTIATE_TEST_SUITE_P(
    OtherWidths, ReadBitWord,
    testing::Values(
        ReadCase{"255", ReadStatus::ok, 255, "", largest_8_bits},
        ReadCase{"256", ReadStatus::out_of_range, 0, "", largest_8_bits},
        ReadCase{"-1", ReadStatus::ok, 255, "", largest_8_bits},
        ReadCase{"-255", ReadStatus::ok, 1, "", largest_8_bits},
        ReadCase{"18446744073709551615 ", ReadStatus::ok, largest_64_bits, " ", largest_64_bits},
        ReadCase{"18446744073709551616", ReadStatus::out_of_range, 0, "", largest_64_bits},
        // Past 2^64 too the accumulation must not wrap to a small value.
        ReadCase{"36893488147419103232", ReadStatus::out_of_range, 0, "", largest_64_bits},
        ReadCase{"-1", ReadStatus::ok, largest_64_bits, "", largest_64_bits},
        ReadCase{"-18446744073709551615", ReadStatus::ok, 1, "", largest_64_bits}));

// What a reading of the byte followed by "42" gives: only the six white-space
// characters of the C locale are skipped, and every other byte either belongs
// to the number (a sign, a digit) or leaves no number at all.
BitWordReading expected_after(char first) {
  constexpr std::string_view white_space = " \t\n\v\f\r";
  if (white_space.find(first) != std::string_view::npos || first == '+') {
    return {ReadStatus::ok, 42};
  }
  if (first == '-') {
    return {ReadStatus::ok, 4294967295U - 41U};
  }
  if (first >= '0' && first <= '9') {
    return {ReadStatus::ok, static_cast<WideWord>(first - '0') * 100U + 42U};
  }
  return {ReadStatus::no_number, 0};
}

TEST(ReadBitWordAfterOneByte, SkipsOnlyTheCLocaleWhiteSpace) {
  for (int byte = 0; byte <= 255; ++byte) {
    const char first = static_cast<char>(byte);
    SCOPED_TRACE(byte);
    std::FILE* stream = stream_holding(std::string{first} + "42");
    ASSERT_NE(stream, nullptr);
    const BitWordReading reading = read_bit_word(stream);
    std::fclose(stream);
    const BitWordReading expected = expected_after(first);
    EXPECT_EQ(reading.status, expected.status);
    EXPECT_EQ(reading.value, expected.value);
  }
}

#if defined(__GLIBC__)

// A stream that yields its text and then fails, as a disk or a terminal that
// goes away would: an in-memory stream never fails, so the reader's checks
// after the digits need this one.
struct FailingSource {
  std::string_view text;
  std::size_t at = 0;
};

ssize_t read_then_fail(void* cookie, char* buffer, std::size_t size) {
  auto* source = static_cast<FailingSource*>(cookie);
  if (source->at == source->text.size()) {
    errno = EIO;
    return -1;
  }
  const std::size_t count = std::min(size, source->text.size() - source->at);
  std::memcpy(buffer, source->text.data() + source->at, count);
  source->at += count;
  return static_cast<ssize_t>(count);
}

TEST(ReadBitWordFromAFailingStream, IsAReadErrorWhereverTheFailureComes) {
  for (const std::string_view text : {"", "  \n", "+", "42", "-42", "99999999999"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    FailingSource source{text};
    std::FILE* stream =
        fopencookie(&source, "r",
                    {.read = read_then_fail, .write = nullptr, .seek = nullptr, .close = nullptr});
    ASSERT_NE(stream, nullptr);
    errno = 0;
    EXPECT_EQ(read_bit_word(stream).status, ReadStatus::read_error);
    EXPECT_EQ(errno, EIO) << "the reason must survive for the message";
    std::fclose(stream);
  }
}

#else

TEST(ReadBitWordFromAFailingStream, IsAReadErrorWhereverTheFailureComes) {
  GTEST_SKIP() << "needs fopencookie (glibc) to make a stream that fails on demand";
}

#endif

}  // namespace
