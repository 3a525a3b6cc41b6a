#include "output_check.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int finish_output(const char* program) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && std::ferror(stdout) == 0) {
    return EXIT_SUCCESS;
  }
  // A failure seen by an earlier implicit flush leaves no reason behind once
  // this flush succeeds; EIO is the nearest honest name for it.
  const int reason = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(reason));
  return EXIT_FAILURE;
}
