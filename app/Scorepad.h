// SPDX-License-Identifier: MIT
// The Score Pad window: the two sides' totals, each player's bid and tricks, the teams' tricks
// against their contracts, the sandbags and the history of hand results. The game flow writes
// the figures through the setters and asks for a refresh; the table reads the totals back.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "engine/Cards.h"

class QLabel;
class QListWidget;

class TfrmStatistics : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmStatistics(QWidget* parent = nullptr);

  void SetTeamScore(int team, std::int16_t value);
  std::int16_t GetTeamScore(int team) const;
  void SetTeamSandbags(int team, std::int16_t value);
  void SetPlayerBid(TSeat seat, TBid bid);
  void SetPlayerTricks(TSeat seat, std::int16_t tricks);
  void UpdateScorePad();

  void ClearScoreHistory();
  bool ScoreHistoryEmpty() const;
  void AddScoreHistoryLine(int us, int them);
  void AddScoreHistoryRule();
  void AddScoreHistoryDoubleRule();
  void AddScoreHistoryText(const std::string& text);
  int ScoreHistoryCount() const;
  std::string ScoreHistoryLine(int index) const;

  QLabel *ScoreUs, *ScoreThem;
  QLabel *You, *Hal, *Jen, *Jet;
  QLabel *TrickYou, *TrickHal, *TrickJen, *TrickJet;
  QLabel *TrickTeamUs, *TrickTeamThem;
  QLabel *SandBags, *SandUs, *SandThem, *SandbagsUs, *SandbagsThem;
  QListWidget* ListBox1;
};

extern TfrmStatistics* frmStatistics;
