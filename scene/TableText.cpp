// SPDX-License-Identifier: MIT
// The table's text-bearing elements: the bid tally, the Score Pad figures and the status box.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/Tables.h"
#include "scene/Location.h"
#include "scene/PuppetConnections.h"
#include "scene/SceneHooks.h"

namespace {

// Draws the table's text into the off-screen picture: tricks against bids, the Score Pad's lines
// and scores, and the status box. The Draw methods only paint, while the Show and Hide methods
// first restore or erase an area and then have the result presented or the table redrawn.
// ScorePadPlace, StatusBoxShown and StatusBoxRect record what is up, and they are changed around
// each restore so that the old element counts as gone meanwhile.
constexpr std::uint32_t kYellow = 0xFFFFFF00u, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u,
                        kRed = 0xFFFF0000u;

}  // namespace

// ---- bid tally ---------------------------------------------------------------------------------

TRect TfrmLocation::BidTallyRect() { return Place(600, 503); }

// Before phase 20 only the empty box is drawn. After that seats 1 and 3 share one line and seats 2
// and 4 the other, with bids of zero or less counted as 0.
void TfrmLocation::DrawBidTally() {
  LoadCardSheet();
  const TRect box = BidTallyRect();
  EraseRect(box);
  DrawSprite(GetLocationRect(600), box.left, box.top);
  if (gGamePhase < 20) return;
  auto positive = [](TBid b) { return b > 0 ? int(b) : 0; };
  // Holds only in phase 30. A side also fails when a partner without a positive bid has taken a
  // trick: bids 4 and 0 with tricks 5 and 1 fail, although 6 tricks cover the 4.
  auto failing = [&](TSeat a, TSeat b) {
    const int tricks = gTricksTaken[a] + gTricksTaken[b];
    const int bid = positive(gBids[a]) + positive(gBids[b]);
    return gGamePhase == 30 && ((gBids[a] <= 0 && gTricksTaken[a] > 0) ||
                                (gBids[b] <= 0 && gTricksTaken[b] > 0) || tricks < bid);
  };
  DrawTallyText(gTricksTaken[1] + gTricksTaken[3], positive(gBids[1]) + positive(gBids[3]),
                failing(1, 3), GetLocationRect(560), box);
  DrawTallyText(gTricksTaken[2] + gTricksTaken[4], positive(gBids[2]) + positive(gBids[4]),
                failing(2, 4), GetLocationRect(561), box);
}

void TfrmLocation::DrawTallyText(int tricks, int bid, bool failing, const TRect& textRect,
                                 const TRect& box) {
  const std::string text = std::to_string(tricks) + " /" + std::to_string(bid);
  // Shorter text moves right by half a pixel per character missing from six: "3 /7" has four
  // characters and moves by 1, "10 /11" by 0.
  const int x = box.left + textRect.left + (6 - int(text.size())) / 2;
  const int y = box.top + textRect.top - 12;
  DrawText(x, y, text, failing ? kRed : kBlack, true);
}

void TfrmLocation::ShowBidTally() {
  if (BidPanelShown) return;
  const TRect box = BidTallyRect();
  RestoreArea(box);
  PresentRect(box);
}

// ---- Score Pad ---------------------------------------------------------------------------------

TRect TfrmLocation::ScorePadRect(int /*place*/) { return Place(604, 504); }

