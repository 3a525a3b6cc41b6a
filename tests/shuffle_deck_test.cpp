#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "deck.hpp"
#include "position_chances.hpp"

namespace {

Deck ordered_deck() {
  Deck deck{};
  build_deck(deck, face_names, suit_names);
  return deck;
}

std::vector<std::string> names_of(const Deck& deck) {
  std::vector<std::string> names;
  for (const PlayingCard& card : deck) {
    names.push_back(std::string(card.face) + " of " + card.suit);
  }
  return names;
}

// Shuffles an ordered deck with the given draws, one per position.
Deck shuffled_with(const std::array<int, deck_size>& draws) {
  Deck deck = ordered_deck();
  std::size_t drawn = 0;
  shuffle_deck(deck, [&] { return draws.at(drawn++); });
  EXPECT_EQ(drawn, deck_size);
  return deck;
}

TEST(ShuffleDeck, RemaindersOfZeroMoveTheKingOfSpadesToTheFront) {
  std::array<int, deck_size> draws{};
  for (std::size_t i = 0; i < deck_size; ++i) {
    draws.at(i) = static_cast<int>(52 * (i % 3));  // 0, 52, 104: all remainder 0
  }
  const std::vector<std::string> ordered = names_of(ordered_deck());
  std::vector<std::string> expected = {"King of Spades"};
  expected.insert(expected.end(), ordered.begin(), ordered.end() - 1);
  EXPECT_EQ(names_of(shuffled_with(draws)), expected);
}

TEST(ShuffleDeck, DrawsEqualToEachPositionKeepTheFillingOrder) {
  std::array<int, deck_size> draws{};
  for (std::size_t i = 0; i < deck_size; ++i) {
    draws.at(i) = static_cast<int>(i + 52 * (i % 2));
  }
  EXPECT_EQ(names_of(shuffled_with(draws)), names_of(ordered_deck()));
}

TEST(ShuffleDeck, HandWorkedDrawsMoveCardsAlreadyVisited) {
  std::array<int, deck_size> draws{};
  for (std::size_t i = 0; i < deck_size; ++i) {
    draws.at(i) = static_cast<int>(i);
  }
  draws[0] = 51;     // Ace of Hearts and King of Spades change places
  draws[1] = 0;      // King of Spades moves again, to position 1
  draws[2] = 109;    // 109 % 52 = 5: Three and Six of Hearts change places
  draws[3] = 32767;  // 32767 % 52 = 7: Four and Eight of Hearts change places

  std::vector<std::string> expected = names_of(ordered_deck());
  expected[0] = "Deuce of Hearts";
  expected[1] = "King of Spades";
  expected[2] = "Six of Hearts";
  expected[3] = "Eight of Hearts";
  expected[5] = "Three of Hearts";
  expected[7] = "Four of Hearts";
  expected[51] = "Ace of Hearts";
  EXPECT_EQ(names_of(shuffled_with(draws)), expected);
}

TEST(ShuffleDeck, ByDefaultUsesExactly52DrawsOfTheCLibraryGenerator) {
  constexpr unsigned seed = 20261221;
  std::srand(seed);
  std::array<int, deck_size> draws{};
  for (int& draw : draws) {
    draw = std::rand();
  }
  const int draw_after_the_shuffle = std::rand();

  std::srand(seed);
  Deck deck = ordered_deck();
  shuffle_deck(deck);
  EXPECT_EQ(names_of(deck), names_of(shuffled_with(draws)));
  EXPECT_EQ(std::rand(), draw_after_the_shuffle);
}

}  // namespace

namespace {

// Where each card of a deck in filling order ends: positions of the faces
// and suits it was built from.
std::array<std::size_t, deck_size> final_positions(const Deck& deck) {
  std::array<std::size_t, deck_size> positions{};
  for (std::size_t position = 0; position < deck_size; ++position) {
    std::size_t face = 0;
    std::size_t suit = 0;
    while (face_names.at(face) != deck.at(position).face) {
      ++face;
    }
    while (suit_names.at(suit) != deck.at(position).suit) {
      ++suit;
    }
    positions.at(suit * face_count + face) = position;
  }
  return positions;
}

// The chances as numbers, read back from their text: row i, column j is the
// chance that the card at position i ends at position j.
using PositionTable = std::vector<std::array<double, deck_size>>;

PositionTable chance_table() {
  PositionTable table(deck_size);
  for (std::size_t card = 0; card < deck_size; ++card) {
    const std::array<ChanceText, deck_size> texts = position_chances(card);
    for (std::size_t position = 0; position < deck_size; ++position) {
      table.at(card).at(position) = std::strtod(texts.at(position).data(), nullptr);
    }
  }
  return table;
}

}  // namespace

TEST(ShufflePositionProbabilities, EveryRowAndColumnSumsToOne) {
  // Each chance, from 0.01 to 0.1, is off by at most half a unit of its 12th
  // significant digit, 5e-14: 52 of them by at most 2.6e-12.
  constexpr double rounding = 52 * 5e-14;
  const PositionTable table = chance_table();
  for (std::size_t i = 0; i < deck_size; ++i) {
    double row = 0;
    double column = 0;
    for (std::size_t j = 0; j < deck_size; ++j) {
      row += table.at(i).at(j);
      column += table.at(j).at(i);
    }
    EXPECT_NEAR(row, 1.0, rounding) << "row " << i;
    EXPECT_NEAR(column, 1.0, rounding) << "column " << i;
  }
}

TEST(ShufflePositionProbabilities, TheLastStepSpreadsTheLastPositionEvenly) {
  const PositionTable table = chance_table();
  for (std::size_t i = 0; i < deck_size; ++i) {
    // 1/52 = 0.0192307692307|69..., rounded to 12 significant digits.
    EXPECT_STREQ(position_chances(i).at(deck_size - 1).data(), "0.0192307692308") << "row " << i;
  }
  // The bias itself: the card from position 1 ends at position 0 more often
  // than 1/52, as the exact value of the pass gives it (about 0.026).
  EXPECT_GT(table.at(1).at(0), 0.0255);
}

// The table against 10^5 deals through the program's own shuffle, drawn from
// an independent generator. Each cell's count is binomial: it must lie within
// five standard deviations of what the table expects, a bound that all 2704
// cells keep together with a chance above 99.8 % for any seed.
TEST(ShufflePositionProbabilities, AgreesWithShufflingWithAnotherGenerator) {
  constexpr int deals = 100000;
  std::mt19937 generator(20261221);
  std::vector<std::array<int, deck_size>> counts(deck_size);
  for (int deal = 0; deal < deals; ++deal) {
    Deck deck = ordered_deck();
    shuffle_deck(deck, [&generator] { return static_cast<int>(generator() >> 1U); });
    const std::array<std::size_t, deck_size> positions = final_positions(deck);
    for (std::size_t card = 0; card < deck_size; ++card) {
      ++counts.at(card).at(positions.at(card));
    }
  }
  const PositionTable table = chance_table();
  for (std::size_t i = 0; i < deck_size; ++i) {
    for (std::size_t j = 0; j < deck_size; ++j) {
      const double p = table.at(i).at(j);
      const double deviation = std::sqrt(p * (1.0 - p) / deals);
      EXPECT_NEAR(counts.at(i).at(j) / static_cast<double>(deals), p, 5.0 * deviation)
          << "from " << i << " to " << j;
    }
  }
}
