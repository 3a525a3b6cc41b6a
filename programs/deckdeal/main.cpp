#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "command_line.hpp"
#include "deck.hpp"
#include "output.hpp"
#include "position_chances.hpp"

namespace {

// The program's own options, in the order of their table.
enum : std::size_t { seed_option, bias_option };

constexpr std::array<ProgramOption, 2> deckdeal_options = {{
    {"seed", "N", "seed the generator with N (0 to 4294967295) instead of the clock\n"},
    {"bias", nullptr,
     "write the shuffle's chances instead of a deal: row i, column j\n"
     "                 is the chance that the card at position i before the\n"
     "                 shuffle ends at position j (both counted from 0)\n"},
}};

}  // namespace

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "deckdeal",
      .synopsis = "[OPTION]...",
      .description =
          "Build a deck of 52 playing-card records, shuffle it with the C library's\n"
          "generator (rand) seeded from the clock, and deal it two cards to a line: 26\n"
          "lines, each two 17-character cards with a tab between them. The order changes\n"
          "every second.\n",
      .details =
          "The clock's seed is the number of seconds since 1970 (date +%s), so\n"
          "--seed=\"$(date +%s)\" deals as a run in that second does. The same seed gives\n"
          "the same deal only with the same C library, whose generator it is. N is\n"
          "written as an integer literal (42, 0x2A, 0b101010).\n"
          "\n"
          "The shuffle swaps each position in turn with one drawn from the whole deck.\n"
          "Its 52^52 equally likely draw sequences cannot fall evenly on the 52! orders\n"
          "of the deck, since 52! does not divide 52^52, so some orders come more often\n"
          "than others; --bias writes the exact chances, 52 lines of 52 values as CSV.\n"
          "\n"
          "Examples:\n"
          "  deckdeal --seed=2026\n"
          "  deckdeal --bias > bias.csv\n",
      .success = "if all output was written",
      .failure = "if the seed was refused or standard output could not be written",
      .options = deckdeal_options,
  };
  const CommandLine command_line = handle_command_line(argc, argv, help);
  if (command_line.status != run_program) {
    return command_line.status;
  }

  // The clock's whole seconds, converted to the generator's seed type, unless
  // a seed is given; this is the only clock read and the only seeding, and
  // nothing is drawn before it.
  std::optional<std::int64_t> seed;
  if (const char* const given = command_line.given[seed_option]) {
    // Read as a signed number, so that a minus sign is refused rather than
    // taken modulo 2^32.
    seed = ranged_operand_value("deckdeal", given, {0, 4294967295});
    if (!seed) {
      return EXIT_FAILURE;
    }
  }
  if (command_line.given[bias_option] != nullptr) {
    write_position_table();
    return finish_output("deckdeal");
  }
  std::srand(seed ? static_cast<unsigned>(*seed) : static_cast<unsigned>(std::time(nullptr)));

  Deck deck;  // every position is filled by build_deck
  build_deck(deck, face_names, suit_names);
  shuffle_deck(deck);
  deal_deck(deck);

  return finish_output("deckdeal");
}
