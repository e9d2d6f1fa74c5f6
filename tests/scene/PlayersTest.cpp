// SPDX-License-Identifier: MIT
// The seat puppet record, CE folders, seat names, layer choice, voices and speech.
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/pictures/ImageFiles.h"
#include "tests/scene/PuppetFixture.h"

namespace {

// Follows a seat's puppet from loading to drawing and speech, mostly by reading the record that
// GetPuppetRecord returns. A puppet must be loaded at a seat first, and LoadPuppetPlugIn returns
// true on failure, so ASSERT_FALSE is the check for success. Later calls change the same record,
// so a reference taken once shows their effect. Hooks take the place of sound output, bubbles and
// drawing, and a settable clock lets timed behaviour be stepped without waiting.
TEST_F(PuppetTest, RecordFromFixturePlugIn) {
  ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(3, "plaFixture.dll"));
  const TPuppetRecord& r = *frmPlayers->GetPuppetRecord(3);
  EXPECT_EQ(r.FullName, "Fixture Fella");
  EXPECT_EQ(r.ShortName, "FX");
  EXPECT_EQ(r.Gender, 1);
  EXPECT_EQ(r.PuppetIds, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(r.BodyRect, R(227, 35, 247, 65));
  EXPECT_EQ(r.BodyBounds, R(0, 0, 20, 30));
  // Part rectangles are in table coordinates: the body's corner 227, 35 plus an offset of 3, 2
  // gives 230, 37.
  EXPECT_EQ(frmPlayers->PuppetExpressionRect(3, 2), R(230, 37, 240, 47));
  EXPECT_EQ(frmPlayers->PuppetMouthRect(3), R(235, 47, 240, 50));
  EXPECT_EQ(r.BlinkEyesRect, r.LookEyesRect);  // no 5212: the look eyes' place
  EXPECT_EQ(r.ExpressionWhole, (std::array<std::uint8_t, 3>{1, 1, 1}));
  EXPECT_EQ(r.PoseWhole, (std::array<std::uint8_t, 2>{1, 0}));
  EXPECT_EQ(r.MouthWhole, (std::array<std::uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(r.Alpha, 1);
  EXPECT_EQ(r.FrameColor, 0x0000ffu);         // 255,0,0 as red + 256 green + 65536 blue
  EXPECT_EQ(r.FrameRect, R(40, 5, 110, 87));  // defaults for the across seat
  EXPECT_FALSE(r.FrameMask.has_value());      // only seat 2 has bitmap 6600

  ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(2, "plaFixture.dll"));
  const TPuppetRecord& left = *frmPlayers->GetPuppetRecord(2);
  // This rectangle is just a place: left 8 and top 40 are set while right and bottom stay 0, so
  // its size cannot be taken from right minus left.
  EXPECT_EQ(left.BlinkEyesRect, R(8, 40, 0, 0));
  ASSERT_TRUE(left.FrameMask.has_value());
  EXPECT_EQ(left.FrameMask->width, 7);

  ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(4, "plaFixture.dll"));
  // a frame of no height is moved by the seat's offsets and given the default size
  EXPECT_EQ(frmPlayers->GetPuppetRecord(4)->FrameRect, R(66, 29, 136, 111));
}

TEST_F(PuppetTest, PlainPlugInDefaults) {
  ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(2, "plaPlain.dll"));
  const TPuppetRecord& r = *frmPlayers->GetPuppetRecord(2);
  // 12 + 256 * 34 is 8716; the blue part stays 0.
  EXPECT_EQ(r.FrameColor, std::uint32_t(12 + 256 * 34));  // a partial colour keeps what it has
  EXPECT_EQ(r.Alpha, 0);
  EXPECT_EQ(r.FullName, "");
  EXPECT_EQ(r.Gender, 1);  // no gender string and not a male name
  // no hover rectangle: the look eyes widened by 20 and 35; no anchor: centre, top + 20
  const TRect eyes = frmPlayers->PuppetEyesRect(2, 2);
  EXPECT_EQ(eyes, R(8, 36, 14, 40));
  // Worked from the eyes above: 8 - 20 = -12, 36 - 35 = 1, 14 + 20 = 34 and 40 + 35 = 75. The hint
  // point follows from this result: x is (-12 + 34) / 2 = 11 and y is 1 + 20 = 21.
  EXPECT_EQ(frmPlayers->PuppetHotRect(2), R(-12, 1, 34, 75));
  EXPECT_EQ(frmPlayers->PuppetHintPoint(2), (TPuppetPoint{11, 21}));
  // and the bubble of seat 2 anchors at x 5 and the body's top
  EXPECT_EQ(frmPlayers->BubbleAnchor(2), (TPuppetPoint{5, 31}));
}

