#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "deck.hpp"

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
