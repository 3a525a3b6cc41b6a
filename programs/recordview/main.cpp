#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "command_line.hpp"
#include "declaration.hpp"
#include "layout_table.hpp"
#include "machines.hpp"
#include "output.hpp"
#include "record_layout.hpp"
#include "reorder.hpp"

namespace {

// The program's own options, in the order of their table.
enum : std::size_t { reorder_option, target_option, types_option };

constexpr std::array<ProgramOption, 3> recordview_options = {{
    {"reorder", nullptr,
     "after the table, an order of the members that is nowhere\n"
     "                 larger and smaller where it can be, and its table\n"},
    {"target", "NAME",
     "show machine NAME's layout alone: a line for each member\n"
     "                 and each hole, with its offset and size\n"},
    {"types", nullptr,
     "show the fundamental types' sizes and alignments, plain\n"
     "                 char's signedness and the data model, not a record\n"},
}};

constexpr std::string_view demonstration = "struct Padded { char c; double d; short s; };";

// The declaration and all that is made from it, too large for the stack of
// the WebAssembly build (64 KiB).
struct Views {
  Declaration declaration;
  Rows rows;
  Layouts layouts;
};

// In static storage, all zero bytes (as every default of their types is):
// nothing is written into the executable's data for them, or copied in at
// start, and the system maps only the pages that are used.
Views declared_views;
Views reordered_views;

// The ten names, "x86-64, i386, ... windows or wasm32", for the error of an
// unknown one.
std::array<char, 128> machine_list() {
  std::array<char, 128> list{};
  std::size_t length = 0;
  for (std::size_t m = 0; m < machine_count; ++m) {
    const std::string_view separator = m == 0 ? "" : m + 1 == machine_count ? " or " : ", ";
    const std::string_view name = machine_names[m];
    for (const std::string_view piece : {separator, name}) {
      std::memcpy(list.data() + length, piece.data(), piece.size());
      length += piece.size();
    }
  }
  return list;
}

// Standard input, whole.
std::array<char, max_source + 1> input;

// The declaration on standard input; nothing after a message when it cannot
// be read or is too long.
std::optional<std::string_view> read_input() {
  std::size_t length = 0;
  errno = 0;
  while (length < input.size()) {
    const std::size_t got = std::fread(input.data() + length, 1, input.size() - length, stdin);
    length += got;
    if (got == 0) {
      break;
    }
  }
  if (std::ferror(stdin) != 0) {
    write_message("recordview: read error: %s\n", std::strerror(errno));
    return std::nullopt;
  }
  if (length > max_source) {
    write_message("recordview: standard input holds more than %zu bytes\n", max_source);
    return std::nullopt;
  }
  return std::string_view(input.data(), length);
}

// "recordview: line L, column C: 'TOKEN': REASON", the token's bytes that are
// no printable ASCII (a NUL from standard input among them), and its quote,
// written \xNN.
void write_declaration_error(const DeclarationError& error) {
  std::array<char, 4 * sizeof error.token + 1> token{};
  std::size_t length = 0;
  for (std::size_t i = 0; i < error.token_length; ++i) {
    const char c = error.token[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E || c == '\'') {
      constexpr std::string_view digits = "0123456789ABCDEF";
      token[length] = '\\';
      token[length + 1] = 'x';
      token[length + 2] = digits[byte >> 4U];
      token[length + 3] = digits[byte & 0xFU];
      length += 4;
    } else {
      token[length] = c;
      ++length;
    }
  }
  if (error.token_length == 0) {
    write_message("recordview: line %lu, column %lu: at the end of the declaration: %s\n",
                  static_cast<unsigned long>(error.position.line),
                  static_cast<unsigned long>(error.position.column), error.reason.data());
  } else {
    write_message("recordview: line %lu, column %lu: '%s': %s\n",
                  static_cast<unsigned long>(error.position.line),
                  static_cast<unsigned long>(error.position.column), token.data(),
                  error.reason.data());
  }
}

// Reads the declaration and lays it out; false after the error's message.
bool read_declaration(std::string_view source, Views& views) {
  std::optional<DeclarationError> error = parse_declaration(source, views.declaration);
  if (!error) {
    list_rows(views.declaration, views.rows);
    error = lay_out(views.declaration, views.layouts);
  }
  if (error) {
    write_declaration_error(*error);
    return false;
  }
  return true;
}

// The table, or with --target the one machine's lines.
void write_view(const Views& views, const std::optional<Machine>& target) {
  if (target) {
    write_machine_detail(views.declaration, views.rows,
                         views.layouts[static_cast<std::size_t>(*target)], *target, write_text);
  } else {
    write_record_table(views.declaration, views.rows, views.layouts, write_text);
  }
}

void write_reordered(const Views& declared, const std::optional<Machine>& target) {
  write_char('\n');
  Views& reordered = reordered_views;
  if (!reorder_members(declared.declaration, declared.layouts, reordered.declaration,
                       reordered.layouts)) {
    write_formatted(
        "Already as small as it gets: no order sorted by alignment is smaller anywhere.\n");
    return;
  }
  list_rows(reordered.declaration, reordered.rows);
  write_declaration_line(reordered.declaration, write_text);
  write_view(reordered, target);
}

}  // namespace

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "recordview",
      .synopsis = "[OPTION]... [DECLARATION]",
      .description =
          "Show a C++ struct's or union's layout on ten machines side by side, as their\n"
          "compilers lay it out: each member's offset (a bit-field's least significant\n"
          "bit, @N, counting from bit 0 of byte 0), then sizeof, alignof and padding.\n"
          "The machines: x86-64, i386, arm64, armhf, ppc64el, s390x, riscv64, mips64el\n"
          "(n64), windows (mingw-w64, Microsoft's bit-field rules) and wasm32.\n",
      .details =
          "DECLARATION is one definition, 'struct Name { char c; double d; };', or only\n"
          "its members, 'char c; double d;'; - reads it from standard input. With none:\n"
          "struct Padded { char c; double d; short s; };, 16 bytes on i386, which aligns\n"
          "a double in a record to 4, and 24 on the others.\n"
          "\n"
          "The lines of --target give each member's and each hole's offset and size,\n"
          "in address order; a bit-field's size is its bits and first bit, 3 bits @4.\n"
          "--reorder writes the order that saves the most bytes over the ten machines\n"
          "and is larger on none, of the members sorted by alignment, largest first;\n"
          "with --target, both layouts are that machine's lines. --types takes no\n"
          "DECLARATION, --target or --reorder.\n"
          "\n"
          "Examples:\n"
          "  recordview 'struct S { char c; long long l; short s; };'\n"
          "  recordview --target=windows 'char a : 4; int b : 4; int c;'\n"
          "  recordview --reorder 'char c; double d; short s;'\n"
          "  recordview --types\n",
      .success = "if all output was written",
      .failure = "if the declaration was refused or output could not be written",
      .options = recordview_options,
      .most_operands = 1,
  };
  const CommandLine command_line = handle_command_line(argc, argv, help);
  if (command_line.status != run_program) {
    return command_line.status;
  }
  const auto& given = command_line.given;
  const auto& operands = command_line.operands;
  if (given[types_option] != nullptr) {
    if (!operands.empty() || given[target_option] != nullptr || given[reorder_option] != nullptr) {
      write_message("recordview: --types takes no DECLARATION, --target or --reorder\n");
      return usage_error("recordview");
    }
    write_types_table(write_text);
    return finish_output("recordview");
  }
  std::optional<Machine> target;
  if (given[target_option] != nullptr) {
    Machine machine = Machine::x86_64;
    if (!machine_named(given[target_option], machine)) {
      write_message("recordview: unknown machine '%s': it must be %s\n", given[target_option],
                    machine_list().data());
      return usage_error("recordview");
    }
    target = machine;
  }

  std::optional<std::string_view> source = demonstration;
  if (!operands.empty()) {
    source = std::strcmp(operands[0], "-") == 0 ? read_input() : std::string_view(operands[0]);
  }
  if (!source) {
    return EXIT_FAILURE;
  }
  Views& declared = declared_views;
  if (!read_declaration(*source, declared)) {
    return EXIT_FAILURE;
  }
  write_view(declared, target);
  if (given[reorder_option] != nullptr) {
    write_reordered(declared, target);
  }
  return finish_output("recordview");
}
