// SPDX-License-Identifier: MIT
// Our default location: every resource the table reads is there, the layout keeps the
// drawing's assumptions, and a mid-trick table still looks the way it did.
#include <QDir>
#include <QImage>
#include <cmath>

#include "scene/PluginCatalog.h"
#include "scene/PuppetConnections.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

// Loads the Titanic location with its real drawings and checks resources, geometry and drawn
// pixels. The geometry tests compare rectangles the location hands out, once also against the
// masks of the puppets. The drawing tests render into ScenePicture and then count ink, compare
// with a stored image, or compare a partial update with a full redraw. An empty rectangle fails
// Inside but never counts for Overlap, so a missing place is caught by the first and not by the
// second. Game state is global, so it has to be set before the table is drawn.
bool Inside(const TRect& inner, const TRect& outer) {
  return !RectEmpty(inner) && inner.left >= outer.left && inner.top >= outer.top &&
         inner.right <= outer.right && inner.bottom <= outer.bottom;
}
// Rectangles that merely share an edge have an empty intersection and are allowed.
bool Overlap(const TRect& a, const TRect& b) { return !RectEmpty(IntersectRects(a, b)); }

}  // namespace

class Titanic : public SceneTest {
 protected:
  void SetUp() override {
    // The base creates the location and points it at the fixture folder, so it has to run before
    // the folder is changed to the real plug-ins.
    SceneTest::SetUp();
    location->SetPlugInFolder(PluginFolder());
    Load("locTitanic.dll");
  }
};

TEST_F(Titanic, OffersEveryResourceTheTableReads) {
  const ResourceModule* m = location->LocationModule;
  ASSERT_NE(m, nullptr);
  for (std::uint32_t id : {127u, 129u, 130u, 151u, 152u, 4000u, 4001u, 4002u})
    EXPECT_TRUE(m->HasBitmap(id)) << id;
  for (std::uint32_t id : {4000u, 4010u, 4020u}) EXPECT_TRUE(m->HasWave(id)) << id;
  std::string text;
  EXPECT_TRUE(m->LoadString(50501, text));
  EXPECT_EQ(text, "Titanic");
  EXPECT_TRUE(m->HasString(151) && m->HasString(152));
  EXPECT_EQ(location->ScenePicture.width, 618);
  EXPECT_EQ(location->ScenePicture.height, 420);
  location->LoadBidPanelBitmaps();
  EXPECT_EQ(location->BidPanelPicture.width, location->BidPanelHighlight.width);
  EXPECT_EQ(location->BidPanelPicture.height, location->BidPanelHighlight.height);
  EXPECT_EQ(location->BidPanelPicture.width, location->BidPanelMask.width);
  char name[256];
  location->GetLocationDisplayName(name);
  EXPECT_STREQ(name, "Titanic");
}

