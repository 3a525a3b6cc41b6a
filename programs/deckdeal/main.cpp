#include <cstdlib>
#include <ctime>

#include "command_line.hpp"
#include "deck.hpp"
#include "output.hpp"

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "deckdeal",
      .description =
          "Build a deck of 52 playing-card records, shuffle it with the C library's\n"
          "generator (rand) seeded from the clock, and deal it two cards to a line: 26\n"
          "lines, each two 17-character cards with a tab between them. The order changes\n"
          "every second.\n",
  };
  if (const int status = handle_command_line(argc, argv, help).status; status != run_program) {
    return status;
  }

  // The only clock read and the only seeding; nothing is drawn before it.
  std::srand(static_cast<unsigned>(std::time(nullptr)));

  Deck deck;  // every position is filled by build_deck
  build_deck(deck, face_names, suit_names);
  shuffle_deck(deck);
  deal_deck(deck);

  return finish_output("deckdeal");
}
