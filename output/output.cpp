#include "output.hpp"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// errno of the first write that failed, 0 while none has: later calls (a
// read error, or a later write that fails otherwise) overwrite errno before
// the program ends.
int first_write_error = 0;

// Keeps errno, unless an earlier failure was kept or the C library left it 0.
void keep_write_error() {
  if (first_write_error == 0) {
    first_write_error = errno;
  }
}

}  // namespace

void start_output() {
  // The buffer is the program's own, so that its size is known and the same
  // everywhere; the C library would size its own to the device, 1024 bytes
  // for a terminal. Most texts fit in it whole and reach the system at the
  // closing flush; longer ones reach it from inside write_formatted,
  // write_char and write_text, which keep the reason of a failure there.
  static std::array<char, 8192> buffer;
  std::setvbuf(stdout, buffer.data(), _IOFBF, buffer.size());
}

int write_formatted(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  errno = 0;
  const int written = std::vprintf(format, arguments);
  va_end(arguments);
  if (written < 0) {
    keep_write_error();
  }
  return written;
}

void write_char(char c) {
  errno = 0;
  if (std::putchar(static_cast<unsigned char>(c)) == EOF) {
    keep_write_error();
  }
}

void write_text(const char* text, std::size_t length) {
  errno = 0;
  if (std::fwrite(text, 1, length, stdout) != length) {
    keep_write_error();
  }
}

void flush_output() {
  errno = 0;
  if (std::fflush(stdout) != 0) {
    keep_write_error();
  }
}

void write_message(const char* format, ...) {
  flush_output();
  std::va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
}

int finish_output(const char* program) {
  // The error flag remembers a failed implicit flush whose buffer the C
  // library then dropped, which the closing flush would not see. Closing, not
  // just flushing, also catches an error that the system reports only then.
  const bool flagged = std::ferror(stdout) != 0;
  errno = 0;
  const bool close_failed = std::fclose(stdout) != 0;
  if (close_failed) {
    keep_write_error();
  }
  if (!flagged && !close_failed && first_write_error == 0) {
    return EXIT_SUCCESS;
  }
  if (first_write_error != 0) {
    std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(first_write_error));
  } else {
    std::fprintf(stderr, "%s: write error\n", program);
  }
  return EXIT_FAILURE;
}
