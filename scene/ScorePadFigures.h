// SPDX-License-Identifier: MIT
// The Score Pad's figures: team scores and sandbags, each seat's bid and tricks, and the texts
// and colours of its labels. The game flow writes them through the setters; the table scene
// reads the team totals back when it draws the score; the Score Pad window shows them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Cards.h"

struct TScorePadLabel {
  std::string text;
  bool red = false;
};

class TScorePadFigures {
 public:
  void SetTeamScore(int team, std::int16_t value);  // team 0 Us, 1 Them
  std::int16_t GetTeamScore(int team) const;
  void SetTeamSandbags(int team, std::int16_t value);
  std::int16_t GetTeamSandbags(int team) const;
  void SetPlayerBid(TSeat seat, TBid bid);  // blind nil declined is kept as not yet bid
  TBid GetPlayerBid(TSeat seat) const;
  void SetPlayerTricks(TSeat seat, std::int16_t tricks);
  std::int16_t GetPlayerTricks(TSeat seat) const;

  // A seat's tricks and bid as the pad shows them in the given game phase.
  TScorePadLabel PlayerLabel(TSeat seat, int phase) const;
  // A team's tricks against its contract (team 0: seats 1 and 3; team 1: seats 2 and 4).
  TScorePadLabel TeamLabel(int team, int phase) const;
  // A player's name as the pad heads the line: cut to five characters, then " :".
  static std::string NameLabel(const std::string& name);

 private:
  std::int16_t score_[2] = {0, 0};
  std::int16_t bags_[2] = {0, 0};
  TBid bid_[5] = {-2, -2, -2, -2, -2};
  std::int16_t tricks_[5] = {0, 0, 0, 0, 0};
};

extern TScorePadFigures gScorePadFigures;
