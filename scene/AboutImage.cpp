// SPDX-License-Identifier: MIT
#include "scene/AboutImage.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>
#include <optional>

#include "engine/Tables.h"
#include "platform/resources/Picture.h"
#include "scene/PictureImage.h"

// Defaults that let the dialog run by itself: a fixed version, no sound and the real clock.
TAboutHooks StandaloneAboutHooks() {
  return {
      .formatVersion = Standalone([] { return std::string("1.0"); }),
      .playSoundOnChannel0 = Standalone([](int) {}),
      .now = Standalone([] { return QDateTime::currentDateTime(); }),
  };
}
TAboutHooks gAboutHooks = StandaloneAboutHooks();
TfrmAboutImage* frmAboutImage = nullptr;

const char* const kPokeReplies[8] = {
    "Ow! Why'd you poke me like that?",
    "Hey, cut it out!",
    "You know, this is really uncalled for.",
    "What did I ever do to you to deserve this abuse?",
    "Ok, ok, I did cheat at that game last week.",
    "I swear I won't do it again!",
    "I'm gonna tell mom on you!",
    "Medic!",
};

namespace {

constexpr std::uint32_t kAboutBitmap = 500;
constexpr int kPokeWave = 9136;

// Index of the next reply, from 0 up to 8 when all are used. Both variables sit outside the
// dialog, so closing or rebuilding it doesn't restart the replies.
int gPokeReplies = 0;
std::optional<QDateTime> gFirstPoke;

}  // namespace

void TfrmAboutImage::ResetPokes() {
  gPokeReplies = 0;
  gFirstPoke.reset();
}

TfrmAboutImage::TfrmAboutImage(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAboutImage");
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // One pixel larger each way than Image1, so the black background shows at the right and bottom
  // edges.
  setFixedSize(621, 421);
  setStyleSheet("TfrmAboutImage { background: black; }");
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 620, 420);
  // Created after Image1 and so stacked above it; the text lies over the picture.
  Version = new QLabel(this);
  Version->setObjectName("Version");
  Version->setGeometry(0, 352, 625, 16);
  Version->setAlignment(Qt::AlignCenter);
  Version->setAttribute(Qt::WA_TranslucentBackground);
  QFont font("MS Sans Serif");
  font.setPixelSize(13);
  font.setBold(true);
  Version->setFont(font);
  Version->setStyleSheet("color: #F7F1E1; background: transparent;");
  // A QLabel has no click signal, so eventFilter turns mouse releases on both labels into clicks.
  Image1->installEventFilter(this);
  Version->installEventFilter(this);
}

void TfrmAboutImage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance on restoring the window.
  // Running FormShow for them would overwrite a reply with the version.
  if (!event->spontaneous()) FormShow();
}

bool TfrmAboutImage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == Image1) Image1Click();
    if (watched == Version) VersionClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmAboutImage::FormShow() {
  TPicture picture;
  // Without a module or a readable bitmap the label is left as it was, and the version still
  // appears.
  if (gResourceModule && DecodeDibPicture(gResourceModule->Bitmap(kAboutBitmap), picture))
    Image1->setPixmap(QPixmap::fromImage(PictureImage(picture)));
  const std::string version = gAboutHooks.formatVersion();
  Version->setText(QString::fromStdString("Version " + version));
}

void TfrmAboutImage::Image1Click() {
  // Only the run's first click sets the time, and later clicks are judged by it. After a first
  // click at 10:10 the replies go on at 10:15; after one at 10:11 every click closes the box.
  if (!gFirstPoke) gFirstPoke = gAboutHooks.now();
  const QTime at = gFirstPoke->time();
  // The count is tested before it is used as an index: clicks one to eight answer, the ninth
  // closes.
  if (gPokeReplies >= 8 || at.hour() != at.minute()) {
    accept();
    return;
  }
  Version->setText(QString::fromUtf8(kPokeReplies[gPokeReplies]));
  gAboutHooks.playSoundOnChannel0(kPokeWave);
  ++gPokeReplies;
}

// Version covers part of the picture and receives the clicks there, so it passes them on.
void TfrmAboutImage::VersionClick() { Image1Click(); }