TEST_F(Titanic, LayoutKeepsTheDrawingsAssumptions) {
  // The sheet's size is read on the next line, so it must be loaded by then.
  location->LoadCardSheet();
  const TRect sheet{0, 0, location->CardSheet.width, location->CardSheet.height};
  ASSERT_FALSE(RectEmpty(sheet));
  std::vector<int> sprites = {600, 601, 602, 603, 604, 605, 606, 607, 850, 851, 852, 853, 854};
  // Each block has 19 numbers, from one below its base to 17 above: base 610 covers 609 to 627.
  for (int base : {610, 630, 650, 670})
    for (int k = -1; k <= 17; ++k) sprites.push_back(base + k);
  for (int k = 690; k <= 708; ++k) sprites.push_back(k);
  // The offsets start at 1, so the first of these rows is 856 to 868.
  for (int n = 1; n <= 13; ++n)
    for (int first : {855, 873, 891}) sprites.push_back(first + n);
  for (int id : sprites)
    EXPECT_TRUE(Inside(location->GetLocationRect(std::int16_t(id)), sheet)) << id;

  // Frames 602 and 603 must have the size of 601, so that one can replace another in the same
  // place.
  const TRect frame0 = location->GetLocationRect(601);
  for (int id : {602, 603}) {
    const TRect f = location->GetLocationRect(std::int16_t(id));
    EXPECT_EQ(f.right - f.left, frame0.right - frame0.left) << id;
    EXPECT_EQ(f.bottom - f.top, frame0.bottom - frame0.top) << id;
  }

  for (TSeat seat = 1; seat <= 4; ++seat)
    for (int n = 1; n <= 13; ++n) {
      // TrickCountRect depends on the seat's current count, so every count from 1 to 13 is put in
      // place and tried.
      gTricksTaken[seat] = std::int16_t(n);
      EXPECT_TRUE(Inside(location->TrickCountRect(seat), location->TrickPileRect(seat)))
          << "seat " << int(seat) << " count " << n;
    }

  // What shows at the same time must not overlap: the trick with the piles, or, before the
  // first trick, the cards being passed and their button. The hand and the tally always show.
  TRect passRow{}, hand{};
  // The slots are joined into one rectangle per row, so slots of the same row may overlap one
  // another without failing the check below.
  for (int n = 0; n < 4; ++n) passRow = UnionRects(passRow, location->PassCardSlotRect(n));
  for (int n = 0; n < 13; ++n) hand = UnionRects(hand, location->HandSlotRect(n));
  using Parts = std::vector<std::pair<std::string, TRect>>;
  Parts trickPlay = {{"hand", hand}, {"tally", location->BidTallyRect()}};
  for (TSeat seat = 1; seat <= 4; ++seat) {
    trickPlay.push_back({"played " + std::to_string(seat), location->PlayedCardRect(seat)});
    trickPlay.push_back({"pile " + std::to_string(seat), location->TrickPileRect(seat)});
  }
  const Parts passing = {{"hand", hand},
                         {"tally", location->BidTallyRect()},
                         {"pass row", passRow},
                         {"pass button", location->PassButtonRect()}};
  // The inner loop starts after the outer one, so each pair is tested once: 45 pairs for the ten
  // parts of trick play, 6 for the four of passing.
  for (const Parts& parts : {trickPlay, passing})
    for (std::size_t i = 0; i < parts.size(); ++i)
      for (std::size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(Overlap(parts[i].second, parts[j].second))
            << parts[i].first << " and " << parts[j].first;

  EXPECT_GE(hand.left, 0);
  EXPECT_LE(hand.right, 618);
  EXPECT_TRUE(Inside(location->BidTallyRect(), location->BidPanelRect()));
  EXPECT_GE(location->GetLocationRect(505).top, 12);
  // Bids run from 0 to 13, which makes fourteen buttons, each with a drawn area and a separate
  // area for the mouse.
  for (int n = 0; n <= 13; ++n) {
    EXPECT_TRUE(Inside(location->BidButtonRect(n), location->BidPanelRect())) << n;
    EXPECT_TRUE(Inside(location->BidButtonHitRect(n), location->BidPanelRect())) << n;
  }
  EXPECT_TRUE(Inside(location->BlindNilPromptRect(2), location->BlindNilPromptRect(1)));
  EXPECT_TRUE(Inside(location->BlindNilPromptRect(3), location->BlindNilPromptRect(1)));
  // The text after the check is evaluated only on failure, so front() is not reached while the
  // list is empty.
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// The puppets are drawn over the cloth: whatever of ours lies under one is hidden, whichever
// puppets the user picks. Each pile also lies nearer its owner than any other player.
TEST_F(Titanic, OurPlacesLieClearOfEveryPuppetAndEachPileByItsOwner) {
  // The catalog is filled before any puppet is loaded by file name further down.
  PluginCatalog().Scan(PluginFolder(), FixtureFolder());
  TfrmPlayers players;
  ConnectPuppetsToScene(location.get(), &players);
  location->LoadCardSheet();
  TRect passRow{}, hand{};
  for (int n = 0; n < 4; ++n) passRow = UnionRects(passRow, location->PassCardSlotRect(n));
  for (int n = 0; n < 13; ++n) hand = UnionRects(hand, location->HandSlotRect(n));
  std::vector<std::pair<std::string, TRect>> places = {{"hand", hand},
                                                       {"pass row", passRow},
                                                       {"pass button", location->PassButtonRect()},
                                                       {"tally", location->BidTallyRect()}};
  for (TSeat seat = 1; seat <= 4; ++seat) {
    places.push_back({"played " + std::to_string(seat), location->PlayedCardRect(seat)});
    places.push_back({"pile " + std::to_string(seat), location->TrickPileRect(seat)});
  }
  // A pixel counts as covered when the puppet is more than faintly drawn there.
  auto covers = [](const TMask& mask, int x, int y) {
    // Dark means drawn: a palette entry with a low byte of 200 gives 55 and covers, one with 220
    // gives 35 and does not. Index 255 is uncovered whatever its palette entry says.
    const std::uint8_t m = mask.At(x, y);
    const std::uint32_t entry = mask.hasPalette ? mask.palette[m] : GreyRampPalette()[m];
    return m != 255 && 255 - int(entry & 0xFF) > 40;
  };
  const QStringList files = QDir(QString::fromStdString(PluginFolder())).entryList({"pla*.dll"});
  // Without any puppet file the loops below would pass having checked nothing.
  ASSERT_FALSE(files.isEmpty());
  struct Point {
    double x = 0, y = 0;
  };
  auto centre = [](const TRect& r) {
    return Point{(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0};
  };
  // Indexed by seat, with entry 0 unused. Seats 2 to 4 are overwritten for each file, so the
  // distance check at the end uses the bodies of the last one.
  Point anchor[5] = {};
  // The first covered pixel of a place under one layer, if any.
  auto firstCovered = [&](const TMask& mask, const TRect& at, const TRect& place, int* cx,
                          int* cy) {
    // Only the part shared by the place and the layer is walked. A mask can be smaller than its
    // rectangle, so the size test has to come before the mask is read.
    for (int y = std::max(place.top, at.top); y < std::min(place.bottom, at.bottom); ++y)
      for (int x = std::max(place.left, at.left); x < std::min(place.right, at.right); ++x)
        if (x - at.left < mask.width && y - at.top < mask.height &&
            covers(mask, x - at.left, y - at.top)) {
          *cx = x, *cy = y;
          return true;
        }
    return false;
  };
  for (const QString& file : files) {
    for (std::uint8_t seat = 2; seat <= 4; ++seat) {
      ASSERT_FALSE(players.LoadPuppetPlugIn(seat, file.toStdString())) << file.toStdString();
      const TPuppetRecord& r = *players.GetPuppetRecord(seat);
      anchor[seat] = centre(r.BodyRect);
      // Both pose masks share one rectangle, and each is tested because either may be showing.
      const std::pair<const TMask*, TRect> layers[3] = {
          {&r.BodyMask, r.BodyRect}, {&r.PoseMasks[0], r.PoseRect}, {&r.PoseMasks[1], r.PoseRect}};
      for (const auto& [name, place] : places)
        for (const auto& [mask, at] : layers) {
          int x = 0, y = 0;
          if (firstCovered(*mask, at, place, &x, &y)) {
            ADD_FAILURE() << file.toStdString() << " at seat " << int(seat) << " covers the "
                          << name << " at " << x << "," << y;
            // Leaves the layer loop only, so a place is reported once per puppet and seat while
            // the other places are still checked.
            break;
          }
        }
    }
  }
  // Seat 1 gets no puppet here, so the middle of the hand stands for its player.
  anchor[1] = centre(hand);
  for (TSeat owner = 1; owner <= 4; ++owner) {
    const Point pile = centre(location->TrickPileRect(owner));
    auto distance = [&](TSeat seat) {
      return std::hypot(pile.x - anchor[seat].x, pile.y - anchor[seat].y);
    };
    for (TSeat other = 1; other <= 4; ++other) {
      if (other == owner) continue;
      EXPECT_LT(distance(owner), distance(other))
          << "pile " << int(owner) << ", seat " << int(other);
    }
  }
}

// A card is put together from a blank, the suit's image and the rank's image over it: each
// numeral must show exactly its own pips (plus the two index pips), an Ace its one, at both
// sizes, and no stray ink where the layers fail to line up.
TEST_F(Titanic, EachCardShowsItsOwnPipsAndNoStrayInk) {
  location->LoadCardSheet();
  // Counts connected patches of the suit's colour by flood fill. Two pips that touch would count
  // as one and a stray speck as one more, so either changes the result.
  auto inkBlobs = [&](const TRect& card, int suit) {
    const int w = card.right - card.left, h = card.bottom - card.top;
    auto isInk = [&](int x, int y) {
      // The rank's letters sit in two corners; everything else of the suit's colour is a pip.
      if ((x < w * 0.23 && y < h * 0.21) || (x >= w * 0.77 && y >= h * 0.79)) return false;
      // A rim of two pixels is left out, so the card's outline is not taken for ink.
      if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) return false;
      const std::uint32_t c = location->ScenePicture.At(card.left + x, card.top + y);
      const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      // Suits 1 and 3 are tested for red, the others for a dark colour: (200, 30, 40) is ink for
      // the first kind, (20, 20, 60) for the second. A white background is neither.
      return suit == 1 || suit == 3 ? r > 120 && g < 90 && b < 100 : r < 90 && g < 90 && b < 110;
    };
    // Eight neighbours: the thin waist of a small spade or club must not split it in two.
    static constexpr std::pair<int, int> kNeighbours[8] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                                           {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    std::vector<char> seen(std::size_t(w * h), 0);
    int blobs = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (seen[std::size_t(y * w + x)] || !isInk(x, y)) continue;
        ++blobs;
        std::vector<std::pair<int, int>> todo = {{x, y}};
        seen[std::size_t(y * w + x)] = 1;
        while (!todo.empty()) {
          const auto [px, py] = todo.back();
          todo.pop_back();
          for (const auto& [dx, dy] : kNeighbours) {
            const int nx = px + dx, ny = py + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[std::size_t(ny * w + nx)] ||
                !isInk(nx, ny))
              continue;
            // Marked when it is pushed, not when it is taken off, so no pixel enters the list
            // twice.
            seen[std::size_t(ny * w + nx)] = 1;
            todo.push_back({nx, ny});
          }
        }
      }
    return blobs;
  };
  const TRect hand = location->HandSlotRect(0);
  // Ranks 9 to 11, the picture cards, are left out because pips cannot be counted on them. Rank 0
  // is the two and rank 8 the ten, hence rank + 2 below.
  for (int suit = 0; suit < 4; ++suit)
    for (int rank : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12}) {
      const TCard card = MakeCard(rank, suit);
      // The trump Ace also carries a navy star in each margin.
      const int pips = rank == 12 ? (suit == 0 ? 3 : 1) : rank + 2;
      // Cards are drawn over one another without clearing, so ink left from an earlier card would
      // also spoil the count.
      location->DrawCardAt(card, hand.left, hand.top);
      EXPECT_EQ(inkBlobs(hand, suit), pips + 2) << "hand card, suit " << suit << " rank " << rank;
      location->DrawPlayedCard(3, card);
      EXPECT_EQ(inkBlobs(location->PlayedCardRect(3), suit), pips + 2)
          << "played card, suit " << suit << " rank " << rank;
    }
}

