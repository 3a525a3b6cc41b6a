#include "command_line.hpp"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "operand.hpp"
#include "output.hpp"

namespace {

// Long options only; their values lie outside the characters, so that
// getopt_long never confuses them with a short option. The bit views' values
// follow one another in the order of their table below.
enum : int {
  help_option = 256,
  version_option,
  width_option,
  hexadecimal_option,
  octal_option,
  signed_option,
  first_program_option,
};

// One table holds each shared option and its help, so that the help cannot
// drift from what is parsed.
constexpr std::array<ProgramOption, 4> bit_view_options = {{
    {"width", "N", "use words of N bits: 8, 16, 32 (the default) or 64\n"},
    {"hex", nullptr, "add the value in hexadecimal: 0x and N/4 digits\n"},
    {"octal", nullptr, "add the value in octal: 0 and its octal digits (0 for zero)\n"},
    {"signed", nullptr, "add the value read as a signed (two's complement) number\n"},
}};
constexpr ProgramOption help_option_entry = {"help", nullptr, "display this help and exit\n"};
constexpr ProgramOption version_option_entry = {"version", nullptr,
                                                "output version information and exit\n"};

// getopt_long's table for one program: its own options, the bit views where
// it takes them, --help and --version, then the zero entry that ends it.
using OptionTable = std::array<option, most_program_options + bit_view_options.size() + 3>;

OptionTable option_table(const ProgramHelp& help) {
  // Indexing unchecked, as nothing here may throw (which would bring in the
  // C++ runtime): a program's table has room for every entry by construction.
  assert(help.options.size() <= most_program_options);
  OptionTable table{};
  std::size_t filled = 0;
  const auto add = [&table, &filled](const ProgramOption& entry, int value) {
    table[filled] = {entry.name, entry.argument != nullptr ? required_argument : no_argument,
                     nullptr, value};
    ++filled;
  };
  for (std::size_t i = 0; i < help.options.size(); ++i) {
    add(help.options[i], first_program_option + static_cast<int>(i));
  }
  if (help.takes_bit_views) {
    for (std::size_t i = 0; i < bit_view_options.size(); ++i) {
      add(bit_view_options[i], width_option + static_cast<int>(i));
    }
  }
  add(help_option_entry, help_option);
  add(version_option_entry, version_option);
  return table;
}

// One line of the options in --help: the option, then its help from the
// column that every option's help starts in. An option too long to leave two
// blanks before that column has its help start on the next line, so that the
// column stays the same for all.
void write_option_help(const ProgramOption& entry) {
  constexpr int help_column = 17;
  int written = write_formatted("      --%s", entry.name);
  if (entry.argument != nullptr) {
    written += write_formatted("=%s", entry.argument);
  }
  if (written + 2 > help_column) {
    write_char('\n');
    written = 0;
  }
  write_formatted("%*s%s", help_column - written, "", entry.help);
}

int write_help(const ProgramHelp& help) {
  write_formatted("Usage: %s %s\n%s\n", help.name, help.synopsis, help.description);
  for (const ProgramOption& entry : help.options) {
    write_option_help(entry);
  }
  if (help.takes_bit_views) {
    for (const ProgramOption& entry : bit_view_options) {
      write_option_help(entry);
    }
  }
  write_option_help(help_option_entry);
  write_option_help(version_option_entry);
  if (help.takes_bit_views) {
    write_formatted(
        "\nThe bit lines of a block line up (the numbers of one run of showbits, the\n"
        "operands and result of one operation, a value and its shifts): each number is\n"
        "right-aligned to the widest, in at least 7 columns (5 at 64 bits), and so are\n"
        "the --octal and --signed columns. Lines fit 80 columns at 8 and 16 bits, and\n"
        "at 32 bits but with --hex, --octal and --signed together (up to 84). A line of\n"
        "64 bits is 75 columns and its number: 80 up to 99999, up to 158 with columns.\n");
  }
  if (help.details[0] != '\0') {
    write_formatted("\n%s", help.details);
  }
  write_formatted("\nExit status:\n 0  %s,\n 1  %s,\n 2  if the command line is wrong.\n",
                  help.success, help.failure);
  return finish_output(help.name);
}

int write_version(const char* program) {
  write_formatted("%s (bitcraft) %s\n", program, BITCRAFT_VERSION);
  write_formatted("Copyright (C) 2026 The bitcraft developers\n");
  write_formatted("License: MIT <https://opensource.org/licenses/MIT>\n");
  write_formatted("This is free software: you are free to change and redistribute it.\n");
  write_formatted("There is NO WARRANTY, to the extent permitted by law.\n");
  return finish_output(program);
}

// Sets the width when the text names one that the programs take.
bool set_width(BitView& view, const char* text) {
  struct NamedWidth {
    const char* text;
    unsigned width;
  };
  constexpr std::array<NamedWidth, 4> widths = {{{"8", 8}, {"16", 16}, {"32", 32}, {"64", 64}}};
  for (const NamedWidth& named : widths) {
    if (std::strcmp(text, named.text) == 0) {
      view.width = named.width;
      return true;
    }
  }
  return false;
}

// Whether the text begins with the word (in lower case), in any case; if so,
// the text is left after it.
bool skip_word(std::string_view& text, std::string_view word) {
  if (text.size() < word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) {
      return false;
    }
  }
  text.remove_prefix(word.size());
  return true;
}

// Whether the text is what strtod reads whole as an infinity or a NaN: inf,
// infinity, nan, or nan(...) with letters, digits and _ between the
// parentheses, in any case.
bool names_infinity_or_nan(std::string_view text) {
  if (skip_word(text, "inf")) {
    return text.empty() || (skip_word(text, "inity") && text.empty());
  }
  if (!skip_word(text, "nan")) {
    return false;
  }
  if (text.empty()) {
    return true;
  }
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
    return false;
  }
  const std::string_view inside = text.substr(1, text.size() - 2);
  return std::all_of(inside.begin(), inside.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  });
}