// A failed load must keep both the old puppet and what it last said. A damaged plug-in adds a
// message, while a name that is not found fails silently.
TEST_F(PuppetTest, FailedLoadsLeaveTheSeatAsItWas) {
  ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(2, "plaFixture.dll"));
  frmPlayers->Say(2, "kept");
  EXPECT_TRUE(frmPlayers->LoadPuppetPlugIn(2, "plaBroken.dll"));  // a mask is missing
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("plaBroken.dll"), std::string::npos);
  const TPuppetRecord& r = *frmPlayers->GetPuppetRecord(2);
  EXPECT_EQ(r.Identifier, "plaFixture.dll");
  EXPECT_EQ(r.FullName, "Fixture Fella");
  EXPECT_EQ(r.BubbleText, "kept");
  EXPECT_TRUE(frmPlayers->LoadPuppetPlugIn(2, "plaNowhere.dll"));  // does not load at all
  // A folder in front of a good file name makes the load fail like a missing file, without a
  // message.
  EXPECT_TRUE(frmPlayers->LoadPuppetPlugIn(2, "../program/plaFixture.dll"));
  EXPECT_EQ(messages.size(), 1u) << "what is not there is no damage";
  // A plug-in of the folder that will not open is reported like one that lacks a picture.
  {
    std::ifstream in(program_ / "plaFixture.dll", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The temporary stream closes at the end of this statement, so the shortened copy is
    // completely on disk before the scan.
    std::ofstream(program_ / "plaCut.dll", std::ios::binary) << bytes.substr(0, bytes.size() / 3);
  }
  // The new file has to be in the catalog first; otherwise it would count as absent and bring no
  // message.
  Rescan();
  EXPECT_TRUE(frmPlayers->LoadPuppetPlugIn(2, "plaCut.dll"));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1],
            "The player plugin \"plaCut.dll\" is damaged or incomplete, so the puppet was not "
            "changed.");
  // The third argument silences the message, but the return value still tells of the failure.
  EXPECT_TRUE(frmPlayers->LoadPuppetPlugIn(2, "plaCut.dll", true));
  EXPECT_EQ(messages.size(), 2u) << "quiet";
  EXPECT_EQ(frmPlayers->GetPuppetRecord(2)->Identifier, "plaFixture.dll");
}

TEST_F(PuppetTest, CEFolders) {
  MakeCEFolder("CE Roberta", {{6000, 1000}});
  MakeCEFolder("CE Bob", {{5002, 10}, {5003, 20}, {6000, 30}});
  // Only file 6000 exists here, with size 1000, and the id comes out two lower. That fits the two
  // absent files, 5002 and 5003, taking off 1 each.
  EXPECT_EQ(TfrmPlayers::ComputePuppetId(5000, (data_ / "Plug Ins" / "CE Roberta").string()), 998);

  ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(3, "Plug Ins\\CE Bob"));
  const TPuppetRecord& bob = *frmPlayers->GetPuppetRecord(3);
  EXPECT_EQ(bob.FullName, "Bob");
  EXPECT_EQ(bob.ShortName, "Bob");
  EXPECT_EQ(bob.IsCE, 1);
  EXPECT_EQ(bob.Alpha, 1);
  // The across seat has index 1. Its id is the sum of the three sizes, 10 + 20 + 30 = 60, and the
  // sides not loaded hold -1.
  EXPECT_EQ(bob.PuppetIds, (std::array<std::int32_t, 3>{-1, 60, -1}));
  EXPECT_EQ(bob.BodyRect, R(227, 35, 395, 200));  // the program's own table, across seat
  EXPECT_EQ(bob.HintRect, R(311, 56, 0, 0));
  EXPECT_EQ(bob.MouthWhole[0], 0);         // 45402 is absent
  EXPECT_TRUE(bob.BodyImage.Empty());      // the files are no pictures: empty layers
  ASSERT_NE(bob.ResourceModule, nullptr);  // voices from the base plug-in

  ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(2, "Plug Ins\\CE Roberta"));
  // The record's short name is cut to four letters, while GetPuppetInitials below gives three.
  EXPECT_EQ(frmPlayers->GetPuppetRecord(2)->ShortName, "Robe");
  EXPECT_EQ(frmPlayers->GetPuppetRecord(2)->MouthWhole[0], 1);
  std::string initials = "unchanged";
  GetPuppetInitials("Plug Ins\\CE Roberta", initials);
  EXPECT_EQ(initials, "Rob");
  // The display name keeps the "CE " prefix that FullName drops.
  EXPECT_EQ(GetPuppetDisplayName("Plug Ins\\CE Bob"), "CE Bob");
}

