// SPDX-License-Identifier: MIT
// The Score Pad window.
#include "app/Scorepad.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "engine/Tables.h"
#include "scene/Players.h"
#include "scene/ScorePadFigures.h"

// Lays out the Score Pad as a grid of captions and figures above a scrolling history list. The
// setters only store values in gScorePadFigures; nothing on the labels changes until
// UpdateScorePad copies them over, together with the seat names and the current phase. History
// lines take another path: they go straight into the list and show at once.
TfrmStatistics* frmStatistics = nullptr;

namespace {

constexpr int kMaxHistoryLines = 1000;
constexpr int kHistoryLinesDropped = 20;

QLabel* Caption(const char* text, QWidget* parent, bool bold = false) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

void Paint(QLabel* label, const TScorePadLabel& figure) {
  label->setText(QString::fromStdString(figure.text));
  label->setStyleSheet(figure.red ? "color: #c00000;" : "color: black;");
}

// Falls back to the placeholder when there is no frmPlayers or it gives a null or empty name. The
// array is indexed by seat, so seat must be 0 to 4.
std::string SeatName(TSeat seat) {
  static const char* const kPlaceholders[5] = {"", "You", "Hal", "Jen", "Jet"};
  if (!frmPlayers) return kPlaceholders[seat];
  const char* name = frmPlayers->GetSeatName(seat, IsSoloGame() ? 1 : 0);
  return name && *name ? name : kPlaceholders[seat];
}

}  // namespace

