// SPDX-License-Identifier: MIT
// The table painter on the flat-coloured fixture location: which image lands where.
#include <functional>

#include "scene/Players.h"
#include "scene/PuppetConnections.h"
#include "scene/TableView.h"
#include "tests/scene/SceneTestSupport.h"

using fixture::FixtureColour;

namespace {

// Each test sets the game's global state, calls one painting method of the location and then looks
// at the pixels of the scene picture and at the rectangles handed to the presenter. The fixture
// plug-in fills each image with a flat colour of its own, so the colour at a point tells which
// image was drawn there. Cards, prompts, panels and text are drawn, changed and erased in turn,
// and what lay beneath must come back. The later tests add puppets, clipping and the view that
// shows the picture in a window.
TCard Card(int rank, int suit) { return MakeCard(rank, suit); }
// The image number of each seat's blank played card; index 0 is unused because seats count from 1.
// The number below it is the seat's trick pile, base + 1 + suit is a suit glyph and base + 5 +
// rank a rank glyph. For seat 2 and the queen of hearts (rank 10, suit 1) these are 629, 632 and
// 645.
constexpr std::int16_t kBase[5] = {0, 610, 630, 650, 670};

}  // namespace

class Painter : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Load("locFix_Room.dll");
  }
  bool Any(const TRect& r, std::uint32_t colour) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (Pixel(x, y) == colour) return true;
    return false;
  }
};

TEST_F(Painter, PlayedCardGlyphsFollowTheirOffsetsAndCentring) {
  // Cards 12x16, suit glyphs 4x4, rank glyphs 4x3 (fixture layout).
  struct Case {
    // An offset of 1000 centres the glyph on that axis. Seat 1's card starts at (74, 70), so its
    // 4x4 suit glyph moves by (12 - 4) / 2 = 4 across and (16 - 4) / 2 = 6 down. The axes are
    // independent: seat 2's suit is 3 from the left but centred down.
    TSeat seat;
    TRect suit, rank;
  } const cases[] = {
      {1, {74 + 4, 70 + 6, 82, 80}, {75, 71, 79, 74}},      // 1000,1000 centres both ways
      {2, {40 + 3, 50 + 6, 47, 60}, {40 + 4, 52, 48, 55}},  // 1000 across only / down only
      {3, {74 + 2, 35, 80, 39}, {75, 31, 79, 34}},
      {4, {108 + 4, 61, 116, 65}, {112, 50 + 6, 116, 59}},
  };
  const TCard card = Card(10, 1);  // queen of hearts
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.seat));
    EXPECT_EQ(location->PlayedCardSuitRect(c.seat, card), c.suit);
    EXPECT_EQ(location->PlayedCardRankRect(c.seat, card), c.rank);
    location->ShowPlayedCard(c.seat, card);
    EXPECT_TRUE(Filled(c.suit, FixtureColour(kBase[c.seat] + 1 + 1)));
    EXPECT_TRUE(Filled(c.rank, FixtureColour(kBase[c.seat] + 5 + 10)));
    const TRect blank = location->PlayedCardRect(c.seat);
    // The lower left corner is clear of both glyphs, so it shows the blank card.
    EXPECT_EQ(Pixel(blank.left, blank.bottom - 1), FixtureColour(kBase[c.seat]));
    ASSERT_FALSE(presented.empty());
    // The whole card is presented in one piece, not each glyph separately.
    EXPECT_EQ(presented.back(), blank);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(Painter, TrickPilesAndCountsForEachSeat) {
  struct Case {
    TSeat seat;
    int tricks;
    // The glyph number is the seat's first number plus the tricks: 891 for seat 1, 855 for seat 2,
    // 873 for seat 3 and 909 for seat 4. Seat 4 has its own glyph at 6 (915), but at 7 and 13 it
    // borrows seat 2's, 862 and 868.
    int countSprite;
  } const cases[] = {
      {1, 3, 891 + 3},   {2, 1, 855 + 1}, {3, 13, 873 + 13}, {4, 6, 909 + 6},  // its own glyph
      {4, 7, 855 + 7},    // first number 0: seat 2's glyph
      {4, 13, 855 + 13},  // no rectangle at all: the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seat) + "/" + std::to_string(c.tricks));
    gTricksTaken[c.seat] = std::int16_t(c.tricks);
    location->RedrawTrickPile(c.seat);
    const TRect pile = location->TrickPileRect(c.seat);
    const TRect count = location->TrickCountRect(c.seat);
    EXPECT_EQ(Pixel(pile.left, pile.top), FixtureColour(kBase[c.seat] - 1));
    EXPECT_TRUE(Filled(count, FixtureColour(c.countSprite)));
  }
  // Falling back to another seat's glyph is normal and must not be reported as a missing
  // rectangle.
  EXPECT_TRUE(messages.empty());
  // With no tricks there is no pile to draw, so the redraw has to remove the one left from the
  // last case.
  gTricksTaken[4] = 0;
  location->RedrawTrickPile(4);
  EXPECT_TRUE(ShowsBackground(location->TrickPileRect(4)));
}