// A table in the middle of the fifth trick: three cards down, piles, tally, hand and status.
void SetUpMidTrick(TfrmLocation& location) {
  gGamePhase = 30;
  // Tricks are numbered from 0, so 4 is the fifth. In its row entry 0 is unused, seat 1 has yet to
  // play, and seats 2 to 4 have put down cards of suit 1, the hearts named in the status text.
  gTrickNumber = 4;
  gTricks[4] = {kNoCard, kNoCard, MakeCard(12, 1), MakeCard(9, 1), MakeCard(3, 1)};
  const int bids[5] = {0, 4, 3, 0, 5};
  // The counts add up to 4, matching the four tricks already finished.
  const int taken[5] = {0, 1, 1, 0, 2};
  for (TSeat s = 1; s <= 4; ++s) {
    gBids[s] = TBid(bids[s]);
    gTricksTaken[s] = std::int16_t(taken[s]);
  }
  // Each pair is suit then rank, while MakeCard takes the rank first; that is why the indices are
  // swapped below. Nine cards remain of thirteen after four tricks.
  const int hand[9][2] = {{0, 2}, {0, 7},  {0, 11}, {1, 5}, {1, 10},
                          {2, 3}, {2, 12}, {3, 0},  {3, 8}};
  gHands[1] = kEmptyHand;
  for (int k = 0; k < 9; ++k) gHands[1][k] = MakeCard(hand[k][1], hand[k][0]);
  location.SetAllHandSlotsVisible(true);
  // The last four slots have no card any more and must not be drawn.
  for (int k = 9; k < 13; ++k) location.HandSlotVisible[k] = false;
  location.ShowStatusText("Your turn: follow suit with a heart");
  location.RedrawTable();
}

