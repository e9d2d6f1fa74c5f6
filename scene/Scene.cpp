// SPDX-License-Identifier: MIT
// The off-screen scene: masked drawing, the clip stack, erasing, presenting, text, and the
// whole-table redraw.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "engine/Tables.h"
#include "platform/resources/Windows1252.h"
#include "scene/Location.h"
#include "scene/PuppetConnections.h"
#include "scene/SceneHooks.h"
#include "scene/ScorePadFigures.h"

namespace {

// Builds the table in ScenePicture from the background up: tricks, bid tally and ornament first,
// then the puppets, then the score pad, hand, status box and prompts. RestoreArea repeats that
// stacking inside a pushed clip for one area, while RedrawTable does it for the whole table and
// then presents it. Masked drawing, erasing and text share the clip in clip_, so each push must be
// undone with the value it returned. Drawing changes only the picture in memory; PresentRect is
// what hands an area to the presenter.
enum { kLayerWhole = 0, kLayerBody = 1, kLayerOverlays = 2 };

// The scene's font: a small sans serif, the size of the classic 8-point dialog font.
QFont SceneFont(bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // A size in pixels, unlike one in points, does not change with the screen's dots per inch.
  font.setPixelSize(11);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

}  // namespace

void TfrmLocation::DrawMasked(const TPicture& picture, const TMask& mask, bool alphaMode,
                              const TRect& dst, const TRect& src) {
  DrawMaskedInto(ScenePicture, clip_, picture, mask, alphaMode, dst, src,
                 [](const std::string& text) { SceneTrace(text); });
}

// Narrows the clip and returns the old one, so the callers' own variables form the stack and
// nested pushes can only shrink the area. A clip spanning 0 to 100 pushed with 50 to 150 leaves 50
// to 100.
TClipRegion TfrmLocation::PushClipRect(const TRect& rect) {
  TClipRegion saved = clip_;
  clip_ = clip_ ? IntersectRects(*clip_, rect) : rect;
  // An empty result is stored as a zero rectangle, not cleared, because a clip_ without a value
  // means no clipping at all.
  if (RectEmpty(*clip_)) clip_ = TRect{0, 0, 0, 0};
  return saved;
}

void TfrmLocation::PopClipRect(const TClipRegion& saved) { clip_ = saved; }

void TfrmLocation::EraseRect(const TRect& rect) {
  CopyPictureRect(BackgroundPicture, ScenePicture, clip_, rect, rect);
}

void TfrmLocation::PresentRect(const TRect& rect) {
  // The area is cut to the picture, not to clip_, and the presenter is not called when nothing is
  // left of it.
  const TRect r = IntersectRects(rect, {0, 0, ScenePicture.width, ScenePicture.height});
  if (!RectEmpty(r) && presenter_) presenter_(r);
}

void TfrmLocation::DrawPuppetLayer(int layer, TSeat seat) {
  const auto& hook = layer == kLayerWhole  ? gPuppetSceneHooks.drawPuppet
                     : layer == kLayerBody ? gPuppetSceneHooks.drawPuppetBody
                                           : gPuppetSceneHooks.drawOverlays;
  hook(seat);
}

int TfrmLocation::TextWidth(const std::string& text, bool bold) const {
  return QFontMetrics(SceneFont(bold))
      .horizontalAdvance(QString::fromStdString(Windows1252ToUtf8(text)));
}

void TfrmLocation::DrawText(int x, int y, const std::string& text, std::uint32_t colour,
                            bool opaqueWhite, bool bold) {
  if (ScenePicture.Empty()) return;
  // The image borrows the picture's pixels without copying, so painting goes straight into the
  // scene. Rows are width * 4 bytes with no padding, and the buffer must stay in place while the
  // painter lives.
  QImage image(reinterpret_cast<uchar*>(ScenePicture.pixels.data()), ScenePicture.width,
               ScenePicture.height, ScenePicture.width * 4, QImage::Format_RGB32);
  QPainter p(&image);
  if (clip_)
    p.setClipRect(
        QRect(clip_->left, clip_->top, clip_->right - clip_->left, clip_->bottom - clip_->top));
  const QFont font = SceneFont(bold);
  p.setFont(font);
  const QString s = QString::fromStdString(Windows1252ToUtf8(text));
  const QFontMetrics metrics(font);
  if (opaqueWhite)
    p.fillRect(QRect(x, y, metrics.horizontalAdvance(s), metrics.height()), Qt::white);
  p.setPen(QColor::fromRgb(colour));
  // Drawing at a point sets the baseline there, so the ascent is added to make y the top of the
  // text, level with the white box.
  p.drawText(QPoint(x, y + metrics.ascent()), s);
}

void TfrmLocation::DrawTableBehindPuppets() {
  DrawAllTrickPiles();
  // A trick number outside 0 to 13 falls back to row 13, which keeps the index in range: 14 reads
  // row 13, and so does -1.
  const int trick = gTrickNumber >= 0 && gTrickNumber < 14 ? gTrickNumber : 13;
  // Only values 0 to 51 count as cards. A seat is left out when its bit in skip_.played is set,
  // which for seat 3 is 1 << 3 = 8.
  for (TSeat seat = 1; seat <= 4; ++seat)
    if (gTricks[trick][seat] >= 0 && gTricks[trick][seat] < 52 && !(skip_.played & (1u << seat)))
      DrawPlayedCard(seat, gTricks[trick][seat]);
  DrawBidTally();
  DrawOrnamentFrame(3);
}

void TfrmLocation::DrawTableOverPuppets() {
  if (ScorePadPlace != 0)
    DrawScorePad(ScorePadPlace, gScorePadFigures.GetTeamScore(0), gScorePadFigures.GetTeamScore(1));
  if (!skip_.hand) {
    DrawHand();
    const int tutor = gSceneHooks.tutorCardSlot();
    if (tutor != -1) DrawHandHighlight(tutor);
  }
  DrawStatusBox();
  if (gGamePhase == 15 && gCurrentBidder == 1 && BlindNilPromptState != 0) {
    // The state is copied first, so the second call uses the value held before the first one ran.
    const std::uint8_t state = BlindNilPromptState;
    DrawBlindNilPrompt(1);
    DrawBlindNilPrompt(state);
  }
  if (BidPanelShown) DrawBidPanel();
  if (gGamePhase == 25) {
    DrawPassButton(4);
    DrawPassCards(gPassSelection);
  }
  gSceneHooks.drawOverTable();
}

void TfrmLocation::RestoreArea(const TRect& area, const std::function<void()>& behind) {
  const TClipRegion saved = PushClipRect(area);
  EraseRect(area);
  DrawTableBehindPuppets();
  if (behind) behind();
  // Seat 3 is drawn first, so the puppets of seats 2 and 4 cover it where they overlap; no puppet
  // is drawn for seat 1.
  for (TSeat seat : {TSeat(3), TSeat(2), TSeat(4)}) DrawPuppetLayer(kLayerWhole, seat);
  DrawTableOverPuppets();
  PopClipRect(saved);
}

void TfrmLocation::RedrawTable() {
  const TRect all{0, 0, BackgroundPicture.width, BackgroundPicture.height};
  CopyPictureRect(BackgroundPicture, ScenePicture, clip_, all, all);
  // The whole background is down already: each element is drawn once, in stacking order (an
  // element repainting its own area here would draw the puppets twice).
  DrawTableBehindPuppets();
  for (TSeat seat : {TSeat(3), TSeat(2), TSeat(4)}) DrawPuppetLayer(kLayerWhole, seat);
  if (StatusBoxShown) {
    // Only to place the box for the current text and window width; it is drawn below.
    layingOut_ = true;
    ShowStatusText(nullptr);
    layingOut_ = false;
  }
  DrawTableOverPuppets();
  PresentRect(all);
}