TEST_F(PuppetTest, SeatNames) {
  ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(2, "plaFixture.dll"));
  struct Case {
    int phase, seat, style;
    const char* name;
  };
  // Phase 0 gives dashes whatever the seat holds. Seats 0 and 1 are both the user, and a seat
  // beyond 4 gets a placeholder. Style 1 asks for the short name; outside a network game styles 0
  // and 2 give the same full name.
  const Case cases[] = {{0, 2, 0, "---"},           {20, 1, 0, "You"}, {20, 0, 1, "You"},
                        {20, 5, 0, "eek"},          {20, 2, 1, "FX"},  {20, 2, 0, "Fixture Fella"},
                        {20, 2, 2, "Fixture Fella"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seat) + "/" + std::to_string(c.style));
    gGamePhase = std::int8_t(c.phase);
    EXPECT_STREQ(frmPlayers->GetSeatName(std::uint8_t(c.seat), std::uint8_t(c.style)), c.name);
  }
  // The phase is still 20 from the last case above, which the names need, since phase 0 would give
  // dashes. With the own index at 0, seat 3 is player 2, and seat 4 would be player 3, past the
  // count of 3.
  gGameMode = MakeGameMode("netg");
  gNetPlayerCount = 3;
  gMyNetPlayerIndex = 0;
  SetNetPlayerName(2, "Ann");
  SetNetPlayerInitials(2, "AB");
  EXPECT_STREQ(frmPlayers->GetSeatName(3, 2), "Ann (aka AB)");
  EXPECT_STREQ(frmPlayers->GetSeatName(3, 1), "AB");
  EXPECT_STREQ(frmPlayers->GetSeatName(3, 0), "Ann");
  EXPECT_STREQ(frmPlayers->GetSeatName(4, 0), "");  // nobody there
}

// Records the layers drawn, by which picture they came from.
class LayerTest : public PuppetTest {
 protected:
  void SetUp() override {
    PuppetTest::SetUp();
    ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(2, "plaFixture.dll"));
    const TPuppetRecord& r = *frmPlayers->GetPuppetRecord(2);
    // The keys are the addresses of the record's own pictures, so a layer is recognised only if
    // that very object reaches the hook, not a copy of it.
    names_ = {{&r.BodyImage, "body"},      {&r.PoseImages[0], "pose1"},
              {&r.PoseImages[1], "pose2"}, {&r.ExpressionSheet, "expression"},
              {&r.MouthSheet, "mouth"},    {&r.LookEyesImage, "look"},
              {&r.BlinkEyesImage, "blink"}};
    gPuppetSceneHooks.drawMasked = [this](const TPicture& p, const TMask&, bool, const TRect&,
                                          const TRect&) {
      // Pictures that do not belong to seat 2's record are skipped, so they cannot disturb the
      // expected lists.
      if (auto it = names_.find(&p); it != names_.end()) drawn.push_back(it->second);
    };
  }
  std::vector<std::string> drawn;
  std::map<const TPicture*, std::string> names_;
};