TfrmStatistics::TfrmStatistics(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setWindowTitle("Score Pad");
  setObjectName("frmStatistics");
  // Each heading over its captions, the figures in one column just right of the captions.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(2);
  // The empty third column takes all spare width, which keeps the figures beside their captions
  // when the window is widened.
  grid->setColumnStretch(2, 1);
  int row = 0;
  // Each heading but the first is preceded by a thin spacer row. The row counter is shared with
  // the line helper, so the calls below must stay in display order.
  auto heading = [&](const char* text) {
    if (row > 0) grid->setRowMinimumHeight(row++, 4);
    QLabel* label = Caption(text, this, true);
    grid->addWidget(label, row++, 0, 1, 3);
    return label;
  };
  // The figure is a reference to the member pointer, so the label is stored in the class as it is
  // created; row moves on only after both cells are placed.
  auto line = [&](QLabel* caption, QLabel*& figure) {
    caption->setIndent(8);
    grid->addWidget(caption, row, 0);
    grid->addWidget(figure = new QLabel(this), row++, 1);
  };
  heading("SCORE");
  line(Caption("Us : ", this), ScoreUs);
  line(Caption("Them :", this), ScoreThem);
  heading("TRICKS/BIDS");
  // Partners stand together above their team's line: seats 1 and 3, then 2 and 4. This is not seat
  // order.
  line(You = Caption("You :", this), TrickYou);
  line(Jen = Caption("Jen :", this), TrickJen);
  line(Caption("Team :", this), TrickTeamUs);
  line(Hal = Caption("Hal :", this), TrickHal);
  line(Jet = Caption("Jet :", this), TrickJet);
  line(Caption("Team :", this), TrickTeamThem);
  SandBags = heading("SANDBAGS");
  line(SandUs = Caption("Us : ", this), SandbagsUs);
  line(SandThem = Caption("Them :", this), SandbagsThem);
  ListBox1 = new QListWidget(this);
  QFont fixed("Monospace");
  fixed.setStyleHint(QFont::TypeWriter);
  ListBox1->setFont(fixed);
  ListBox1->setSelectionMode(QAbstractItemView::NoSelection);
  // Wide enough for the longest line, a rule, beside the vertical bar: no horizontal bar needed.
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The window's height is the user's: the history takes what the figures leave.
  ListBox1->setMinimumHeight(3 * ListBox1->fontMetrics().height());
  ListBox1->setMinimumWidth(ListBox1->fontMetrics().horizontalAdvance(QString(24, '=')) + 12 +
                            2 * ListBox1->frameWidth() +
                            ListBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(8);
  layout->addLayout(grid);
  layout->addWidget(ListBox1, 1);
  // The size hint counts the list's minimum width, so this must follow the layout.
  resize(std::max(190, minimumSizeHint().width()), 380);
  // UpdateScorePad writes to every label, so it can run only once all of them exist.
  UpdateScorePad();
}

void TfrmStatistics::SetTeamScore(int team, std::int16_t value) {
  gScorePadFigures.SetTeamScore(team, value);
}
std::int16_t TfrmStatistics::GetTeamScore(int team) const {
  return gScorePadFigures.GetTeamScore(team);
}
void TfrmStatistics::SetTeamSandbags(int team, std::int16_t value) {
  gScorePadFigures.SetTeamSandbags(team, value);
}
void TfrmStatistics::SetPlayerBid(TSeat seat, TBid bid) {
  gScorePadFigures.SetPlayerBid(seat, bid);
}
void TfrmStatistics::SetPlayerTricks(TSeat seat, std::int16_t tricks) {
  gScorePadFigures.SetPlayerTricks(seat, tricks);
}

void TfrmStatistics::UpdateScorePad() {
  const TScorePadFigures& f = gScorePadFigures;
  const int phase = gGamePhase;
  QLabel* const scores[2] = {ScoreUs, ScoreThem};
  QLabel* const bags[2] = {SandbagsUs, SandbagsThem};
  QLabel* const teams[2] = {TrickTeamUs, TrickTeamThem};
  for (int team = 0; team < 2; ++team) {
    Paint(scores[team], {std::to_string(f.GetTeamScore(team)), f.GetTeamScore(team) < 0});
    bags[team]->setText(QString::number(f.GetTeamSandbags(team)));
    Paint(teams[team], f.TeamLabel(team, phase));
  }
  // Index 0 is unused because seats count from 1.
  QLabel* const names[5] = {nullptr, You, Hal, Jen, Jet};
  QLabel* const tricks[5] = {nullptr, TrickYou, TrickHal, TrickJen, TrickJet};
  for (TSeat seat = 1; seat <= 4; ++seat) {
    names[seat]->setText(QString::fromStdString(TScorePadFigures::NameLabel(SeatName(seat))));
    Paint(tricks[seat], f.PlayerLabel(seat, phase));
  }
  // Without the sandbag rule these labels are greyed, not hidden, so the layout keeps its shape.
  const bool sandbags = gGameRules.sandbags != 0;
  for (QLabel* label : {SandBags, SandUs, SandThem, SandbagsUs, SandbagsThem})
    label->setEnabled(sandbags);
}

void TfrmStatistics::ClearScoreHistory() { ListBox1->clear(); }
bool TfrmStatistics::ScoreHistoryEmpty() const { return ListBox1->count() == 0; }
int TfrmStatistics::ScoreHistoryCount() const { return ListBox1->count(); }
// An index outside the list gives a null item and so an empty string.
std::string TfrmStatistics::ScoreHistoryLine(int index) const {
  const QListWidgetItem* item = ListBox1->item(index);
  return item ? item->text().toStdString() : std::string();
}

// The first number ends in column 7 and the second in column 19, which keeps the two sides aligned
// in the fixed-width font.
void TfrmStatistics::AddScoreHistoryLine(int us, int them) {
  char text[40];
  std::snprintf(text, sizeof text, "%7d%12d", us, them);
  AddScoreHistoryText(text);
}
// A rule longer than the 24 characters measured in the constructor would be cut off, since the
// horizontal bar is off.
void TfrmStatistics::AddScoreHistoryRule() { AddScoreHistoryText("------------------------"); }
void TfrmStatistics::AddScoreHistoryDoubleRule() {
  AddScoreHistoryText("========================");
  AddScoreHistoryText(" ");
}

// Trimming happens before the add and in batches: at 1001 lines the oldest 20 go, leaving 981, and
// the new one makes 982. takeItem hands over ownership, so each item must be deleted here.
void TfrmStatistics::AddScoreHistoryText(const std::string& text) {
  if (ListBox1->count() > kMaxHistoryLines)
    for (int i = 0; i < kHistoryLinesDropped; ++i) delete ListBox1->takeItem(0);
  ListBox1->addItem(QString::fromStdString(text));
  ListBox1->scrollToBottom();
}
