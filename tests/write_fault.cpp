// Runs a program with the k-th write(2) to its standard output made to fail,
// and, if asked, every later one too, so that the tests can see what the
// program reports. The C library's stdio calls write(2) from inside itself,
// where no preloaded library can step in; this traces the program's system
// calls instead (ptrace) and makes the chosen ones fail without running them.
//
// Usage: write_fault COUNT_FILE K ERRNO LATER_ERRNO PROGRAM [ARGUMENT]...
//
// The K-th write or writev to descriptor 1 fails with ERRNO; every later one
// fails with LATER_ERRNO, or runs as usual where LATER_ERRNO is 0. K = 0
// makes none fail. At the end, COUNT_FILE holds the number of writes to
// descriptor 1 that the program tried, then one line for each with what it
// returned (the bytes written, or -errno), and write_fault exits as the
// program did (128 + the signal's number if a signal ended it). It exits 77, after a
// line on standard error, where it cannot trace: on another architecture
// than x86_64, or where the system forbids ptrace.
#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(__linux__) && defined(__x86_64__)
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

namespace {

constexpr int cannot_trace = 77;

#if defined(__linux__) && defined(__x86_64__)

struct Faults {
  unsigned long k;
  int first;
  int later;
};

// The errno that the write numbered count is to fail with, or 0.
int fault_for(const Faults& faults, unsigned long count) {
  if (faults.k == 0 || count < faults.k) {
    return 0;
  }
  return count == faults.k ? faults.first : faults.later;
}

[[noreturn]] void run_traced(char** program) {
  if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
    std::fprintf(stderr, "write_fault: cannot trace the program: %s\n", std::strerror(errno));
    _exit(cannot_trace);
  }
  // Stopped here until the tracer has set its options.
  std::raise(SIGSTOP);
  execv(program[0], program);
  std::fprintf(stderr, "write_fault: cannot run %s: %s\n", program[0], std::strerror(errno));
  _exit(127);
}

// What the tracer knows of the program between two of its stops.
struct TraceState {
  bool inside_call = false;
  bool writing = false;            // the current call is a write to descriptor 1
  int injected = 0;                // the errno that the current call is to return
  std::vector<long long> results;  // of each write to descriptor 1
};

// At a call's entry, counts a write to descriptor 1 and, where it is to
// fail, turns it into no call at all; at the call's exit, makes that one
// return the errno chosen.
void at_system_call(pid_t child, const Faults& faults, TraceState& state) {
  user_regs_struct registers{};
  ptrace(PTRACE_GETREGS, child, nullptr, &registers);
  if (!state.inside_call) {
    state.inside_call = true;
    const bool is_write = registers.orig_rax == SYS_write || registers.orig_rax == SYS_writev;
    state.writing = is_write && registers.rdi == 1;
    if (state.writing) {
      state.injected = fault_for(faults, state.results.size() + 1);
      if (state.injected != 0) {
        registers.orig_rax = ~0ULL;  // no such call: the kernel skips it
        ptrace(PTRACE_SETREGS, child, nullptr, &registers);
      }
    }
    return;
  }
  state.inside_call = false;
  if (state.injected != 0) {
    registers.rax = 0ULL - static_cast<unsigned long long>(state.injected);
    ptrace(PTRACE_SETREGS, child, nullptr, &registers);
    state.injected = 0;
  }
  if (state.writing) {
    state.results.push_back(static_cast<long long>(registers.rax));
  }
}

// Follows the program from its first stop to its end; returns its exit
// status and keeps the result of each write to descriptor 1.
int trace(pid_t child, const Faults& faults, TraceState& state) {
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : cannot_trace;
  }
  const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;
  if (ptrace(PTRACE_SETOPTIONS, child, nullptr, options) != 0) {
    std::fprintf(stderr, "write_fault: cannot trace the program: %s\n", std::strerror(errno));
    return cannot_trace;
  }
  int pending_signal = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, pending_signal) != 0 ||
        waitpid(child, &status, 0) != child) {
      std::perror("write_fault: tracing");
      return cannot_trace;
    }
    pending_signal = 0;
    if (WIFEXITED(status)) {
      return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
      return 128 + WTERMSIG(status);
    }
    const int stop = WSTOPSIG(status);
    if (stop == (SIGTRAP | 0x80)) {
      at_system_call(child, faults, state);
    } else if (stop != SIGTRAP) {
      // A signal for the program is passed on; the stop after exec is ours.
      pending_signal = stop;
    }
  }
}

int inject(const char* count_file, const Faults& faults, char** program) {
  const pid_t child = fork();
  if (child < 0) {
    std::perror("write_fault: fork");
    return cannot_trace;
  }
  if (child == 0) {
    run_traced(program);
  }
  TraceState state;
  const int status = trace(child, faults, state);
  const std::vector<long long>& writes = state.results;
  std::FILE* const count = std::fopen(count_file, "w");
  bool written = count != nullptr && std::fprintf(count, "%zu\n", writes.size()) >= 0;
  for (const long long result : writes) {
    written = written && std::fprintf(count, "%lld\n", result) >= 0;
  }
  if (count == nullptr || std::fclose(count) != 0 || !written) {
    std::fprintf(stderr, "write_fault: cannot write %s\n", count_file);
    return cannot_trace;
  }
  return status;
}

#endif

}  // namespace

int main(int argc, char** argv) {
  constexpr int first_program_argument = 5;
  if (argc <= first_program_argument) {
    std::fprintf(stderr,
                 "usage: write_fault COUNT_FILE K ERRNO LATER_ERRNO PROGRAM [ARGUMENT]...\n");
    return 2;
  }
#if defined(__linux__) && defined(__x86_64__)
  const Faults faults = {std::strtoul(argv[2], nullptr, 10),
                         static_cast<int>(std::strtol(argv[3], nullptr, 10)),
                         static_cast<int>(std::strtol(argv[4], nullptr, 10))};
  return inject(argv[1], faults, argv + first_program_argument);
#else
  std::fprintf(stderr,
               "write_fault: cannot trace %s: system calls are traced on x86_64 Linux only\n",
               argv[first_program_argument]);
  return cannot_trace;
#endif
}