TEST_F(Painter, RedrawTableWithAnEmptyTrickShowsNoPlayedCards) {
  // The cards are drawn first, so that the redraw has something to clear away.
  for (TSeat s = 1; s <= 4; ++s) location->ShowPlayedCard(s, Card(s, 0));
  gTrickNumber = 2;
  gTricks[2] = kEmptyTrick;
  location->RedrawTable();
  for (TSeat s = 1; s <= 4; ++s)
    EXPECT_TRUE(ShowsBackground(location->PlayedCardRect(s))) << int(s);
  ASSERT_FALSE(presented.empty());
  EXPECT_EQ(presented.back(), (TRect{0, 0, fixture::kTableW, fixture::kTableH}));
}

TEST_F(Painter, HandInEachPhase) {
  // Each slot gets a different rank and the suits go round, so a card drawn in the wrong slot
  // shows a wrong colour.
  for (int slot = 0; slot < 13; ++slot) gHands[1][slot] = Card(slot, slot % 4);
  gHands[1][4] = kNoCard;  // already played
  location->SetAllHandSlotsVisible(true);
  location->HandSlotVisible[12] = false;
  struct Case {
    const char* what;
    int phase;
    bool blindAllowed;
    TBid myBid;
    // The backs hide the hand while blind nil is still open: in phase 13 if the rules allow it,
    // and in phase 15 until seat 1's bid is no longer -2. With a bid of 4 the faces show again.
    bool backs;
  } const cases[] = {
      {"trick play", 30, true, 3, false},
      {"blind-nil decision, not yet bid", 15, true, -2, true},
      {"blind-nil decision, bid", 15, true, 4, false},
      {"deal with blind nil", 13, true, -2, true},
      {"deal without blind nil", 13, false, -2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gGamePhase = std::int8_t(c.phase);
    gGameRules.allowBlindNilBids = c.blindAllowed;
    gBids[1] = c.myBid;
    location->RedrawTable();
    for (int slot = 0; slot < 13; ++slot) {
      SCOPED_TRACE(slot);
      const TRect r = location->HandSlotRect(slot);
      // Slot 12 is marked invisible and stays empty in each phase. Slot 4 has no card, so it is
      // empty among faces but still gets a back, because backs follow the visible flags and not
      // the cards.
      if (slot == 12 || (!c.backs && slot == 4)) {
        EXPECT_TRUE(ShowsBackground(r));
      } else if (c.backs) {
        EXPECT_TRUE(Filled(r, FixtureColour(708)));
      } else {
        // Face 10x14; suit 4x4 at y + 8 and rank 4x3 at y + 2, both centred across.
        EXPECT_EQ(Pixel(r.left, r.top), FixtureColour(690));
        EXPECT_TRUE(
            Filled({r.left + 3, r.top + 8, r.left + 7, r.top + 12}, FixtureColour(691 + slot % 4)));
        EXPECT_TRUE(
            Filled({r.left + 3, r.top + 2, r.left + 7, r.top + 5}, FixtureColour(695 + slot)));
      }
    }
  }
}

TEST_F(Painter, HidingAHandCardErasesItsSlot) {
  gGamePhase = 30;
  for (int slot = 0; slot < 13; ++slot) location->ShowHandCard(Card(slot, 2), slot);
  // The card leaves the hand before its slot is hidden, so nothing painted from the hand can bring
  // it back.
  gHands[1][5] = kNoCard;
  location->HideHandCard(5);
  EXPECT_TRUE(ShowsBackground(location->HandSlotRect(5)));
  // Erasing slot 5 must not cut into its neighbour.
  EXPECT_EQ(Pixel(location->HandSlotRect(4).left, location->HandSlotRect(4).top),
            FixtureColour(690));
}

TEST_F(Painter, TutorHighlightIsPresentedWhole) {
  gGamePhase = 30;
  for (int slot = 0; slot < 13; ++slot) location->ShowHandCard(Card(slot, 0), slot);
  // The thirteen cards were presented as well; clearing the list leaves only what the highlight
  // adds.
  presented.clear();
  location->HighlightHandCard(3);
  const TRect slot = location->HandSlotRect(3);
  EXPECT_EQ(Pixel(slot.left, slot.top), 0xFF0000FFu);
  ASSERT_EQ(presented.size(), 1u);
  // The frame stands 3 pixels outside the slot and is cut at the table's lower edge. Slots are 11
  // apart and 10 wide, so the frame covers 2 columns of each neighbour.
  EXPECT_EQ(presented[0], (TRect{slot.left - 3, slot.top - 3, slot.right + 3,
                                 std::min(slot.bottom + 3, fixture::kTableH)}));
  location->UnhighlightHandCard(3);
  // The search takes in the frame's whole area, the neighbours' columns too: no blue may stay
  // behind.
  for (int y = slot.top - 3; y < slot.bottom + 3 && y < fixture::kTableH; ++y)
    for (int x = slot.left - 3; x < slot.right + 3; ++x) ASSERT_NE(Pixel(x, y), 0xFF0000FFu);
}

TEST_F(Painter, BlindNilPromptStatesAndHitAreas) {
  const TRect prompt = location->BlindNilPromptRect(1);
  EXPECT_EQ(prompt, (TRect{60, 30, 100, 50}));
  const TRect yes = location->BlindNilPromptRect(2), no = location->BlindNilPromptRect(3);
  EXPECT_EQ(yes, (TRect{62, 42, 72, 48}));
  EXPECT_EQ(no, (TRect{88, 42, 98, 48}));
  // Numbers 4 and 5, the highlighted answers, have the same areas as 2 and 3, so a hit test can
  // use either pair.
  EXPECT_EQ(location->BlindNilPromptRect(4), yes);
  EXPECT_EQ(location->BlindNilPromptRect(5), no);

  location->ShowBlindNilPrompt(2);
  // Asking for 2 gives state 1, the prompt with neither answer lit; 4 is kept as it is and lights
  // the yes button (853) beside a plain no (852).
  EXPECT_EQ(location->GetBlindNilPromptState(), 1);
  EXPECT_TRUE(Filled(yes, FixtureColour(851)));
  location->ShowBlindNilPrompt(4);
  EXPECT_EQ(location->GetBlindNilPromptState(), 4);
  EXPECT_TRUE(Filled(yes, FixtureColour(853)));
  EXPECT_TRUE(Filled(no, FixtureColour(852)));

  // The whole-table redraw keeps the highlight.
  gGamePhase = 15;
  gCurrentBidder = 1;
  location->RedrawTable();
  EXPECT_EQ(location->GetBlindNilPromptState(), 4);
  EXPECT_TRUE(Filled(yes, FixtureColour(853)));

  location->HideBlindNilPrompt();
  EXPECT_EQ(location->GetBlindNilPromptState(), 0);
  EXPECT_TRUE(ShowsBackground(prompt));
}

TEST_F(Painter, BidPanelHighlightAndHitAreas) {
  location->DrawBidPanel();
  const TRect panel = location->BidPanelRect();
  EXPECT_EQ(panel, (TRect{50, 58, 100, 82}));
  // The last column is left out because the mask keeps it transparent.
  EXPECT_TRUE(
      Filled({panel.left, panel.top, panel.right - 1, panel.bottom}, fixture::kBidPanelColour));
  // The mask's last column is transparent: the tally box shows through there.
  EXPECT_NE(Pixel(panel.right - 1, panel.top + 10), fixture::kBidPanelColour);

  for (int n : {0, 6, 7, 13}) {
    SCOPED_TRACE(n);
    const locgen::Box b = fixture::BidButton(n);
    // Button boxes are relative to the panel, which starts at (50, 58).
    EXPECT_EQ(location->BidButtonRect(n),
              (TRect{50 + b.left, 58 + b.top, 50 + b.right, 58 + b.bottom}));
    // The area that takes clicks is a little larger than the drawn button: one row more at the top
    // and one column more at the right.
    EXPECT_EQ(location->BidButtonHitRect(n),
              (TRect{50 + b.left, 58 + b.top - 1, 50 + b.right + 1, 58 + b.bottom}));
  }
  presented.clear();
  location->HighlightBidButton(5);
  EXPECT_TRUE(Filled(location->BidButtonRect(5), fixture::kBidPanelLitColour));
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0], panel);
  location->HighlightBidButton(5);
  EXPECT_EQ(presented.size(), 1u);  // already lit: nothing changes, nothing presented
  // Lighting another button puts out the one before, so at most one is lit.
  location->HighlightBidButton(9);
  EXPECT_TRUE(Filled(location->BidButtonRect(5), fixture::kBidPanelColour));
  EXPECT_TRUE(Filled(location->BidButtonRect(9), fixture::kBidPanelLitColour));
  // The lit button is remembered in the location, not just painted, so it survives a full redraw.
  location->RedrawTable();
  EXPECT_TRUE(Filled(location->BidButtonRect(9), fixture::kBidPanelLitColour));
  location->UnhighlightBidButton();
  EXPECT_EQ(location->HighlightedBidButton, -1);
  EXPECT_TRUE(Filled(location->BidButtonRect(9), fixture::kBidPanelColour));
  location->HideBidPanel();
  EXPECT_FALSE(location->IsBidPanelShown());
}