void TfrmLocation::DrawScorePad(int place, std::int16_t us, std::int16_t them) {
  if (place == 0) {
    HideScorePad();
    return;
  }
  LoadCardSheet();
  const TRect pad = ScorePadRect(place);
  DrawSprite(GetLocationRect(604), pad.left, pad.top);
  const struct {
    TSeat seat;
    std::int16_t rect;
  } lines[] = {{1, 530}, {3, 531}, {2, 532}, {4, 533}};
  for (const auto& line : lines) {
    const std::string name = gPuppetSceneHooks.seatShortName(line.seat);
    // In phase 20 the trick count is passed as -1, which ScorePadFigureText takes as "show the bid
    // alone".
    DrawScorePadLine(line.rect, name, gBids[line.seat],
                     gGamePhase == 20 ? -1 : gTricksTaken[line.seat]);
  }
  const TRect usAt = GetLocationRect(508), themAt = GetLocationRect(509);
  DrawScorePadLabel(pad.left + usAt.left, pad.top + usAt.top, " US:");
  DrawScorePadScore(pad.left + usAt.left + 5, pad.top + usAt.top, us);
  DrawScorePadLabel(pad.left + themAt.left, pad.top + themAt.top, " THEM:");
  DrawScorePadScore(pad.left + themAt.left + 5, pad.top + themAt.top, them);
}

void TfrmLocation::DrawScorePadLine(std::int16_t rectId, const std::string& name, int bid,
                                    int tricks) {
  const TRect pad = ScorePadRect(1);
  const TRect at = GetLocationRect(rectId);
  const int x = pad.left + at.left, y = pad.top + at.top;
  std::string heading = name;
  // The cast matters because toupper is undefined for negative values, which a plain char can
  // hold.
  for (char& c : heading) c = char(std::toupper(static_cast<unsigned char>(c)));
  heading += ":";
  // The heading is right-aligned to end 3 pixels left of x and the figure starts 5 pixels right of
  // it, so names of different lengths still line up.
  DrawText(x - 3 - TextWidth(heading), y, heading, kYellow, false);
  const std::string figure = ScorePadFigureText(bid, tricks);
  if (!figure.empty()) DrawText(x + 5, y, figure, kWhite, false);
}

// A bid of -2 or less gives an empty text, which the caller doesn't draw. Bids of -1 and 0 keep
// their word until a trick is taken: bid 0 with 0 tricks stays " NIL", with 2 tricks it becomes "2
// /0".
std::string ScorePadFigureText(int bid, int tricks) {
  if (bid <= -2) return "";
  std::string figure = bid == -1 ? " DN" : bid == 0 ? " NIL" : std::to_string(bid);
  if (tricks != -1 && (bid > 0 || tricks != 0)) {
    if (bid <= 0)
      figure = std::to_string(tricks) + " /0";
    else
      figure += " /" + std::to_string(tricks);
  }
  return figure;
}

void TfrmLocation::DrawScorePadLabel(int x, int y, const char* text) {
  DrawText(x - TextWidth(text), y, text, kYellow, false);
}

void TfrmLocation::DrawScorePadScore(int x, int y, int score) {
  // -32768 stands for a blank score, so the label remains with no figure beside it.
  if (score == -32768) return;
  DrawText(x, y, std::to_string(score), kWhite, false, true);
}

void TfrmLocation::ShowScorePad(int place, std::int16_t us, std::int16_t them) {
  if (place == 0) {
    HideScorePad();
    return;
  }
  const TRect pad = ScorePadRect(place);
  // The place is 0 while the area is restored, so code that consults it then finds no pad. It is
  // set again before the pad is drawn with the new scores.
  ScorePadPlace = 0;
  RestoreArea(pad);
  ScorePadPlace = std::uint8_t(place);
  DrawScorePad(place, us, them);
  PresentRect(pad);
}

void TfrmLocation::HideScorePad() {
  if (ScorePadPlace == 0) return;
  EraseRect(ScorePadRect(ScorePadPlace));
  ScorePadPlace = 0;
  RedrawTable();
}

// ---- status box --------------------------------------------------------------------------------