TEST_F(Titanic, MidTrickTableMatchesTheGoldenImage) {
  location->ViewId = 151;
  location->ComposeBackground();
  SetUpMidTrick(*location);
  const TPicture& scene = location->ScenePicture;
  // QImage only refers to the scene's pixels here; the copy gives it its own, independent of later
  // drawing.
  const QImage actual = QImage(reinterpret_cast<const uchar*>(scene.pixels.data()), scene.width,
                               scene.height, scene.width * 4, QImage::Format_RGB32)
                            .copy();
  // Saved before any check, so the picture can be looked at when the comparison fails.
  actual.save(QString::fromStdString(FixtureFolder() + "/titanic-midtrick.png"));
  const QString golden = QString::fromStdString(GoldenFolder()) + "/titanic-midtrick.png";
  // With this variable set the stored image is replaced first, and the comparison then runs
  // against the new one.
  if (std::getenv("RUVEZO_UPDATE_GOLDEN")) {
    ASSERT_TRUE(actual.save(golden));
  }
  // A file that cannot be read gives an empty image, which the size check stops.
  const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(expected.size(), actual.size()) << golden.toStdString();
  // Text rendering may differ a little between font builds; the art itself must not.
  long off = 0;
  double total = 0;
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
      // The largest difference among the three channels counts: red 200 against 150 gives 50,
      // which is also over the limit of 40 for a clear difference.
      const int d = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                              std::abs(qBlue(a) - qBlue(e))});
      total += d;
      off += d > 40;
    }
  const double pixels = double(actual.width()) * actual.height();
  // One per cent of 618 by 420 pixels is about 2595. The second limit catches a slight shift
  // spread over the whole picture.
  EXPECT_LT(off / pixels, 0.01) << off << " pixels differ clearly";
  EXPECT_LT(total / pixels, 1.5);
}

