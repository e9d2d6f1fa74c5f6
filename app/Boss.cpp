// SPDX-License-Identifier: MIT
#include "app/Boss.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

#include "app/DialogHooks.h"
#include "engine/Utilities.h"

// Draws a random line chart in a dialog and keeps it moving from a timer. Showing the dialog runs
// FormShow, which places it, hides a visible Score Pad and starts the timer. Each tick then draws
// one segment into chart_, copies the image to Image1, raises the counters and polls the network.
// Hiding runs FormHide, which stops the timer and brings the Score Pad back. x_ and y_ carry the
// pen from tick to tick, and frmBoss keeps one dialog, so its counters go on from where the last
// showing left them.
TfrmBoss* frmBoss = nullptr;

namespace {
constexpr int kChartWidth = 345;
constexpr int kChartHeight = 273;
constexpr QRgb kChartBrush = 0xFFFFFFFF;
constexpr QRgb kChartPen = 0xFF1F4E9A;

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, bool bold = false) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}
}  // namespace

// The unsigned casts keep the remainder from going negative, and the test for 0 avoids a division
// by zero. For n = 3 the result is 0, 1 or 2.
int BossRandom(int n) { return n == 0 ? 0 : int(std::uint32_t(RandomValue()) % std::uint32_t(n)); }

TfrmBoss::TfrmBoss(QWidget* parent)
    : QDialog(parent), chart_(kChartWidth, kChartHeight, QImage::Format_RGB32) {
  setObjectName("frmBoss");
  setWindowTitle("Generic Corporate Chart Generator Pro");
  // This list replaces the default dialog flags, so a title bar button has to be named here to be
  // asked for: minimise is, maximise and close are not.
  setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint |
                 Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(769, 512);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(kChartWidth, kChartHeight);
  Image1->setFrameShape(QFrame::Box);
  Label1 = MakeLabel(this, "Label1", "Things  Done Today", true);
  Label2 = MakeLabel(this, "Label2", "Reevaluating CPU priorites...");
  Label3 = MakeLabel(this, "Label3", "Time Played");
  Label4 = MakeLabel(this, "Label4", "Time Wasted");
  Label5 = MakeLabel(this, "Label5", "Time Remaining");
  Label6 = MakeLabel(this, "Label6", "Cards Played");
  // These texts are also the counters' only storage. Timer1Timer reads them back as numbers, so
  // they must stay plain digits; any other text would count as 0.
  Label7 = MakeLabel(this, "Label7", "5000");
  Label8 = MakeLabel(this, "Label8", "4000");
  Label9 = MakeLabel(this, "Label9", "5000");
  Label10 = MakeLabel(this, "Label10", "400");
  for (QLabel* number : {Label7, Label8, Label9, Label10})
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setTextVisible(false);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(100);
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);

  auto* counters = new QGridLayout;
  QLabel* names[] = {Label3, Label4, Label5, Label6};
  QLabel* numbers[] = {Label7, Label8, Label9, Label10};
  for (int i = 0; i < 4; ++i) {
    counters->addWidget(names[i], i, 0);
    counters->addWidget(numbers[i], i, 1);
  }
  counters->setColumnMinimumWidth(1, 90);
  auto* side = new QVBoxLayout;
  side->addWidget(Label1);
  side->addLayout(counters);
  side->addStretch();
  side->addWidget(Label2);
  side->addWidget(ProgressBar1);
  side->addStretch();
  side->addWidget(Button1, 0, Qt::AlignRight);
  auto* page = new QHBoxLayout(this);
  page->setContentsMargins(24, 24, 24, 24);
  page->setSpacing(32);
  page->addWidget(Image1, 0, Qt::AlignTop);
  page->addLayout(side, 1);

  connect(Timer1, &QTimer::timeout, this, &TfrmBoss::Timer1Timer);
  connect(Button1, &QPushButton::clicked, this, &TfrmBoss::Button1Click);
  ClearChart();
}

void TfrmBoss::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for example on restoring a minimised window.
  // They must not restart the chart or look at the Score Pad again.
  if (!event->spontaneous()) FormShow();
}

void TfrmBoss::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous()) FormHide();
}

void TfrmBoss::FormShow() {
  if (QWidget* main = DialogMainWindow()) {
    const QRect frame = main->frameGeometry();
    // Centres on the main window: with its left at 100 and width 1000, a width of 769 gives 100 +
    // 115 = 215.
    int left = frame.left() - (width() - frame.width()) / 2;
    int top = frame.top() - (height() - frame.height()) / 2;
    if (QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen()) {
      const QSize area = screen->size();
      // The outer max wins, so a dialog larger than the screen starts at 0 and keeps its top left
      // corner in view.
      left = std::max(0, std::min(left, area.width() - width()));
      top = std::max(0, std::min(top, area.height() - height()));
    }
    move(std::max(0, left), std::max(0, top));
  }
  // Remembers whether this showing hid the Score Pad, so that FormHide does not open one the user
  // had closed.
  hidScorePad_ = false;
  if (DialogScorePadVisible()) {
    DialogSetScorePadVisible(false);
    hidScorePad_ = true;
  }
  Timer1->start();
  x_ = 0;
  y_ = kChartHeight / 2;
  ProgressBar1->setRange(0, kChartWidth);
  ProgressBar1->setValue(0);
  ClearChart();
}

void TfrmBoss::FormHide() {
  if (hidScorePad_) DialogSetScorePadVisible(true);
  hidScorePad_ = false;
  Timer1->stop();
}

void TfrmBoss::ClearChart() {
  chart_.fill(kChartBrush);
  Image1->setPixmap(QPixmap::fromImage(chart_));
}

void TfrmBoss::Timer1Timer() {
  int x = x_ + 1;
  if (x >= kChartWidth - 1) {
    ClearChart();
    // Both ends go to column 0, so the next segment is a short vertical one instead of a line back
    // across the chart. y_ is kept and the curve goes on at the same height.
    x = x_ = 0;
  }
  // The step is +10, 0 or -10 pixels: from 136 the pen goes to 146, 136 or 126. The clamp keeps it
  // on the rows 0 to 272.
  const int y = std::clamp(y_ + 10 - 10 * BossRandom(3), 0, kChartHeight - 1);
  {
    // The enclosing block ends the painter before the image is converted to a pixmap below.
    QPainter painter(&chart_);
    painter.setPen(QPen(QColor::fromRgb(kChartPen), 1));
    painter.drawLine(x_, y_, x, y);
  }
  x_ = x;
  y_ = y;
  Image1->setPixmap(QPixmap::fromImage(chart_));
  ProgressBar1->setValue(x_);
  auto raise = [](QLabel* label, int by) {
    label->setText(QString::number(label->text().toLongLong() + by));
  };
  raise(Label7, BossRandom(30));
  raise(Label8, BossRandom(30));
  raise(Label9, BossRandom(30));
  raise(Label10, BossRandom(4));
  gDialogHooks.pollNetwork();
}

void TfrmBoss::Button1Click() { accept(); }

void ShowBossScreen(QWidget* parent) {
  // The parent counts only when the dialog is created here; an existing dialog keeps the one it
  // has.
  if (!frmBoss) frmBoss = new TfrmBoss(parent ? parent : DialogMainWindow());
  frmBoss->exec();
}