// The order of preference is pose, expression, mouth, eyes, and the first one set hides the rest.
// A part that is not a whole figure needs the body drawn beneath it. For the eyes, 1 is the blink
// and 2 the look.
TEST_F(LayerTest, DrawPuppetChoosesOneLayer) {
  struct Case {
    int pose, expression, mouth, eyes;
    std::vector<std::string> layers;
  };
  const Case cases[] = {
      {1, 2, 0, 0, {"pose1"}},          // the pose wins, and pose 1 is a whole figure
      {2, 0, 1, 2, {"body", "pose2"}},  // pose 2 is drawn over the body
      {3, 0, 0, 0, {"body"}},           // a gesture's fourth step shows the plain body
      {0, 2, 1, 1, {"expression"}},     // expressions are whole figures here
      {0, 0, 2, 1, {"body", "mouth"}}, {0, 0, 0, 2, {"body", "look"}},
      {0, 0, 0, 1, {"body", "blink"}}, {0, 0, 0, 0, {"body"}},
  };
  TPuppetRecord& r = *frmPlayers->GetPuppetRecord(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pose) + std::to_string(c.expression) + std::to_string(c.mouth) +
                 std::to_string(c.eyes));
    r.Pose = std::int16_t(c.pose);
    r.Expression = std::uint8_t(c.expression);
    r.MouthFrame = std::int16_t(c.mouth);
    r.Eyes = std::uint8_t(c.eyes);
    // Cleared just before the draw, so the list holds the layers of this one call.
    drawn.clear();
    frmPlayers->DrawPuppet(2);
    EXPECT_EQ(drawn, c.layers);
  }
}

// Outside play SetExpression does not even store its value, so no stale expression can show up
// when play begins.
TEST_F(LayerTest, SeatsOutOfPlayAreNeverDrawn) {
  gGamePhase = 0;
  frmPlayers->DrawPuppet(2);
  frmPlayers->SetExpression(2, 1);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(frmPlayers->GetExpression(2), 0);
}

TEST_F(LayerTest, TalkingMouthCyclesAndTimedExpressionsEnd) {
  std::uint64_t ms = 1000000;
  // The clock reads ms by reference, so adding to the variable moves time for the puppet code.
  SetMillisecondClock([&] { return ms; });
  frmPlayers->StartTalking(2);
  TPuppetRecord& r = *frmPlayers->GetPuppetRecord(2);
  // The largest possible time keeps a blink from falling due while the mouth is being watched.
  r.NextBlinkTime = ~0ull;
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    // Zero makes the next mouth step due at once, so each call advances one frame. Starting from 0
    // the cycle is 1, 2, 0 and then 1 again.
    r.NextMouthTime = 0;
    frmPlayers->AnimateTalking(2);
    frames.push_back(r.MouthFrame);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1}));
  frmPlayers->StopTalking(2);
  EXPECT_FALSE(frmPlayers->IsTalking(2));

  frmPlayers->SetExpressionFor(2, 1, 0);  // no end time
  ms += 100000;
  EXPECT_FALSE(frmPlayers->ExpressionExpired(2));
  // Durations are in ticks of 1/60 second: 60 ticks are 1000 ms, so adding 1001 ms passes the end.
  frmPlayers->SetExpressionFor(2, 2, 60);
  EXPECT_FALSE(frmPlayers->ExpressionExpired(2));
  ms += 1001;
  EXPECT_TRUE(frmPlayers->ExpressionExpired(2));
  // No call to SetExpression came in between: once the time has run out the expression is back to
  // 0.
  EXPECT_EQ(frmPlayers->GetExpression(2), 0);
}