TEST_F(Titanic, LitBidButtonStandsOutAndTheScorePadFitsItsText) {
  gGamePhase = 20;
  // Seat 1 has yet to bid, and seats 2, 3 and 4 have bid their own number.
  for (TSeat s = 1; s <= 4; ++s) gBids[s] = s == 1 ? kBidNone : TBid(s);
  location->SetAllHandSlotsVisible(true);
  location->SetBidPanelShown(true);
  location->SetScorePadPlace(1);
  location->RedrawTable();
  const TRect button = location->BidButtonRect(7);
  // A copy, not a reference, because the highlight is drawn into the same picture.
  const TPicture before = location->ScenePicture;
  location->HighlightBidButton(7);
  // The lit button is clearly brighter; nothing outside it changed.
  double plain = 0, lit = 0;
  // Both sums cover the same pixels, so they can be compared without dividing by the area.
  for (int y = button.top; y < button.bottom; ++y)
    for (int x = button.left; x < button.right; ++x) {
      const std::uint32_t a = before.At(x, y), b = location->ScenePicture.At(x, y);
      plain += (a >> 16 & 0xFF) + (a >> 8 & 0xFF) + (a & 0xFF);
      lit += (b >> 16 & 0xFF) + (b >> 8 & 0xFF) + (b & 0xFF);
    }
  EXPECT_GT(lit, plain * 1.5);
  for (int y = 0; y < 420; ++y)
    for (int x = 0; x < 618; ++x)
      if (!PointInRect(x, y, {button.left, button.top, button.right - 1, button.bottom - 1})) {
        // Stops at the first changed pixel instead of reporting thousands.
        ASSERT_EQ(before.At(x, y), location->ScenePicture.At(x, y)) << x << "," << y;
      }
  const TPicture& scene = location->ScenePicture;
  QImage(reinterpret_cast<const uchar*>(scene.pixels.data()), scene.width, scene.height,
         scene.width * 4, QImage::Format_RGB32)
      .save(QString::fromStdString(FixtureFolder() + "/titanic-bidding.png"));
}

// Glances and blinks are patches over the body, drawn straight over the scene when they can be:
// whatever the eyes showed before, the table must look as a fresh redraw would draw it.
TEST_F(Titanic, EyeChangesLeaveWhatAFullRedrawDraws) {
  PluginCatalog().Scan(PluginFolder(), FixtureFolder());
  TfrmPlayers players;
  ConnectPuppetsToScene(location.get(), &players);
  gGamePhase = 20;
  for (const char* file : {"plaZira.dll", "plaKing_Talmo.dll", "plaGlimlet_Guy.dll"}) {
    for (std::uint8_t seat = 2; seat <= 4; ++seat)
      ASSERT_FALSE(players.LoadPuppetPlugIn(seat, file)) << file;
    location->RedrawTable();
    for (int seat = 2; seat <= 4; ++seat) {
      int before = 0;
      // Starting from 0, this order goes through all six changes between two different states and
      // also sets state 2 twice in a row.
      for (int state : {2, 1, 2, 0, 1, 0, 2, 2, 0}) {
        players.SetEyes(seat, state);
        // Keeps what SetEyes left on the scene before the full redraw replaces it. That redraw
        // also gives the next state a correct picture to start from.
        const TPicture shown = location->ScenePicture;
        location->RedrawTable();
        // The count goes up only for pixels that differ, and the position is kept for the first of
        // them.
        int wrong = 0, firstX = 0, firstY = 0;
        for (int y = 0; y < shown.height; ++y)
          for (int x = 0; x < shown.width; ++x)
            if (shown.At(x, y) != location->ScenePicture.At(x, y) && wrong++ == 0)
              firstX = x, firstY = y;
        EXPECT_EQ(wrong, 0) << file << " seat " << seat << ", eyes " << before << " to " << state
                            << ", first at " << firstX << "," << firstY;
        before = state;
      }
    }
  }
}
