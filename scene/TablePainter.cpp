// SPDX-License-Identifier: MIT
// The table painter: played cards, trick piles, the ornament, the south hand, the pass row,
// the pass button, the blind-nil prompt and the bid panel.
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "engine/Tables.h"
#include "scene/Location.h"
#include "scene/SceneHooks.h"

namespace {

// Paints the pieces of the card table from sheet images, finding every image and position by
// number in the location's rectangle table. The Draw methods paint into the scene picture, while
// the Show, Hide, Erase and Redraw methods also put back what lies beneath and present the changed
// area. Since a restore repaints the pieces from shared state, that state, or a mark in skip_, has
// to be set before the restore so that an outdated piece is not painted again. Areas are measured
// before the state they depend on is cleared.
enum { kLayerWhole = 0, kLayerBody = 1, kLayerOverlays = 2 };

// First image number of each seat, with index 0 unused. For seat 2 the blank card is 630, suit 0
// is 631, rank 0 is 635, and the trick pile is one below the base, at 629.
constexpr std::int16_t kSeatBase[5] = {0, 610, 630, 650, 670};
// Three entries per seat: the card's place, then the suit offset and the rank offset inside the
// card. Seat 2 uses 513, 514 and 515.
constexpr std::int16_t kPlayedPlace[5] = {0, 510, 513, 516, 519};
// Seat 1 comes last here, not first, so a pile's place cannot be computed from its seat number.
// The count offsets below follow the same pattern, ten higher.
constexpr std::int16_t kPilePlace[5] = {0, 527, 524, 525, 526};
constexpr std::int16_t kCountOffset[5] = {0, 537, 534, 535, 536};
constexpr TSeat kPileOrder[4] = {1, 4, 2, 3};

// One block of numbers: face 690, suits from 691, ranks from 695 up to 707 for rank 12, then the
// back at 708.
constexpr std::int16_t kHandFace = 690, kHandBack = 708, kHandSuit = 691, kHandRank = 695;

bool ValidSeat(TSeat seat) { return seat >= 1 && seat <= 4; }
// Suit and rank lookups rest on this test, as another value would lead to an unrelated rectangle
// number.
bool IsRealCard(TCard card) { return card >= 0 && card < 52; }
int Width(const TRect& r) { return r.right - r.left; }
int Height(const TRect& r) { return r.bottom - r.top; }
TRect Moved(const TRect& r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
// Takes only the size from the sprite and drops its sheet position. A sprite {10, 20, 80, 120} at
// (100, 50) gives {100, 50, 170, 150}.
TRect SizedAt(const TRect& sprite, int x, int y) {
  return {x, y, x + Width(sprite), y + Height(sprite)};
}
TRect Grown(const TRect& r, int by) {
  return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

}  // namespace

TRect TfrmLocation::Size(const TRect& sprite) { return {0, 0, Width(sprite), Height(sprite)}; }

// Only the left and top of the place entry count; the size comes from the sprite.
TRect TfrmLocation::Place(std::int16_t spriteId, std::int16_t placeId) {
  const TRect sprite = GetLocationRect(spriteId);
  const TRect at = GetLocationRect(placeId);
  return SizedAt(sprite, at.left, at.top);
}

void TfrmLocation::DrawSprite(const TRect& source, int x, int y) {
  // Lookups return an empty rectangle for a bad seat, card or state, and such a sprite draws
  // nothing.
  if (RectEmpty(source)) return;
  DrawMasked(CardSheet, CardSheetMask, true, SizedAt(source, x, y), source);
}

// ---- the sheet ---------------------------------------------------------------------------------

void TfrmLocation::LoadCardSheet() {
  if (CardSheetLoaded) return;
  // Picture and mask are needed together, so if either fails both are cleared.
  if (!LoadPicture(kLocSheetBitmap, CardSheet) || !LoadMask(kLocSheetMask, CardSheetMask)) {
    CardSheet = {};
    CardSheetMask = {};
    TellOnce(kLocSheetBitmap, "Error loading location bitmap 129.");
  }
  // Loaded or not, it is not tried again until the next location: drawing without a sheet
  // simply draws nothing.
  CardSheetLoaded = true;
}

// ---- played cards ------------------------------------------------------------------------------

TRect TfrmLocation::CardBlankSource(TSeat seat) {
  return ValidSeat(seat) ? GetLocationRect(kSeatBase[seat]) : TRect{};
}
TRect TfrmLocation::CardSuitSource(TSeat seat, TCard card) {
  if (!ValidSeat(seat) || !IsRealCard(card)) return {};
  // Seat 3 with suit 2 gives 650 + 1 + 2 = 653.
  return GetLocationRect(std::int16_t(kSeatBase[seat] + 1 + CardSuit(card)));
}
TRect TfrmLocation::CardRankSource(TSeat seat, TCard card) {
  if (!ValidSeat(seat) || !IsRealCard(card)) return {};
  // Seat 4 with rank 12 gives 670 + 5 + 12 = 687, still below the hand images that start at 690.
  return GetLocationRect(std::int16_t(kSeatBase[seat] + 5 + CardRank(card)));
}
TRect TfrmLocation::PlayedCardRect(TSeat seat) {
  return ValidSeat(seat) ? Place(kSeatBase[seat], kPlayedPlace[seat]) : TRect{};
}

namespace {
// A glyph inside a card: 1000 on either axis centres it there.
TRect GlyphIn(const TRect& card, const TRect& offset, const TRect& glyph) {
  // For a card at top 100 with height 96 and a glyph of height 30, an offset of 1000 gives 100 +
  // 33 = 133, while an offset of 5 gives 105.
  const int top =
      offset.top == 1000 ? card.top + (Height(card) - Height(glyph)) / 2 : card.top + offset.top;
  const int left =
      offset.left == 1000 ? card.left + (Width(card) - Width(glyph)) / 2 : card.left + offset.left;
  return SizedAt(glyph, left, top);
}
}  // namespace

TRect TfrmLocation::PlayedCardSuitRect(TSeat seat, TCard card) {
  if (!ValidSeat(seat)) return {};
  return GlyphIn(PlayedCardRect(seat), GetLocationRect(std::int16_t(kPlayedPlace[seat] + 1)),
                 CardSuitSource(seat, card));
}
TRect TfrmLocation::PlayedCardRankRect(TSeat seat, TCard card) {
  if (!ValidSeat(seat)) return {};
  return GlyphIn(PlayedCardRect(seat), GetLocationRect(std::int16_t(kPlayedPlace[seat] + 2)),
                 CardRankSource(seat, card));
}

void TfrmLocation::DrawPlayedCardSuit(TSeat seat, TCard card) {
  const TRect at = PlayedCardSuitRect(seat, card);
  DrawSprite(CardSuitSource(seat, card), at.left, at.top);
}
void TfrmLocation::DrawPlayedCardRank(TSeat seat, TCard card) {
  const TRect at = PlayedCardRankRect(seat, card);
  DrawSprite(CardRankSource(seat, card), at.left, at.top);
}
// The blank goes down first because the suit and rank are painted over it.
void TfrmLocation::DrawPlayedCard(TSeat seat, TCard card) {
  if (!ValidSeat(seat) || !IsRealCard(card)) return;
  LoadCardSheet();
  const TRect at = PlayedCardRect(seat);
  DrawSprite(CardBlankSource(seat), at.left, at.top);
  DrawPlayedCardSuit(seat, card);
  DrawPlayedCardRank(seat, card);
}
void TfrmLocation::DrawTrickCards(const TTrick& trick) {
  // A trick is indexed by seat number, from 1 to 4, and seats that have not played hold kNoCard.
  for (TSeat seat = 1; seat <= 4; ++seat)
    if (trick[seat] != kNoCard) DrawPlayedCard(seat, trick[seat]);
}

void TfrmLocation::ShowPlayedCard(TSeat seat, TCard card) {
  if (!ValidSeat(seat) || !IsRealCard(card)) return;
  LoadCardSheet();
  // The glyphs may reach beyond the blank card: erase and present all of it, so nothing of an
  // earlier card stays behind.
  const TRect area = UnionRects(PlayedCardRect(seat), UnionRects(PlayedCardSuitRect(seat, card),
                                                                 PlayedCardRankRect(seat, card)));
  // One bit per seat, so seat 2 sets the value 4. It keeps the seat's recorded card out of the
  // restore, and the callback draws the card passed in instead.
  skip_.played = std::uint8_t(1u << seat);
  RestoreArea(area, [&] { DrawPlayedCard(seat, card); });
  skip_.played = 0;
  PresentRect(area);
}

void TfrmLocation::ErasePlayedCard(TSeat seat) {
  if (!ValidSeat(seat)) return;
  LoadCardSheet();
  const TRect area = PlayedCardRect(seat);
  // With the seat's bit set and no callback given, the restore puts back the table without this
  // card, even if the trick still holds it.
  skip_.played = std::uint8_t(1u << seat);
  RestoreArea(area);
  skip_.played = 0;
  PresentRect(area);
}

void TfrmLocation::RedrawPlayedCardAreas() {
  // Each call masks just its own seat, and presents that seat's area before the next begins.
  for (TSeat seat : {TSeat(2), TSeat(3), TSeat(4), TSeat(1)}) ErasePlayedCard(seat);
}

// ---- trick piles -------------------------------------------------------------------------------

TRect TfrmLocation::TrickPileSource(TSeat seat) {
  return ValidSeat(seat) ? GetLocationRect(std::int16_t(kSeatBase[seat] - 1)) : TRect{};
}
TRect TfrmLocation::TrickPileRect(TSeat seat) {
  return ValidSeat(seat) ? Place(std::int16_t(kSeatBase[seat] - 1), kPilePlace[seat]) : TRect{};
}
// Each seat has its own run of 13 glyphs, numbered from one trick: seat 1 starts at 892, seat 2 at
// 856 and seat 3 at 874. Zero tricks has no glyph and gives an empty rectangle.
TRect TfrmLocation::TrickCountSource(TSeat seat, int n) {
  if (!ValidSeat(seat) || n < 1 || n > 13) return {};
  switch (seat) {
    case 1:
      return GetLocationRect(std::int16_t(891 + n));
    case 3:
      return GetLocationRect(std::int16_t(873 + n));
    case 4: {
      // Seat 4 may borrow seat 2's glyph, marked by a first number of 0 or by no rectangle.
      TRect own{};
      // With 5 tricks this tries 914 and falls back to seat 2's 860.
      if (FindLocationRect(std::int16_t(909 + n), own) && own.top != 0) return own;
      return GetLocationRect(std::int16_t(855 + n));
    }
    default:
      return GetLocationRect(std::int16_t(855 + n));
  }
}
TRect TfrmLocation::TrickCountRect(TSeat seat) {
  if (!ValidSeat(seat)) return {};
  // The count offset is relative to the pile's corner, so moving the pile moves its count too.
  const TRect pile = TrickPileRect(seat);
  const TRect offset = GetLocationRect(kCountOffset[seat]);
  return SizedAt(TrickCountSource(seat, gTricksTaken[seat]), pile.left + offset.left,
                 pile.top + offset.top);
}

void TfrmLocation::DrawTrickPile(TSeat seat) {
  if (!ValidSeat(seat)) return;
  LoadCardSheet();
  const TRect pile = TrickPileRect(seat);
  const TRect count = TrickCountRect(seat);
  // A count glyph may reach beyond the pile: the last one drawn is erased with the pile.
  EraseRect(UnionRects(pile, UnionRects(count, lastCountRect_[seat])));
  // Cleared before the early return, so a pile that is not drawn leaves no count glyph on record.
  lastCountRect_[seat] = {};
  // The erase above has already happened, so a pile with no tricks, or one masked by
  // EraseTrickPile, simply disappears.
  if (gTricksTaken[seat] < 1 || (skip_.piles & (1u << seat))) return;
  DrawSprite(TrickPileSource(seat), pile.left, pile.top);
  DrawSprite(TrickCountSource(seat, gTricksTaken[seat]), count.left, count.top);
  lastCountRect_[seat] = count;
}

void TfrmLocation::DrawAllTrickPiles() {
  for (TSeat seat : kPileOrder) DrawTrickPile(seat);
}

// Joins the pile, the glyph for the present count and the glyph last drawn. When the count
// changes, both the old and the new number are covered.
TRect TfrmLocation::PileArea(TSeat seat) {
  return UnionRects(TrickPileRect(seat), UnionRects(TrickCountRect(seat), lastCountRect_[seat]));
}

void TfrmLocation::RedrawTrickPile(TSeat seat) {
  if (!ValidSeat(seat)) return;
  // Measured before the restore, because drawing the pile overwrites the remembered count
  // rectangle.
  const TRect area = PileArea(seat);
  RestoreArea(area);
  PresentRect(area);
}

void TfrmLocation::RedrawAllTrickPiles() {
  for (TSeat seat : kPileOrder) RedrawTrickPile(seat);
}

void TfrmLocation::EraseTrickPile(TSeat seat) {
  if (!ValidSeat(seat)) return;
  const TRect area = PileArea(seat);
  // Hides the pile through its mask bit and leaves gTricksTaken alone, so a later redraw brings
  // the pile back if tricks are still counted.
  skip_.piles = std::uint8_t(1u << seat);
  RestoreArea(area);
  skip_.piles = 0;
  lastCountRect_[seat] = {};
  PresentRect(area);
}

void TfrmLocation::EraseAllTrickPiles() {
  for (TSeat seat : kPileOrder) EraseTrickPile(seat);
}

// ---- ornament ----------------------------------------------------------------------------------

TRect TfrmLocation::OrnamentSource(int frame) {
  // Frame 3 stands for the current frame. Any value other than 1 or 2 ends at image 601, which is
  // frame 0.
  if (frame == 3) frame = OrnamentFrame;
  return GetLocationRect(frame == 1 ? 602 : frame == 2 ? 603 : 601);
}
TRect TfrmLocation::OrnamentRect() { return Place(601, 507); }

void TfrmLocation::DrawOrnamentFrame(int frame) {
  LoadCardSheet();
  if (frame == 3) frame = OrnamentFrame;
  if (frame < 0 || frame > 2) frame = 0;
  // The frame is remembered, so a later call with 3 repeats it. Values outside 0 to 3 have become
  // 0 by now.
  OrnamentFrame = std::uint8_t(frame);
  const TRect at = OrnamentRect();
  DrawSprite(OrnamentSource(frame), at.left, at.top);
}

void TfrmLocation::ShowOrnamentFrame(int frame) {
  LoadCardSheet();
  // Frames may differ in size: the area is all three, so a larger frame leaves nothing behind.
  const TRect at = OrnamentRect();
  TRect area = at;
  for (int f = 0; f < 3; ++f) area = UnionRects(area, SizedAt(OrnamentSource(f), at.left, at.top));
  // Stored before the restore, which repaints the ornament from this field; nothing else here
  // draws the new frame.
  if (frame != 3) OrnamentFrame = std::uint8_t(frame >= 0 && frame <= 2 ? frame : 0);
  RestoreArea(area);
  PresentRect(area);
}

// ---- hand-sized cards --------------------------------------------------------------------------

TScenePoint TfrmLocation::HandOrigin() {
  const TRect r = GetLocationRect(501);
  return {r.left, r.top};
}
// The horizontal step between cards is kept in the top field of entry 502; the pass row uses the
// same step.
std::int16_t TfrmLocation::HandSpacing() { return std::int16_t(GetLocationRect(502).top); }
TRect TfrmLocation::HandSlotRect(int slot) {
  const TScenePoint o = HandOrigin();
  // With an origin x of 100 and a step of 20, slot 3 starts at 160. Cards overlap when the step is
  // smaller than the face width.
  return SizedAt(GetLocationRect(kHandFace), o.x + slot * HandSpacing(), o.y);
}

// Covers everything DrawCardAt can paint for this card, including glyphs that reach past the face.
// Both compute the glyph positions the same way, so a change in one must be made in the other, or
// restores will miss part of a card.
TRect TfrmLocation::CardArea(TCard card, int x, int y) {
  const TRect face = GetLocationRect(kHandFace);
  TRect area = SizedAt(face, x, y);
  // A face and a back may differ in size, so both are covered when one replaces the other.
  if (card == kNoCard) return UnionRects(area, SizedAt(GetLocationRect(kHandBack), x, y));
  if (!IsRealCard(card)) return area;
  const TRect suit = GetLocationRect(std::int16_t(kHandSuit + CardSuit(card)));
  const TRect rank = GetLocationRect(std::int16_t(kHandRank + CardRank(card)));
  area = UnionRects(
      area, SizedAt(suit, x + (Width(face) - Width(suit)) / 2, y + GetLocationRect(522).top));
  return UnionRects(
      area, SizedAt(rank, x + (Width(face) - Width(rank)) / 2, y + GetLocationRect(523).top));
}

void TfrmLocation::DrawCardAt(TCard card, int x, int y) {
  LoadCardSheet();
  // Here kNoCard means a card lying face down, not an empty place; callers that want nothing drawn
  // must skip it themselves.
  if (card == kNoCard) {
    DrawSprite(GetLocationRect(kHandBack), x, y);
    return;
  }
  if (!IsRealCard(card)) return;
  const TRect face = GetLocationRect(kHandFace);
  DrawSprite(face, x, y);
  const TRect suit = GetLocationRect(std::int16_t(kHandSuit + CardSuit(card)));
  // Glyphs are centred across the face, but their height comes from the top fields of entries 522
  // and 523.
  DrawSprite(suit, x + (Width(face) - Width(suit)) / 2, y + GetLocationRect(522).top);
  const TRect rank = GetLocationRect(std::int16_t(kHandRank + CardRank(card)));
  DrawSprite(rank, x + (Width(face) - Width(rank)) / 2, y + GetLocationRect(523).top);
}

int TfrmLocation::PassSlotAt(int x, int y) {
  for (int n = 0; n < 4; ++n) {
    // Only an exact match of the corner counts, so a card drawn one pixel away is treated as lying
    // outside the row.
    const TRect at = PassCardSlotRect(n);
    if (at.left == x && at.top == y) return n;
  }
  return -1;
}

void TfrmLocation::ShowCardAt(TCard card, int x, int y) {
  if (!IsCardValue(card)) return;
  const TRect area = CardArea(card, x, y);
  // A pass-row slot is left out of the restore and drawn here, then the slots stacked on it.
  const int slot = PassSlotAt(x, y);
  const bool wholeRow = skip_.passSlot == -1;
  // In skip_.passSlot, -1 leaves out the whole row, -2 leaves out nothing, and 0 to 3 leaves out
  // that slot. A -1 set by ShowPassCards must survive this call, so it is not touched.
  if (!wholeRow) skip_.passSlot = slot >= 0 ? slot : -2;
  RestoreArea(area);
  if (!wholeRow) skip_.passSlot = -2;
  // Redrawing the later slots paints whole cards; the clip keeps them inside the area that was
  // restored and will be presented.
  const TClipRegion saved = PushClipRect(area);
  DrawCardAt(card, x, y);
  // Higher slots lie on top. After slot 1 is drawn, slots 2 and 3 are painted again from the
  // selection so that it does not cover them.
  if (slot >= 0 && !wholeRow && gGamePhase == 25) DrawPassCardsFrom(gPassSelection, slot + 1);
  PopClipRect(saved);
  PresentRect(area);
}

void TfrmLocation::EraseCardAt(int x, int y) {
  const TRect area = SizedAt(GetLocationRect(kHandFace), x, y);
  const int slot = PassSlotAt(x, y);
  const bool wholeRow = skip_.passSlot == -1;
  // Leaves the slot's card out of the restore even while gPassSelection still holds it.
  if (!wholeRow) skip_.passSlot = slot >= 0 ? slot : -2;
  RestoreArea(area);
  if (!wholeRow) skip_.passSlot = -2;
  PresentRect(area);
}

// ---- the south hand ----------------------------------------------------------------------------

bool TfrmLocation::HandShowsBacks() const {
  // Seat 1's cards lie face down in phase 15 until its bid is set, and in phase 13 when the rules
  // allow blind-nil bids.
  return (gGamePhase == 15 && gBids[1] == kBidNone) ||
         (gGamePhase == 13 && gGameRules.allowBlindNilBids);
}

// While backs are showing, the hand's contents are not consulted: all 13 visible slots get a back.
// Rising slot order puts each card over its left neighbour when the spacing is positive.
void TfrmLocation::DrawHand() {
  const bool backs = HandShowsBacks();
  for (int slot = 0; slot < 13; ++slot) {
    if (backs)
      DrawHandCard(kNoCard, slot);
    else if (gHands[1][slot] != kNoCard)
      DrawHandCard(gHands[1][slot], slot);
  }
}

void TfrmLocation::DrawHandCard(TCard card, int slot) {
  if (slot < 0 || slot > 12 || !HandSlotVisible[slot]) return;
  const TRect at = HandSlotRect(slot);
  DrawCardAt(card, at.left, at.top);
}

// Slot and card override what the hand holds in one slot; a slot of -1 means no override.
void TfrmLocation::RedrawHandArea(const TRect& area, int slot, TCard card) {
  // Hand slots overlap: whatever is redrawn in one slot's area includes the neighbours that
  // reach into it, in their stacking order, so no neighbour is left cut.
  const bool backs = HandShowsBacks();
  // The loop below paints the hand itself, so the restore must leave it out or the overridden slot
  // would also get its old card.
  skip_.hand = true;
  RestoreArea(area);
  skip_.hand = false;
  const TClipRegion saved = PushClipRect(area);
  for (int i = 0; i < 13; ++i) {
    if (!HandSlotVisible[i]) continue;
    const TCard c = i == slot ? card : backs ? kNoCard : gHands[1][i];
    // An empty slot is skipped, but the overridden slot is not: there kNoCard asks for a back.
    if (i != slot && !backs && c == kNoCard) continue;
    const TRect at = HandSlotRect(i);
    // Cards that do not reach into the area need no painting, as the clip would discard them
    // anyway.
    if (RectEmpty(IntersectRects(CardArea(c, at.left, at.top), area))) continue;
    DrawCardAt(c, at.left, at.top);
  }
  PopClipRect(saved);
  PresentRect(area);
}

void TfrmLocation::ShowHandCard(TCard card, int slot) {
  if (slot < 0 || slot > 12 || !IsCardValue(card)) return;
  // Set first, because RedrawHandArea passes over slots that are not visible.
  HandSlotVisible[slot] = true;
  const TRect at = HandSlotRect(slot);
  RedrawHandArea(CardArea(card, at.left, at.top), slot, card);
}

void TfrmLocation::HideHandCard(int slot) {
  if (slot < 0 || slot > 12) return;
  HandSlotVisible[slot] = false;
  const TRect at = HandSlotRect(slot);
  // The card may still be in gHands, so it gives the area to clear; the visibility flag alone
  // keeps it from being painted again.
  RedrawHandArea(CardArea(gHands[1][slot], at.left, at.top), -1, kNoCard);
}

// Changes only the flags; the picture stays as it is until the hand is next drawn.
void TfrmLocation::SetAllHandSlotsVisible(bool visible) { HandSlotVisible.fill(visible); }

void TfrmLocation::DrawHandHighlight(int slot) {
  if (slot < 0 || slot > 12 || ScenePicture.Empty()) return;
  const TRect r = HandSlotRect(slot);
  // The image wraps the scene's own pixels without copying them, so the painter writes straight
  // into the picture. The row stride is four bytes per pixel, and the pixel storage must not move
  // while the image exists.
  QImage image(reinterpret_cast<uchar*>(ScenePicture.pixels.data()), ScenePicture.width,
               ScenePicture.height, ScenePicture.width * 4, QImage::Format_RGB32);
  QPainter p(&image);
  // QPainter knows nothing of the scene's clip, so it has to be passed on by hand.
  if (clip_) p.setClipRect(QRect(clip_->left, clip_->top, Width(*clip_), Height(*clip_)));
  p.setPen(QPen(QColor(0, 0, 255), 4));
  // The first corner is repeated as the fifth point to close the outline.
  const QPoint corners[5] = {
      {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  p.drawPolyline(corners, 5);
}

void TfrmLocation::HighlightHandCard(int slot) {
  if (slot < 0 || slot > 12) return;
  DrawHandHighlight(slot);
  // The pen is 4 pixels wide about the outline: present all it covered.
  PresentRect(Grown(HandSlotRect(slot), 3));
}

// No field records which slot is outlined, so the caller has to name the same one. The area grows
// by the same 3 pixels that HighlightHandCard presents, and the neighbours under the outline are
// repaired too.
void TfrmLocation::UnhighlightHandCard(int slot) {
  if (slot < 0 || slot > 12) return;
  RedrawHandArea(Grown(HandSlotRect(slot), 3), -1, kNoCard);
}

// ---- the pass row and button -------------------------------------------------------------------

TScenePoint TfrmLocation::PassCardOrigin() {
  const TRect r = GetLocationRect(554);
  return {r.left, r.top};
}
TRect TfrmLocation::PassCardSlotRect(int n) {
  const TScenePoint o = PassCardOrigin();
  return SizedAt(GetLocationRect(kHandFace), o.x + n * HandSpacing(), o.y);
}

void TfrmLocation::ShowPassCards(const TCard* cards, int count, bool withSound) {
  // These cards replace whatever the row held: the restores beneath them leave the row out.
  const int skipped = skip_.passSlot;
  // ShowCardAt sees -1 and neither changes the mark nor redraws stacked slots from gPassSelection.
  // The former value is put back at the end.
  skip_.passSlot = -1;
  for (int n = 0; n < count && n < 13; ++n) {
    const TRect at = PassCardSlotRect(n);
    ShowCardAt(cards[n], at.left, at.top);
    if (withSound) {
      // 9129 is kWaveCard, the sound of a card being laid down.
      gSceneHooks.playSoundOnChannel0(9129);
      const int speed = gSceneHooks.gameSpeed();
      // The pause follows each card: a speed of 2 waits 10 ticks, and a speed of 0 lays the row
      // without pauses.
      if (speed > 0) gSceneHooks.waitTicks(5 * speed);
    }
  }
  skip_.passSlot = skipped;
}

void TfrmLocation::ErasePassCards(int count) {
  TRect area{};
  // The slots are joined into one area so the row vanishes in a single restore and present. A
  // count of zero leaves the area empty and ends the call.
  for (int n = 0; n < count && n < 13; ++n) area = UnionRects(area, PassCardSlotRect(n));
  if (RectEmpty(area)) return;
  const int skipped = skip_.passSlot;
  skip_.passSlot = -1;
  RestoreArea(area);
  skip_.passSlot = skipped;
  PresentRect(area);
}

void TfrmLocation::DrawPassCards(const TPass& selection) { DrawPassCardsFrom(selection, 0); }

void TfrmLocation::DrawPassCardsFrom(const TPass& selection, int first) {
  if (skip_.passSlot == -1) return;
  for (int n = std::max(first, 0); n < 4; ++n) {
    // Besides empty places, this passes over the one slot that ShowCardAt or EraseCardAt is
    // handling.
    if (selection[n] == kNoCard || n == skip_.passSlot) continue;
    const TRect at = PassCardSlotRect(n);
    DrawCardAt(selection[n], at.left, at.top);
  }
}

// The size is taken from image 606, which is state 2, whatever state is showing.
TRect TfrmLocation::PassButtonRect() { return Place(606, 553); }
TRect TfrmLocation::PassButtonSource(int state) {
  // State 4 stands for the current one. States 1 to 3 map to images 605 to 607, and state 0 means
  // hidden and has no image.
  if (state == 4) state = PassButtonState;
  if (state < 1 || state > 3) return {};
  return GetLocationRect(std::int16_t(604 + state));
}

void TfrmLocation::DrawPassButton(int state) {
  LoadCardSheet();
  if (state == 4) state = PassButtonState;
  if (state < 0 || state > 3) return;
  // State 0 is recorded as well, so drawing it marks the button hidden without removing anything
  // already painted.
  PassButtonState = std::uint8_t(state);
  if (state == 0) return;
  const TRect at = PassButtonRect();
  DrawSprite(PassButtonSource(state), at.left, at.top);
}

void TfrmLocation::ShowPassButton(int state) {
  if (state == 4) state = PassButtonState;
  if (state == 0) {
    HidePassButton();
    return;
  }
  if (state < 1 || state > 3) return;
  const TRect at = PassButtonRect();
  const TRect area = UnionRects(at, SizedAt(PassButtonSource(state), at.left, at.top));
  // Marked hidden during the restore so the old image is not painted underneath; DrawPassButton
  // then records the new state.
  PassButtonState = 0;
  RestoreArea(area);
  DrawPassButton(state);
  PresentRect(area);
}

void TfrmLocation::HidePassButton() {
  if (PassButtonState == 0) return;
  const TRect at = PassButtonRect();
  // State 4 reads PassButtonState, so the area must be worked out before that field is cleared.
  const TRect area = UnionRects(at, SizedAt(PassButtonSource(4), at.left, at.top));
  PassButtonState = 0;
  RestoreArea(area);
  PresentRect(area);
}

// ---- the blind-nil prompt ----------------------------------------------------------------------

TRect TfrmLocation::BlindNilPromptSource(int state) {
  // State 6 stands for the current one. States 1 to 5 map to images 850 to 854, with the whole
  // prompt first.
  if (state == 6) state = BlindNilPromptState;
  if (state < 1 || state > 5) return {};
  return GetLocationRect(std::int16_t(849 + state));
}

TRect TfrmLocation::BlindNilPromptRect(int state) {
  if (state == 6) state = BlindNilPromptState;
  const TRect anchor = GetLocationRect(528);
  const TRect prompt = GetLocationRect(850);
  if (state == 1) return SizedAt(prompt, anchor.left, anchor.top);
  if (state < 2 || state > 5) return {};
  // The buttons sit on the prompt where their images sit on the prompt's image in the sheet.
  const TRect button = GetLocationRect(state == 2 || state == 4 ? 851 : 852);
  return SizedAt(button, anchor.left + button.left - prompt.left,
                 anchor.top + button.top - prompt.top);
}

void TfrmLocation::DrawBlindNilPrompt(int state) {
  LoadCardSheet();
  if (state == 6) state = BlindNilPromptState;
  if (state < 0 || state > 5) return;
  BlindNilPromptState = std::uint8_t(state);
  if (state == 0) return;
  const TRect at = BlindNilPromptRect(state);
  DrawSprite(BlindNilPromptSource(state), at.left, at.top);
}

void TfrmLocation::ShowBlindNilPrompt(int state) {
  if (state == 6) state = BlindNilPromptState;
  if (state < 1 || state > 5) return;
  const TRect whole = BlindNilPromptRect(1);
  // Cleared so that the restore gives a bare table, on which the prompt is then drawn in full.
  BlindNilPromptState = 0;
  RestoreArea(whole);
  DrawBlindNilPrompt(1);
  // Only states 4 and 5 paint a button image over the prompt. For 2 and 3 the prompt alone is
  // drawn, and the recorded state stays 1.
  if (state == 4 || state == 5) DrawBlindNilPrompt(state);
  PresentRect(whole);
}

void TfrmLocation::HideBlindNilPrompt() {
  if (BlindNilPromptState == 0) return;
  const TRect whole = BlindNilPromptRect(1);
  // Cleared before the restore, which would otherwise paint the prompt back.
  BlindNilPromptState = 0;
  RestoreArea(whole);
  PresentRect(whole);
}

// ---- the bid panel -----------------------------------------------------------------------------

void TfrmLocation::LoadBidPanelBitmaps() {
  if (BidPanelLoaded) return;
  // The panel, its mask and its lit version are used as a set, so one failure clears all three and
  // the panel's size becomes zero.
  if (!LoadPicture(kLocBidPanel, BidPanelPicture) || !LoadMask(kLocBidPanelMask, BidPanelMask) ||
      !LoadPicture(kLocBidPanelLit, BidPanelHighlight)) {
    BidPanelPicture = BidPanelHighlight = {};
    BidPanelMask = {};
    TellOnce(kLocBidPanel, "Error loading location bitmap 4000.");
  }
  BidPanelLoaded = true;
}

TRect TfrmLocation::BidPanelRect() {
  // The panel's size comes from its picture, so the picture has to be loaded before the rectangle
  // is built.
  LoadBidPanelBitmaps();
  const TRect at = GetLocationRect(552);
  return {at.left, at.top, at.left + BidPanelPicture.width, at.top + BidPanelPicture.height};
}

TRect TfrmLocation::BidButtonHitRect(int n) {
  if (n < 0 || n > 13) return {};
  const TRect panel = BidPanelRect();
  // Entries 800 to 813 are relative to the panel and are moved to its place on the table. They are
  // separate from the image rectangles at 820 to 833, so the two may differ in size.
  return Moved(GetLocationRect(std::int16_t(800 + n)), panel.left, panel.top);
}

TRect TfrmLocation::BidButtonRect(int n) {
  if (n < 0 || n > 13) return {};
  const TRect panel = BidPanelRect();
  return Moved(GetLocationRect(std::int16_t(820 + n)), panel.left, panel.top);
}

void TfrmLocation::DrawBidPanel() {
  // Drawn over what lies beneath it, freshly put back by the caller.
  BidPanelShown = true;
  const TRect panel = BidPanelRect();
  DrawMasked(BidPanelPicture, BidPanelMask, true, panel,
             {0, 0, BidPanelPicture.width, BidPanelPicture.height});
  // The highlight survives a repaint of the panel, because it is kept in a field and drawn again
  // here.
  if (HighlightedBidButton >= 0) DrawBidButton(HighlightedBidButton, true);
}

void TfrmLocation::DrawBidButton(int n, bool highlighted) {
  if (!BidPanelShown || n < 0 || n > 13) return;
  const TRect at = BidButtonRect(n);
  // With the flag off, the restore yields the table beneath the button without the panel. A
  // restore that drew the panel would come back to this method through DrawBidPanel.
  BidPanelShown = false;
  RestoreArea(at);
  BidPanelShown = true;
  // The same entry serves twice: moved by the panel's corner it is the destination, and unmoved it
  // is the source inside either panel picture.
  DrawMasked(highlighted ? BidPanelHighlight : BidPanelPicture, BidPanelMask, true, at,
             GetLocationRect(std::int16_t(820 + n)));
}

void TfrmLocation::HighlightBidButton(int n) {
  if (!BidPanelShown || n == HighlightedBidButton || n < 0 || n > 13) return;
  // The former button is drawn unlit first, so at most one is lit. Each drawing is clipped to its
  // own button, which protects neighbours from the restore.
  if (HighlightedBidButton >= 0) {
    const TClipRegion saved = PushClipRect(BidButtonRect(HighlightedBidButton));
    DrawBidButton(HighlightedBidButton, false);
    PopClipRect(saved);
  }
  HighlightedBidButton = n;
  const TClipRegion saved = PushClipRect(BidButtonRect(n));
  DrawBidButton(n, true);
  PopClipRect(saved);
  // Presenting the whole panel shows the old and the new button change together.
  PresentRect(BidPanelRect());
}

void TfrmLocation::UnhighlightBidButton() {
  if (!BidPanelShown || HighlightedBidButton < 0) return;
  // The rectangle is taken while the field still names the button; the field is reset only at the
  // end.
  const TRect at = BidButtonRect(HighlightedBidButton);
  const TClipRegion saved = PushClipRect(at);
  DrawBidButton(HighlightedBidButton, false);
  PopClipRect(saved);
  PresentRect(at);
  HighlightedBidButton = -1;
}

void TfrmLocation::RedrawBidPanel() {
  const TRect panel = BidPanelRect();
  // The panel is left out of the restore, then DrawBidPanel sets the flag again, so this call also
  // brings up a hidden panel.
  BidPanelShown = false;
  RestoreArea(panel);
  DrawBidPanel();
  PresentRect(panel);
}

void TfrmLocation::HideBidPanel() {
  const TRect panel = BidPanelRect();
  BidPanelShown = false;
  // Forgotten here so that the panel opens without a lit button next time.
  HighlightedBidButton = -1;
  RestoreArea(panel);
  PresentRect(panel);
}
