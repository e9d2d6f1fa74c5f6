// SPDX-License-Identifier: MIT
// The running program's test hooks: a solo game played to its end by the autoplay, every
// decision of the user's seat entering as a click or key, each hand and the end reported.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <fstream>
#include <set>
#include <sstream>

#include "app/GameFlow.h"
#include "app/Main.h"
#include "engine/Tables.h"
#include "tests/app/ProgramTestSupport.h"

namespace {

class TestHooksTest : public AutoplayProgramTest {};

std::vector<int> Numbers(const std::string& text) {
  std::vector<int> out;
  QRegularExpression number("-?\\d+");
  for (auto it = number.globalMatch(QString::fromStdString(text)); it.hasNext();)
    out.push_back(it.next().captured().toInt());
  return out;
}

}  // namespace

TEST_F(TestHooksTest, AutoplayFinishesASoloGameAndEachHandIsReported) {
  Start();
  gGameRules.gameTo = gSavedGameRules.gameTo = 250;
  gGameRules.allowBlindNilBids = gSavedGameRules.allowBlindNilBids = 1;
  gGameSpeed = 0;
  gWaitForClick = 1;  // every trick waits for the user's click
  gFlashScore = 0;
  gTalkingPuppets = 0;
  frmmain->NewsoloGame1->trigger();
  // Once the first hand is reported, team Us is put far past the target, so the second hand
  // ends the game whatever it scores.
  ASSERT_TRUE(WaitFor([&] { return !Lines().empty(); }, std::chrono::minutes(2)));
  gTeamScores[0] = 1000;
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto lines = Lines();
        return !lines.empty() && lines.back().find("game_over") != std::string::npos;
      },
      std::chrono::minutes(2)));
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  QRegularExpression hand(
      "^\\{\"hand\":(\\d+),\"ids\":\\[1,2,3,4\\],\"dealt\":\\{\"1\":\\[[-\\d,]+\\],\"2\":\\[[-\\d,]+\\],"
      "\"3\":\\[[-\\d,]+\\],\"4\":\\[[-\\d,]+\\]\\},\"bids\":\\{\"1\":-?\\d+,\"2\":-?\\d+,\"3\":-?\\d+,"
      "\"4\":-?\\d+\\},\"tricks\":\\{\"1\":(\\d+),\"2\":(\\d+),\"3\":(\\d+),\"4\":(\\d+)\\},"
      "\"teams\":\\[\\[1,3\\],\\[2,4\\]\\],\"points\":\\[(-?\\d+),(-?\\d+)\\],"
      "\"bags\":\\[(\\d+),(\\d+)\\]\\}$");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const auto m = hand.match(QString::fromStdString(lines[i]));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1).toInt(), int(i + 1));
    int tricks = 0;
    for (int k = 2; k <= 5; ++k) tricks += m.captured(k).toInt();
    EXPECT_EQ(tricks, 13);
    // The four hands as dealt hold the whole deck once.
    const std::string dealt = lines[i].substr(lines[i].find("\"dealt\""),
                                              lines[i].find("\"bids\"") - lines[i].find("\"dealt\""));
    std::vector<int> cards = Numbers(dealt);
    std::set<int> deck;
    for (std::size_t c = 0; c < cards.size(); ++c)
      if (c % 14 != 0) deck.insert(cards[c]);  // each hand's list follows its id
    EXPECT_EQ(deck.size(), 52u);
  }
  const auto last = Numbers(lines[lines.size() - 2]);
  const auto end = Numbers(lines.back());
  ASSERT_EQ(end.size(), 4u);
  EXPECT_EQ(lines.back().rfind("{\"game_over\":true,\"points\":[", 0), 0u);
  // The end repeats the last hand's totals, and one team reached the target.
  EXPECT_EQ(std::vector<int>(last.end() - 4, last.end()), end);
  EXPECT_GE(end[0], 250);
  EXPECT_EQ(lines.size(), 3u);
}
