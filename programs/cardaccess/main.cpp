#include <array>
#include <cstddef>

#include "command_line.hpp"
#include "output.hpp"
#include "playing_card.hpp"

namespace {

// The program's own options, in the order of their table.
enum : std::size_t { explain_option, layout_option };

constexpr std::array<ProgramOption, 2> cardaccess_options = {{
    {"explain", nullptr, "name the member accesses before each line, as C++ writes them\n"},
    {"layout", nullptr, "after the cards, show the record's size, alignment and offsets\n"},
}};

// The record's layout, each figure beside the C++ expression that gives it.
void write_layout() {
  write_formatted("sizeof(PlayingCard) = %zu\n", sizeof(PlayingCard));
  write_formatted("alignof(PlayingCard) = %zu\n", alignof(PlayingCard));
  write_formatted("offsetof(PlayingCard, face) = %zu, sizeof(PlayingCard::face) = %zu\n",
                  offsetof(PlayingCard, face), sizeof(PlayingCard::face));
  write_formatted("offsetof(PlayingCard, suit) = %zu, sizeof(PlayingCard::suit) = %zu\n",
                  offsetof(PlayingCard, suit), sizeof(PlayingCard::suit));
}

}  // namespace

int main(int argc, char** argv) {
  const ProgramHelp help = {
      .name = "cardaccess",
      .synopsis = "[OPTION]...",
      .description =
          "Set up one playing-card record, the Ace of Spades, and print it three times:\n"
          "through the record itself, through a pointer to it, and through the\n"
          "dereferenced pointer.\n",
      .details =
          "With --explain, the line before each card names the accesses that made it:\n"
          "card.face, card_pointer->face and (*card_pointer).face, with the suit's.\n"
          "With --layout, an empty line and the layout follow the cards; the sizes and\n"
          "offsets are those of the machine it runs on.\n"
          "\n"
          "Examples:\n"
          "  cardaccess --explain\n"
          "  cardaccess --explain --layout\n",
      .options = cardaccess_options,
  };
  const CommandLine command_line = handle_command_line(argc, argv, help);
  if (command_line.status != run_program) {
    return command_line.status;
  }

  PlayingCard card{};
  card.face = "Ace";
  card.suit = "Spades";
  const PlayingCard* const card_pointer = &card;

  // One record reached three ways: by name, through the pointer, and through
  // the dereferenced pointer; all nine values are taken before the one write.
  if (command_line.given[explain_option] != nullptr) {
    write_formatted(
        "%s\n%s%s%s\n%s\n%s%s%s\n%s\n%s%s%s\n", "card.face, card.suit:", card.face, " of ",
        card.suit, "card_pointer->face, card_pointer->suit:", card_pointer->face, " of ",
        card_pointer->suit, "(*card_pointer).face, (*card_pointer).suit:", (*card_pointer).face,
        " of ", (*card_pointer).suit);
  } else {
    write_formatted("%s%s%s\n%s%s%s\n%s%s%s\n", card.face, " of ", card.suit, card_pointer->face,
                    " of ", card_pointer->suit, (*card_pointer).face, " of ", (*card_pointer).suit);
  }
  if (command_line.given[layout_option] != nullptr) {
    write_char('\n');
    write_layout();
  }

  return finish_output("cardaccess");
}
