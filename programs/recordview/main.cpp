#include "command_line.hpp"
#include "output.hpp"

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "recordview",
      .synopsis = "[OPTION]... [DECLARATION]",
      .description = "Show a record's layout on ten machines side by side.\n",
      .most_operands = 1,
  };
  const CommandLine command_line = handle_command_line(argc, argv, help);
  if (command_line.status != run_program) {
    return command_line.status;
  }
  return finish_output("recordview");
}