// An operand, not an option: anything that does not begin with a minus sign,
// a minus sign alone (standard input, to many programs), and a negative
// number such as -1 or -0x10, as seq and printf take it; for a program that
// takes floating operands, -inf and -nan too.
bool is_operand(const char* argument, const ProgramHelp& help) {
  return argument[0] != '-' || argument[1] == '\0' || argument[1] == '.' ||
         (argument[1] >= '0' && argument[1] <= '9') ||
         (help.takes_floating_operands && names_infinity_or_nan(argument + 1));
}

// A command line that ends the program at once with the status.
CommandLine ended_with(int status) {
  return {.status = status, .view = {}, .operands = {}, .given = {}};
}

}  // namespace

int usage_error(const char* program) {
  write_message("Try '%s --help' for more information.\n", program);
  return 2;
}

CommandLine handle_command_line(int argc, char** argv, const ProgramHelp& help) {
  start_output();
  CommandLine result;
  if (argc <= 1) {
    return result;
  }
  // getopt_long names argv[0] in its messages about options: let that be the
  // program's name, not the path it was started by. Leaving its messages to it
  // (rather than setting opterr and reading optopt) keeps two of its variables
  // out of the program, whose start would otherwise look each one up.
  argv[0] = const_cast<char*>(help.name);
#if defined(_WIN32)
  // mingw-w64's getopt_long names the C runtime's own array of the arguments,
  // __argv, of which main was given a copy: the name goes there too.
  __argv[0] = argv[0];
#endif
  const OptionTable options = option_table(help);

  // Each argument is looked at here first: operands are gathered at the front
  // of argv, behind the name, and getopt_long sees only options. Its "+" keeps
  // it from reordering argv itself, which would take -1 for an option.
  std::size_t operand_count = 0;
  bool options_ended = false;
  while (optind < argc) {
    char* const argument = argv[optind];
    if (!options_ended && std::strcmp(argument, "--") == 0) {
      options_ended = true;
      ++optind;
      continue;
    }
    if (options_ended || is_operand(argument, help)) {
      ++operand_count;
      argv[operand_count] = argument;
      ++optind;
      continue;
    }
    const int given = getopt_long(argc, argv, "+", options.data(), nullptr);
    if (given >= first_program_option) {
      // An option that takes no argument is given as "".
      result.given[static_cast<std::size_t>(given - first_program_option)] =
          optarg != nullptr ? optarg : "";
      continue;
    }
    switch (given) {
      case help_option:
        return ended_with(write_help(help));
      case version_option:
        return ended_with(write_version(help.name));
      case width_option:
        if (!set_width(result.view, optarg)) {
          write_message("%s: invalid width '%s': it must be 8, 16, 32 or 64\n", help.name, optarg);
          return ended_with(usage_error(help.name));
        }
        break;
      case hexadecimal_option:
        result.view.hexadecimal = true;
        break;
      case octal_option:
        result.view.octal = true;
        break;
      case signed_option:
        result.view.two_complement = true;
        break;
      default:  // getopt_long has told what is wrong
        return ended_with(usage_error(help.name));
    }
  }

  result.operands = std::span<char* const>(argv + 1, operand_count);
  if (operand_count > help.most_operands) {
    write_message("%s: extra operand '%s'\n", help.name, result.operands[help.most_operands]);
    return ended_with(usage_error(help.name));
  }
  if (operand_count != 0 && operand_count < help.least_operands) {
    write_message("%s: missing operand after '%s'\n", help.name, result.operands.back());
    return ended_with(usage_error(help.name));
  }
  return result;
}

namespace {

// Says why an operand was refused; a range's message ends with the reason
// that bounds it, where one is given.
void refuse_operand(const char* program, const char* operand, OperandStatus status, long long least,
                    unsigned long long largest, const char* reason = nullptr) {
  if (status == OperandStatus::not_a_literal) {
    write_message("%s: '%s' is not an integer literal\n", program, operand);
  } else if (reason == nullptr) {
    write_message("%s: '%s' is out of range (%lld to %llu)\n", program, operand, least, largest);
  } else {
    write_message("%s: '%s' is out of range (%lld to %llu): %s\n", program, operand, least, largest,
                  reason);
  }
}

}  // namespace

std::optional<WideWord> operand_value(const char* program, const char* operand, WideWord largest) {
  const OperandReading reading = read_operand(operand, largest);
  if (reading.status == OperandStatus::ok) {
    return reading.value;
  }
  refuse_operand(program, operand, reading.status, 0, largest);
  return std::nullopt;
}

std::optional<std::int64_t> ranged_operand_value(const char* program, const char* operand,
                                                 const OperandRange& range) {
  // Read as a 64-bit signed number, so that every number outside the range
  // meets the check below, and the message names the range allowed, not the
  // reading's.
  const SignedOperandReading reading =
      read_signed_operand(operand, std::numeric_limits<std::int64_t>::max());
  if (reading.status == OperandStatus::ok && reading.value >= range.least &&
      reading.value <= range.largest) {
    return reading.value;
  }
  if (reading.status == OperandStatus::not_a_literal) {
    refuse_operand(program, operand, reading.status, 0, 0);
    return std::nullopt;
  }
  // Beyond 64 bits, the sign tells which end was passed.
  const bool below =
      reading.status == OperandStatus::ok ? reading.value < range.least : operand[0] == '-';
  refuse_operand(program, operand, OperandStatus::out_of_range, range.least,
                 static_cast<unsigned long long>(range.largest),
                 below ? range.below_reason : range.above_reason);
  return std::nullopt;
}