TEST_F(Painter, TallyColours) {
  const TRect box = location->BidTallyRect();
  // The first line of the tally, 13 rows high and set 2 pixels inside the box.
  const TRect usText{box.left + 2, box.top + 2, box.right, box.top + 2 + 13};
  // Text is anti-aliased: look for clearly red and clearly dark ink.
  auto ink = [&](auto test) {
    for (int y = usText.top; y < usText.bottom; ++y)
      for (int x = usText.left; x < usText.right; ++x) {
        const std::uint32_t p = Pixel(x, y);
        // Pixels in the box's own colour are skipped; the three channels of the others are handed
        // to the test.
        if (p != FixtureColour(600) && test(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)))
          return true;
      }
    return false;
  };
  // The limits are loose enough for strong strokes of any font, yet leave out the blends at their
  // edges.
  auto red = [&] { return ink([](int r, int g, int b) { return r > 180 && g < 90 && b < 90; }); };
  auto black = [&] { return ink([](int r, int g, int b) { return r < 70 && g < 70 && b < 70; }); };
  struct Case {
    const char* what;
    int phase;
    TBid b1, b3;
    int t1, t3;
    // Seats 1 and 3 share a contract. Bids 3 and 2 need 5 tricks: 1 + 0 is short and red, 4 + 1
    // makes it and is black. A bid of 0 that took a trick is red although 1 + 5 reaches the 5
    // needed. Before the play (phase 20) a missing trick does not make the text red, and bids of
    // -2 show none.
    bool red, text;
  } const cases[] = {
      {"before bidding", 15, -2, -2, 0, 0, false, false},
      {"bidding", 20, 3, 2, 0, 0, false, true},
      {"contract not made yet", 30, 3, 2, 1, 0, true, true},
      {"contract made", 30, 3, 2, 4, 1, false, true},
      {"nil bidder took a trick", 30, 0, 5, 1, 5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gGamePhase = std::int8_t(c.phase);
    gBids[1] = c.b1;
    gBids[3] = c.b3;
    gTricksTaken[1] = std::int16_t(c.t1);
    gTricksTaken[3] = std::int16_t(c.t3);
    location->ShowBidTally();
    EXPECT_EQ(red(), c.red);
    EXPECT_EQ(red() || black(), c.text);
  }
}

