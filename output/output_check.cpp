#include "output_check.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int finish_output(const char* program) {
  // The error flag catches a failure of an earlier implicit flush too, which
  // this flush, finding the buffer empty, would not see.
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
    return EXIT_SUCCESS;
  }
  // errno holds the reason of the last failed write; should it hold none,
  // EIO is the nearest honest name for the failure.
  const int reason = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(reason));
  return EXIT_FAILURE;
}
