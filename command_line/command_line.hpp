#pragma once

// What --help says of one program, apart from the lines that all share.
struct ProgramHelp {
  // The program's name, as its messages begin.
  const char* name;
  // What it shows, in whole lines.
  const char* description;
  // Further whole lines, after the options.
  const char* details = "";
  // What exit statuses 0 and 1 mean.
  const char* success = "if all output was written";
  const char* failure = "if standard output could not be written";
};

// handle_command_line returns this when the program is to run as usual: with
// no arguments, or "--" alone.
inline constexpr int run_program = -1;

// Every program calls this first: it buffers standard output (start_output)
// before anything is written, then reads the command line with getopt_long. --help and --version
// write their text to standard output; anything else is a usage error: a line on standard error
// that says what is wrong, then a pointer to --help. Returns run_program, or else the exit status
// to end with at once: 0 after --help or --version, 1 when that text could not be written, 2 after
// a usage error.
int handle_command_line(int argc, char** argv, const ProgramHelp& help);