TEST_F(Painter, StatusBoxCentresAndErasesTheOldText) {
  location->ShowStatusText("Click here to begin");
  const TRect wide = location->StatusBoxRect;
  EXPECT_EQ(wide.bottom, 64);
  EXPECT_EQ(wide.top, 48);
  // An odd difference in width cannot be split evenly, hence the tolerance of one pixel.
  EXPECT_NEAR((wide.left + wide.right) / 2.0, fixture::kTableW / 2.0, 1.0);
  EXPECT_EQ(Pixel(wide.left, wide.top), 0xFF000000u);          // the frame
  EXPECT_EQ(Pixel(wide.left + 1, wide.top + 2), 0xFFFFFF00u);  // the box

  presented.clear();
  location->ShowStatusText("Hi");
  const TRect narrow = location->StatusBoxRect;
  EXPECT_LT(narrow.right - narrow.left, wide.right - wide.left);
  // The shorter text has a narrower box, so the columns it no longer covers must show the
  // background again.
  for (int x = wide.left; x < wide.right; ++x)
    if (x < narrow.left || x >= narrow.right) {
      EXPECT_EQ(Pixel(x, 52), Background(x, 52)) << x;
    }
  // Erasing and drawing are presented together as one area that covers both boxes; two separate
  // ones would show an empty moment between them.
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_LE(presented[0].left, wide.left);
  EXPECT_GE(presented[0].right, wide.right);

  // Null means the stored text, so the box keeps its size.
  location->ShowStatusText(nullptr);  // the same text again
  EXPECT_EQ(location->StatusBoxRect, narrow);
  location->HideStatusText();
  EXPECT_TRUE(ShowsBackground(wide));
  EXPECT_FALSE(location->IsStatusTextShown());

  std::string longText(300, 'x');
  location->ShowStatusText(longText.c_str());
  // Longer text is cut to 255 characters and still ends with its terminator.
  EXPECT_EQ(std::strlen(location->StatusBoxText), 255u);
}

