#include "command_line.hpp"

#include <getopt.h>

#include <array>
#include <cstdio>

#include "output.hpp"

namespace {

// Long options only; their values lie outside the characters, so that
// getopt_long never confuses them with a short option.
enum : int { help_option = 256, version_option };

constexpr std::array<option, 3> long_options = {{
    {"help", no_argument, nullptr, help_option},
    {"version", no_argument, nullptr, version_option},
    {nullptr, 0, nullptr, 0},  // the end of the table, as getopt_long wants it
}};

int write_help(const ProgramHelp& help) {
  std::printf("Usage: %s [OPTION]\n%s\n", help.name, help.description);
  std::printf("      --help     display this help and exit\n");
  std::printf("      --version  output version information and exit\n");
  if (help.details[0] != '\0') {
    std::printf("\n%s", help.details);
  }
  std::printf("\nExit status:\n 0  %s,\n 1  %s,\n 2  if the command line is wrong.\n", help.success,
              help.failure);
  return finish_output(help.name);
}

int write_version(const char* program) {
  std::printf("%s (bitcraft) %s\n", program, BITCRAFT_VERSION);
  std::printf("License: MIT <https://opensource.org/licenses/MIT>\n");
  return finish_output(program);
}

int usage_error(const char* program) {
  write_message("Try '%s --help' for more information.\n", program);
  return 2;
}

}  // namespace

int handle_command_line(int argc, char** argv, const ProgramHelp& help) {
  start_output();
  if (argc <= 1) {
    return run_program;
  }
  // getopt_long names argv[0] in its messages about options: let that be the
  // program's name, not the path it was started by. Leaving its messages to it
  // (rather than setting opterr and reading optopt) keeps two of its variables
  // out of the program, whose start would otherwise look each one up.
  argv[0] = const_cast<char*>(help.name);
  for (;;) {
    switch (getopt_long(argc, argv, "", long_options.data(), nullptr)) {
      case -1:
        if (optind < argc) {
          write_message("%s: extra operand '%s'\n", help.name, argv[optind]);
          return usage_error(help.name);
        }
        return run_program;
      case help_option:
        return write_help(help);
      case version_option:
        return write_version(help.name);
      default:  // getopt_long has told what is wrong
        return usage_error(help.name);
    }
  }
}
