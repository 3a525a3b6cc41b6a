#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "bit_pattern.hpp"

// An option of one program's own, beside the options that several share.
struct ProgramOption {
  // The long option, without its "--".
  const char* name;
  // The name of its argument in the help (--seed=N: "N"), or nullptr when it
  // takes none.
  const char* argument;
  // What it does, in whole lines, written from the help's second column.
  const char* help;
};

inline constexpr std::size_t most_program_options = 6;

// What one program takes on its command line, and what --help says of it
// apart from the lines that all share.
struct ProgramHelp {
  // The program's name, as its messages begin.
  const char* name;
  // What follows the name in the usage line.
  const char* synopsis = "[OPTION]";
  // What it shows, in whole lines.
  const char* description;
  // Further whole lines, after the options.
  const char* details = "";
  // What exit statuses 0 and 1 mean.
  const char* success = "if all output was written";
  const char* failure = "if standard output could not be written";
  // Its own options, at most most_program_options of them.
  std::span<const ProgramOption> options = {};
  // Whether it takes --width, --hex, --octal and --signed.
  bool takes_bit_views = false;
  // How many operands it takes when it is given any; with none, a program
  // shows its built-in demonstration.
  std::size_t least_operands = 0;
  std::size_t most_operands = 0;
  // Whether a minus sign before what strtod reads as an infinity or a NaN
  // (-inf, -Infinity, -nan, -nan(123)) makes an operand, as one before a digit
  // does.
  bool takes_floating_operands = false;
};

// CommandLine::status when the program is to run.
inline constexpr int run_program = -1;

struct CommandLine {
  // run_program, or else the exit status to end with at once: 0 after --help
  // or --version, 1 when that text could not be written, 2 after a usage
  // error.
  int status = run_program;
  BitView view;
  // The operands in the order given, options and "--" left out.
  std::span<char* const> operands;
  // For each of the program's own options, in the order of its table: nullptr
  // when it was not given, else its argument, or "" for an option that takes
  // none. Where one is given twice, the last counts.
  std::array<const char*, most_program_options> given = {};
};

// Every program calls this first: it buffers standard output (start_output)
// before anything is written, then reads the command line with getopt_long.
// Options may stand before, between and after operands, and a unique
// abbreviation names an option, as in GNU programs; an argument made of a
// minus sign and a digit is an operand (a negative number), as is -inf or
// -nan where the program takes floating operands, and "--" ends the options. --help and --version
// write their text to standard output. A wrong option, a wrong width or a wrong number of operands
// is a usage error: a line on standard error that says what is wrong, then a pointer to --help. The
// operands are gathered at the front of argv.
CommandLine handle_command_line(int argc, char** argv, const ProgramHelp& help);

// The operand's value, read as an integer literal (read_operand) of at most
// largest; else nothing, after a line on standard error that quotes it.
std::optional<WideWord> operand_value(const char* program, const char* operand, WideWord largest);

// The numbers that a signed operand may take, and why each end bounds them
// (nullptr for no reason but the range).
struct OperandRange {
  std::int64_t least;
  std::int64_t largest;  // at least 0
  const char* below_reason = nullptr;
  const char* above_reason = nullptr;
};

// The operand's value, read as a signed integer literal (read_signed_operand)
// within the range; else nothing, after a line on standard error that quotes
// it and, where it is out of range, names the range and then the reason of
// the end that it passes, however far.
std::optional<std::int64_t> ranged_operand_value(const char* program, const char* operand,
                                                 const OperandRange& range);

// Writes the usage error's closing pointer to --help and returns its exit
// status, 2.
int usage_error(const char* program);