// Clip numbers are 5000 plus the group plus 0 to 9, so group 10 covers 5010 to 5019. The result is
// the channel the hook returned, or -1 when nothing was played. Many rounds are run because the
// clip is picked at random, and a few could miss a repeat by luck.
TEST_F(PuppetTest, VoiceNeverRepeatsTheLastClip) {
  ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(4, "plaFixture.dll"));
  std::vector<int> pans;
  gPuppetHooks.playWaveOnFreeChannel = [&](std::span<const std::uint8_t>, int pan) {
    pans.push_back(pan);
    return 2;
  };
  TPuppetRecord& r = *frmPlayers->GetPuppetRecord(4);
  for (int i = 0; i < 300; ++i) {
    // Copied before the call, because r refers to the live record and playing overwrites LastWave.
    const std::int16_t last = r.LastWave;
    ASSERT_EQ(frmPlayers->PlayPuppetSound(4, 10), 2);
    ASSERT_NE(r.LastWave, last);
    ASSERT_GE(r.LastWave, 5010);
    ASSERT_LE(r.LastWave, 5019);
  }
  EXPECT_EQ(pans.back(), 2);  // the right seat plays on the right
  // a group with only its first clip still plays it, again and again
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(frmPlayers->PlayPuppetSound(4, 20), 2);
    EXPECT_EQ(r.LastWave, 5020);
  }
  EXPECT_EQ(frmPlayers->PlayPuppetSound(4, 30), -1);  // no clip at all
  // The call before found no clip, yet the length does not drop to 0.
  EXPECT_GT(frmPlayers->LastClipTicks(), 0u);
}

// The wait must have its own time limit, because a channel that never reports itself free would
// otherwise hold the program for good. Real time is measured here, and 3 seconds leaves ample room
// for a slow machine.
TEST_F(PuppetTest, SpeakIfDueWaitsForTheClipAndNoLonger) {
  ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(3, "plaFixture.dll"));
  gPuppetHooks.playWaveOnFreeChannel = [](std::span<const std::uint8_t>, int) { return 1; };
  gPuppetHooks.soundChannelIsFree = [](int) { return false; };  // a channel that never ends
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(frmPlayers->SpeakIfDue(3, 10, 100, 200));
  // the clip lasts 1/10 s: the wait ends at its length plus a margin
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  // SpeakIfDue returns after the speech is over, with the talking state already ended.
  EXPECT_FALSE(frmPlayers->IsTalking(3));
  EXPECT_FALSE(frmPlayers->SpeakIfDue(3, 10, 100, 200));  // not due again yet
}

TEST_F(PuppetTest, SayAppendsWithinTheDurationAndKeepsTenLines) {
  ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(2, "plaFixture.dll"));
  std::uint64_t ms = 5000000;
  SetMillisecondClock([&] { return ms; });
  std::vector<std::string> shown;
  gPuppetHooks.showBubble = [&](TSeat, int, int, const std::string& text, std::uint64_t, int kind) {
    EXPECT_EQ(kind, 0);
    shown.push_back(text);
  };
  // 200 ticks are about 3333 ms. The second line comes after 1000 ms and is appended; the third
  // comes 4000 ms after that and replaces the text.
  gPuppetHooks.bubbleDuration = [] { return 200; };
  const TPuppetRecord& r = *frmPlayers->GetPuppetRecord(2);
  frmPlayers->Say(2, "one");
  ms += 1000;
  frmPlayers->Say(2, "two");
  EXPECT_EQ(r.BubbleText, "one\ntwo");
  ms += 4000;  // beyond 200 ticks
  frmPlayers->Say(2, "three");
  EXPECT_EQ(r.BubbleText, "three");
  // The clock has not moved, so only length decides: 5 for "three", 1 for the break and 252 more
  // make 258, over the limit, and the new text replaces the old.
  frmPlayers->Say(2, std::string(252, 'x'));  // would pass 255 characters together
  EXPECT_EQ(r.BubbleText, std::string(252, 'x'));
  EXPECT_EQ(shown.back(), r.BubbleText);

  for (int i = 0; i < 12; ++i) frmPlayers->Say(2, "line " + std::to_string(i));
  char line[1024];
  ASSERT_TRUE(frmPlayers->GetChatHistoryLine(2, 1, line));
  EXPECT_STREQ(line, "line 11");
  ASSERT_TRUE(frmPlayers->GetChatHistoryLine(2, 10, line));
  EXPECT_STREQ(line, "line 2");
  EXPECT_FALSE(frmPlayers->GetChatHistoryLine(2, 11, line));
  EXPECT_FALSE(frmPlayers->GetChatHistoryLine(2, 0, line));

  // With the main window inactive no bubble appears, but the line must still reach the history.
  gPuppetHooks.mainWindowActive = [] { return false; };
  shown.clear();
  frmPlayers->Say(2, "quiet");
  EXPECT_TRUE(shown.empty());
  ASSERT_TRUE(frmPlayers->GetChatHistoryLine(2, 1, line));
  EXPECT_STREQ(line, "quiet");
}