TEST_F(Painter, StatusBoxWithNoTextDrawsNothing) {
  // No text has been stored yet, so there is nothing to repeat: no box and no presentation.
  location->ShowStatusText(nullptr);
  EXPECT_TRUE(presented.empty());
  EXPECT_FALSE(location->IsStatusTextShown());
}

TEST_F(Painter, OrnamentFramesOfOtherSizesLeaveNothingBehind) {
  location->ShowOrnamentFrame(2);  // 8x10, taller than frame 0
  // Frame n is image 601 + n. This rectangle is 8 rows high even while the 10-row frame 2 is
  // shown, so it does not tell how much has to be erased.
  const TRect at = location->OrnamentRect();
  EXPECT_TRUE(Filled({at.left, at.top, at.left + 8, at.top + 10}, FixtureColour(603)));
  location->ShowOrnamentFrame(0);
  EXPECT_TRUE(Filled(at, FixtureColour(601)));
  // Rows 8 and 9 belonged to frame 2 only; they must be restored when the shorter frame takes its
  // place.
  EXPECT_TRUE(ShowsBackground({at.left, at.top + 8, at.left + 8, at.top + 10}));
  EXPECT_EQ(location->OrnamentFrame, 0);
}

TEST_F(Painter, PassRowCardsAppearOneByOneAndAllFourRedraw) {
  std::vector<int> sounds, waits;
  int speed = 0;
  gSceneHooks.playSoundOnChannel0 = [&](int id) { sounds.push_back(id); };
  gSceneHooks.waitTicks = [&](int ticks) { waits.push_back(ticks); };
  // The lambda reads the variable at each call, so changing it below changes the speed the painter
  // sees.
  gSceneHooks.gameSpeed = [&] { return speed; };
  const TCard cards[3] = {Card(0, 0), Card(5, 1), Card(12, 3)};
  location->ShowPassCards(cards, 3, true);
  EXPECT_EQ(sounds, (std::vector<int>{9129, 9129, 9129}));
  EXPECT_TRUE(waits.empty());  // game speed 0: no waiting
  speed = 2;
  location->ShowPassCards(cards, 1, true);
  // One card at speed 2 gives one wait; the waiting follows the cards one by one.
  EXPECT_EQ(waits, (std::vector<int>{10}));

  gGamePhase = 25;
  // In phase 25 the redraw takes the cards from this selection, not from those shown before. Their
  // ranks are 1 to 4, so slot n shows the rank glyph 695 + n + 1.
  gPassSelection = {Card(1, 2), Card(2, 2), Card(3, 2), Card(4, 2)};
  // The three earlier cards are erased, so that only the redraw can have painted the row.
  location->ErasePassCards(3);
  location->RedrawTable();
  for (int n = 0; n < 4; ++n) {
    const TRect slot = location->PassCardSlotRect(n);
    EXPECT_EQ(Pixel(slot.left, slot.top), FixtureColour(690)) << n;
    EXPECT_EQ(Pixel(slot.left + 3, slot.top + 2), FixtureColour(695 + n + 1)) << n;
  }
}

