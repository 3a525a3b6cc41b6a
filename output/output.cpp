#include "output.hpp"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// errno of the first flush that failed, 0 while none has: later calls (a read
// error, say) overwrite errno before the program ends.
int first_write_error = 0;

void keep_write_error() {
  if (first_write_error == 0) {
    first_write_error = errno;
  }
}

}  // namespace

void start_output() {
  // The buffer is the program's own, so that its size is known: every text
  // but a long run of showbits operands fits in it whole, and reaches the
  // system at the closing flush. The C library would size its own to the
  // device, 1024 bytes for a terminal, and it may drop what a long write
  // inside printf failed to flush, so that the closing flush has nothing
  // left to fail on and the reason is lost.
  static std::array<char, 8192> buffer;
  std::setvbuf(stdout, buffer.data(), _IOFBF, buffer.size());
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