TEST_F(PuppetTest, PhrasesFallBackToTheFirst) {
  ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(2, "plaFixture.dll"));
  frmPlayers->SayRandomPhrase(2, 10);
  EXPECT_EQ(frmPlayers->GetPuppetRecord(2)->BubbleText, "Drat!");
  frmPlayers->SayRandomPhrase(2, 70);  // no phrase: nothing said
  // SayHistory counts from 0 at the newest, unlike GetChatHistoryLine. Had group 70 said anything,
  // it would stand here instead.
  EXPECT_EQ(frmPlayers->GetPuppetRecord(2)->SayHistory[0], "Drat!");
}

}  // namespace

namespace {

// The extension, in any letter case, decides whether a file is read at all. An unread type and an
// absent file both give no picture silently; only a file of a known type that fails to decode
// brings a message.
TEST_F(PuppetTest, PictureFilesByExtension) {
  TPicture p;
  p.width = 3;
  p.height = 2;
  p.pixels.assign(6, 0xff336699u);
  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(p, 90, jpeg));
  auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (root_ / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the data, so the loader sees the whole file when it gets the path.
    std::fclose(f);
    return path;
  };
  const auto loaded = TfrmPlayers::LoadBitmapFromFile(write("face.JPEG", jpeg));
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->width, 3);
  // The bytes are the same valid JPEG as above, so the refusal comes from the extension alone.
  EXPECT_FALSE(TfrmPlayers::LoadBitmapFromFile(write("face.gif", jpeg)).has_value());
  EXPECT_TRUE(messages.empty());  // not a picture we read: no message
  // The extension is accepted, but the data breaks off after seven bytes.
  const std::string damaged = write("torn.jpg", {0xff, 0xd8, 0xff, 0xe0, 1, 2, 3});
  EXPECT_FALSE(TfrmPlayers::LoadBitmapFromFile(damaged).has_value());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "An error occurred opening the file " + damaged);
  EXPECT_FALSE(TfrmPlayers::LoadBitmapFromFile((root_ / "absent.jpg").string()).has_value());
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace

namespace {

// Seat 0 stands for the user's own puppet, which is looked up through the playerPuppetFile hook
// and needs no load into a seat.
TEST_F(PuppetTest, TheUsersOwnPuppetSpeaksThroughItsPlugInOrBase) {
  std::string own = "plaFixture.dll";
  // Captured by reference, so each later assignment to own switches the puppet for the next call.
  gPuppetHooks.playerPuppetFile = [&] { return own; };
  gPuppetHooks.playWaveOnFreeChannel = [](std::span<const std::uint8_t>, int pan) {
    EXPECT_EQ(pan, 3);  // the user's own puppet plays centred
    return 0;
  };
  // 0 is a real channel number here, the one the hook returned; failure is -1.
  EXPECT_EQ(frmPlayers->PlayPuppetSound(0, 10), 0);
  EXPECT_EQ(frmPlayers->GetPuppetId(0, 1), 0);
  MakeCEFolder("CE Me", {{5002, 5}, {5003, 6}, {6000, 7}});
  own = "Plug Ins\\CE Me";
  // A CE folder is given its voice by a base plug-in chosen by gender, so this must be set before
  // the sound is played.
  gPersonaGender = 2;
  EXPECT_EQ(frmPlayers->PlayPuppetSound(0, 20), 0);  // the male base's voice
  // The sum of the three sizes again: 5 + 6 + 7.
  EXPECT_EQ(frmPlayers->GetPuppetId(0, 1), 18);
  own = "plaGone.dll";
  // A missing plug-in does not fall back to a base voice as a CE folder does; nothing is played.
  EXPECT_EQ(frmPlayers->PlayPuppetSound(0, 10), -1);
}

}  // namespace