TEST_F(Painter, StatusBoxLiesUnderTheBidPanel) {
  location->ShowStatusText("Bid");
  location->SetBidPanelShown(true);
  location->RedrawTable();
  // The box (rows 48-63) and the panel (from row 58) overlap: the panel wins. The box's left
  // padding is sure to be plain yellow.
  const TRect box = location->StatusBoxRect, panel = location->BidPanelRect();
  // The column tested has to lie inside the panel as well, or the check on row 60 would say
  // nothing about the overlap.
  ASSERT_GE(box.left + 2, panel.left);
  EXPECT_EQ(Pixel(box.left + 2, 60), fixture::kBidPanelColour);
  EXPECT_EQ(Pixel(box.left + 2, 52), 0xFFFFFF00u);
}

TEST_F(Painter, PuppetHooksDrawThroughTheSceneWithinTheirClip) {
  TfrmPlayers players;
  // This installs the hooks that the rest of the test calls, which is how puppets reach the scene
  // without knowing it.
  ConnectPuppetsToScene(location.get(), &players);
  const int outer = gPuppetSceneHooks.pushClip({0, 0, 60, 120});
  // A clip inside another can only shrink it: {0, 0, 60, 120} and {10, 100, 200, 120} share {10,
  // 100, 60, 120}. Each push returns a value for its own pop, and the pops go in reverse order so
  // that the outer clip comes back.
  const int inner = gPuppetSceneHooks.pushClip({10, 100, 200, 120});
  EXPECT_EQ(*location->CurrentClip(), (TRect{10, 100, 60, 120}));
  gGamePhase = 30;
  for (int slot = 0; slot < 13; ++slot) gHands[1][slot] = Card(slot, 1);
  location->SetAllHandSlotsVisible(true);
  gPuppetSceneHooks.drawTableOverlays();  // the hand lies over the puppets
  gPuppetSceneHooks.popClip(inner);
  EXPECT_EQ(*location->CurrentClip(), (TRect{0, 0, 60, 120}));
  gPuppetSceneHooks.popClip(outer);
  EXPECT_FALSE(location->CurrentClip().has_value());
  // Drawing through these hooks changes the picture only; showing it is left to the caller.
  EXPECT_TRUE(presented.empty());
  // Slot 0 (x 5-14) is cut at x 10; slot 4 (x 49-58) is drawn; slot 5 (x 60-69) is not.
  EXPECT_TRUE(ShowsBackground({5, 104, 10, 118}));
  EXPECT_EQ(Pixel(10, 104), FixtureColour(690));
  EXPECT_EQ(Pixel(49, 104), FixtureColour(690));
  EXPECT_TRUE(ShowsBackground(location->HandSlotRect(5)));
}