void TfrmLocation::ShowStatusText(const char* text) {
  // Measured before the buffer is overwritten, since the erased area must cover the old text too.
  const int oldWidth = TextWidth(StatusBoxText);
  TRect area = StatusBoxRect.top == -1 ? TRect{} : StatusBoxRect;
  // A null text shows the current one again. With the buffer empty as well, only the old area is
  // presented.
  if (text || StatusBoxText[0]) {
    // The comparison stops at the buffer's capacity, so a longer text that was cut before counts
    // as unchanged. strncpy leaves a text that fills the buffer unterminated, hence the explicit
    // zero.
    if (text && std::strncmp(text, StatusBoxText, sizeof StatusBoxText - 1) != 0) {
      std::strncpy(StatusBoxText, text, sizeof StatusBoxText - 1);
      StatusBoxText[sizeof StatusBoxText - 1] = '\0';
    }
    const TRect at = GetLocationRect(505);
    const int y = at.top;
    int x = at.left;
    const int newWidth = TextWidth(StatusBoxText);
    const int wider = std::max(oldWidth, newWidth);
    int eraseLeft = x;
    // A left of -1 asks for centring. In a 600 wide window, going from a 100 wide text to a 60
    // wide one gives x = 270 but eraseLeft = 250, enough to cover the old text.
    if (x == -1) {
      const int window = gSceneHooks.mainWindowWidth();
      const int windowWidth = window > 0 ? window : ScenePicture.width;
      x = (windowWidth - newWidth) / 2;
      eraseLeft = (windowWidth - wider) / 2;
    }
    TRect box{x - 5, y - 11, x + newWidth + 5, y + 4};
    // The old box joins the area, so a box that moved leaves nothing behind either.
    area = UnionRects(area, {eraseLeft - 5, y - 12, eraseLeft + wider + 5, y + 4});
    box.top -= 1;
    // During layout only the box's place is recorded; nothing is drawn or presented.
    if (layingOut_) {
      StatusBoxRect = box;
      StatusBoxShown = true;
      return;
    }
    // Cleared for the restore because DrawStatusBox returns at once while it is false, so the old
    // box can't be painted back into the area.
    StatusBoxShown = false;
    RestoreArea(area);
    StatusBoxRect = box;
    StatusBoxShown = true;
    const TClipRegion saved = PushClipRect(area);
    DrawStatusBox();
    PopClipRect(saved);
  }
  PresentRect(area);
}

void TfrmLocation::DrawStatusBox() {
  if (!StatusBoxShown || StatusBoxRect.top == -1) return;
  const TRect box = StatusBoxRect;
  FillRect({box.left, box.top + 1, box.right, box.bottom}, kYellow);
  DrawText(box.left + 5, box.top + 1, StatusBoxText, kBlack, false);
  // Drawn last so that the black edge lies over the yellow fill.
  FrameRect(box, kBlack);
}

void TfrmLocation::HideStatusText() {
  if (StatusBoxRect.top == -1) return;
  const TRect area = StatusBoxRect;
  // A top of -1 means there is no box, so the rectangle is copied first and a second call does
  // nothing.
  StatusBoxRect.top = -1;
  StatusBoxShown = false;
  RestoreArea(area);
  PresentRect(area);
}

// Drops the box without restoring or presenting anything, so its pixels stay until something else
// paints there.
void TfrmLocation::ForgetStatusText() {
  StatusBoxRect.top = -1;
  StatusBoxShown = false;
}

void TfrmLocation::FillRect(const TRect& rect, std::uint32_t colour) {
  // Cut to the picture, and to the clip if one is set, before pixels are addressed; right and
  // bottom are exclusive.
  TRect r = IntersectRects(rect, {0, 0, ScenePicture.width, ScenePicture.height});
  if (clip_) r = IntersectRects(r, *clip_);
  for (int y = r.top; y < r.bottom; ++y)
    std::fill_n(&ScenePicture.pixels[std::size_t(y) * ScenePicture.width + r.left],
                r.right - r.left, colour);
}

void TfrmLocation::FrameRect(const TRect& r, std::uint32_t colour) {
  FillRect({r.left, r.top, r.right, r.top + 1}, colour);
  FillRect({r.left, r.bottom - 1, r.right, r.bottom}, colour);
  FillRect({r.left, r.top, r.left + 1, r.bottom}, colour);
  FillRect({r.right - 1, r.top, r.right, r.bottom}, colour);
}