// A puppet as large as the table stands over everything drawn behind it and under everything
// drawn over it: whatever comes and goes, the puppet must be whole where it went.
TEST_F(Painter, ElementsThatComeAndGoLeaveThePuppetWhole) {
  constexpr std::uint32_t kPuppet = 0xFF123456u;
  const int w = location->ScenePicture.width, h = location->ScenePicture.height;
  TPicture puppet;
  puppet.width = w;
  puppet.height = h;
  puppet.pixels.assign(std::size_t(w) * h, kPuppet);
  TMask opaque;
  opaque.width = w;
  opaque.height = h;
  // Index 0 throughout makes the mask opaque everywhere, so the puppet covers the whole table.
  opaque.indexes.assign(std::size_t(w) * h, 0);
  opaque.palette = GreyRampPalette();
  opaque.hasPalette = true;
  // Only seat 2 draws, so the large puppet is painted at one place in the order of the table and
  // what belongs above it can be told from what lies below.
  gPuppetSceneHooks.drawPuppet = [&](TSeat seat) {
    if (seat == 2) location->DrawMasked(puppet, opaque, true, {0, 0, w, h}, {0, 0, w, h});
  };
  gGamePhase = 30;
  gTricksTaken[2] = 3;
  const TCard pass[2] = {Card(0, 0), Card(5, 1)};
  const struct {
    const char* name;
    // Draws an element, removes it where it can be removed, and returns the area it touched.
    std::function<TRect()> comeAndGo;
  } cases[] = {
      {"pass button",
       [&] {
         location->ShowPassButton(2);
         location->HidePassButton();
         return location->PassButtonRect();
       }},
      {"pass row",
       [&] {
         location->ShowPassCards(pass, 2, false);
         location->ErasePassCards(2);
         return UnionRects(location->PassCardSlotRect(0), location->PassCardSlotRect(1));
       }},
      {"one pass card",
       [&] {
         const TRect at = location->PassCardSlotRect(1);
         location->ShowCardAt(pass[0], at.left, at.top);
         location->EraseCardAt(at.left, at.top);
         return at;
       }},
      {"blind-nil prompt",
       [&] {
         location->ShowBlindNilPrompt(4);
         location->HideBlindNilPrompt();
         return location->BlindNilPromptRect(1);
       }},
      {"bid panel",
       [&] {
         location->RedrawBidPanel();
         location->HighlightBidButton(3);
         location->HideBidPanel();
         return location->BidPanelRect();
       }},
      {"status box",
       [&] {
         location->ShowStatusText("Pass three cards to your partner");
         // The box is sized to its text, so its rectangle is read while the text is still shown.
         const TRect box = location->StatusBoxRect;
         location->HideStatusText();
         return box;
       }},
      {"played card",
       [&] {
         location->ShowPlayedCard(2, Card(7, 2));
         location->ErasePlayedCard(2);
         return location->PlayedCardRect(2);
       }},
      {"trick pile",
       [&] {
         location->RedrawTrickPile(2);
         const TRect pile = location->TrickPileRect(2);
         location->EraseTrickPile(2);
         return pile;
       }},
      {"ornament",
       [&] {
         // The ornament and the tally are not taken away: they lie behind the puppet, so even
         // right after they are drawn the puppet has to cover them.
         location->ShowOrnamentFrame(1);
         return location->OrnamentRect();
       }},
      {"tally",
       [&] {
         location->ShowBidTally();
         return location->BidTallyRect();
       }},
  };
  for (const auto& c : cases) {
    // A full redraw before each case repairs what an earlier one may have damaged, so a failure
    // names the right element. The check after it makes sure the puppet really starts whole.
    location->RedrawTable();
    ASSERT_TRUE(Filled({0, 0, w, h}, kPuppet));
    const TRect area = c.comeAndGo();
    EXPECT_TRUE(Filled(area, kPuppet)) << c.name;
  }
}

TEST_F(Painter, TableViewShowsTheSceneAndKeepsAnotherSurfacesPresenter) {
  // Declared outside the inner block because the presenter set there refers to it after the view
  // has gone. Its address also serves as the owner's mark.
  std::vector<TRect> mine;
  {
    TableView view(location.get());
    view.resize(fixture::kTableW, fixture::kTableH);
    location->ShowPlayedCard(1, Card(3, 2));
    // Grabbing paints the widget into a pixmap; the conversion gives pixels in a layout that can
    // be compared with the scene's.
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TRect card = location->PlayedCardRect(1);
    EXPECT_EQ(shown.pixel(card.left + 1, card.top + 1) | 0xFF000000u,
              Pixel(card.left + 1, card.top + 1));
    // This takes the place of the presenter set by the view. The view's end may remove only its
    // own, which it can tell by the owner passed here.
    location->SetPresenter([&](const TRect& r) { mine.push_back(r); }, &mine);
  }  // the view goes; the presenter set after it stays
  location->ShowPlayedCard(2, Card(4, 2));
  // Seat 1's card was shown before this presenter was set, so only the card of seat 2 is counted.
  EXPECT_EQ(mine.size(), 1u);
}
