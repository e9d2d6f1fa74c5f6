// SPDX-License-Identifier: MIT
// The services form's tick timers, thinking delay, busy wait and sound routing, and the
// program's own sounds.
#include "app/Gamehelpers.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "app/Settings.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "platform/sound/Wave.h"
#include "platform/waits/Waits.h"
#include "resources/ProgramResources.h"
#include "scene/Location.h"
#include "scene/SoundEffects.h"
#include "tests/app/FakeWaveModule.h"

namespace {

// Drives TfrmGameHelpers with a clock the tests move by hand and then looks straight into the
// globals it changes. The fixture sets up the settings, the program's resource module, a location
// and the sound device, and takes the shared parts down again afterwards. Time stands still unless
// a test raises ms; the wait test alone swaps in other clocks. Sound tests play through the
// helpers and then read gSoundChannels to see which clip landed where. The two ProgramSounds tests
// use no fixture and parse the program's own waves directly.
int argc = 1;
char arg0[] = "app_tests";
char* argv[] = {arg0, nullptr};

// The frame count serves as a clip's fingerprint, so a comparison proves something only where the
// two sounds differ in length. An empty channel gives 0.
std::size_t Channel0Frames() { return gSoundChannels[0] ? gSoundChannels[0]->Clip().Frames() : 0; }

class Gamehelpers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QApplication keeps a reference to argc and to the argument strings for its whole life, which
    // is why they are namespace variables and not locals. An instance that already exists is
    // reused, as Qt allows one at a time.
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    // The sound tests never switch gSoundEffects on themselves, so they depend on this reset
    // leaving it on.
    ResetSettingsGlobals();
    gTutorCardSlot = -1;
    gGamePhase = 0;
    gResourceModule = ProgramResourceModule();
    ASSERT_TRUE(gResourceModule);
    location = std::make_unique<TfrmLocation>();
    frmLocation = location.get();
    // The clock reads this fixture's ms, so it must be taken out again in TearDown before the
    // fixture is destroyed.
    SetMillisecondClock([this] { return ms; });
    InitDirectSound(nullptr);
  }
  void TearDown() override {
    // Channels go before the sound device they were made under, and the global location pointer is
    // cleared before the fixture's unique_ptr frees the object.
    for (auto& channel : gSoundChannels) channel.reset();
    gPrimarySoundBuffer = nullptr;
    gDirectSound.reset();
    SetMillisecondClock({});
    frmLocation = nullptr;
  }
  // Ticks are 1/60 s. The division rounds down, so one millisecond is added to be sure that n
  // whole ticks have passed: 10 ticks give 166 + 1 = 167 ms. With n = 0 the clock does not move.
  void AdvanceTicks(int n) { ms += std::uint64_t(n) * 1000 / 60 + (n > 0 ? 1 : 0); }

  std::uint64_t ms = 1000000;
  std::unique_ptr<TfrmLocation> location;
  TfrmGameHelpers helpers;
};

// The call that finds a slot idle sets its deadline, and later calls only compare against it. Here
// the call at tick 0 arms for 30, the one at 30 fires and clears the slot, the one at 31 arms for
// 36, and the one at 37 arms for 42, which the loop never reaches. That makes two firings, the
// last at 36.
TEST_F(Gamehelpers, ATimerSlotFiresOnceAtItsDeadlineThenArmsAgain) {
  int fired = 0, firedAt = -1;
  for (int tick = 0; tick <= 40; ++tick) {
    // A later call's delay must not move the deadline.
    if (helpers.TimerElapsed(0, tick == 0 ? 30 : 5)) {
      ++fired;
      firedAt = tick;
    }
    // 17 ms is slightly more than a tick, yet over 40 steps the surplus stays below one whole
    // tick, so the loop counter and the tick count agree.
    ms += 1000 / 60 + 1;
  }
  EXPECT_EQ(fired, 2);  // at 30, then again 5 ticks after re-arming at 31
  EXPECT_EQ(firedAt, 36);

  helpers.ResetTimers();
  EXPECT_FALSE(helpers.TimerElapsed(1, 30));
  EXPECT_FALSE(helpers.TimerElapsed(0, 10));
  AdvanceTicks(10);
  EXPECT_TRUE(helpers.TimerElapsed(0, 10));
  EXPECT_FALSE(helpers.TimerElapsed(1, 30)) << "the slots are independent";
  helpers.ResetTimer(1);
  // Zero marks an idle slot, so the next TimerElapsed call on it sets a new deadline.
  EXPECT_EQ(helpers.Deadlines[1], 0u);
  EXPECT_TRUE(helpers.TimerElapsed(0, 0)) << "no delay fires at once";
}

// The delay is random, so the test draws 2000 times and compares the smallest and largest values
// seen with the inclusive bounds. The widest range, 6 to 70, has 65 values, so with even draws
// missing an end is practically impossible. Speed 0 gives a fixed 4; speed 9 behaves as 4 and
// speed -3 as 0.
TEST_F(Gamehelpers, ThinkingDelayFollowsTheGameSpeed) {
  struct Case {
    int speed, lo, hi;
  };
  const Case cases[] = {{0, 4, 4},  {1, 6, 15}, {2, 6, 30}, {3, 6, 48},
                        {4, 6, 70}, {9, 6, 70}, {-3, 4, 4}};  // out of range: clamped
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    gGameSpeed = std::int16_t(c.speed);
    std::set<int> seen;
    for (int n = 0; n < 2000; ++n) seen.insert(helpers.ThinkingDelay());
    EXPECT_EQ(*seen.begin(), c.lo);
    EXPECT_EQ(*seen.rbegin(), c.hi);
  }
}

TEST_F(Gamehelpers, WaitTicksHoldsTheThreadButKeepsEventsFlowing) {
  // An empty function puts the real clock back, since the fixture's ms would not advance during
  // the wait.
  SetMillisecondClock({});
  helpers.WaitTicks(0);
  bool heldDuringWait = false;
  // The timer can fire only if WaitTicks runs the event loop, and it comes due well inside the 150
  // ms. It therefore shows both that events are handled and that the thread counts as held
  // meanwhile.
  QTimer::singleShot(20, [&] { heldDuringWait = ThreadIsHeld(); });
  const auto start = std::chrono::steady_clock::now();
  helpers.WaitTicks(9);  // 150 ms, less the part of the current tick already gone
  const auto took = std::chrono::steady_clock::now() - start;
  // One tick may be nearly over when the wait starts, which leaves 8 full ticks: 8 * 1000 / 60 =
  // 133 ms. The upper bound is loose to allow for a busy machine.
  EXPECT_GE(took, std::chrono::milliseconds(133));
  EXPECT_LE(took, std::chrono::milliseconds(400));
  EXPECT_TRUE(heldDuringWait);

  // A clock that stands still cannot hold it for ever.
  SetMillisecondClock([] { return std::uint64_t(5); });
  // Elapsed time comes from steady_clock here because the replaced clock always answers 5.
  const auto frozen = std::chrono::steady_clock::now();
  helpers.WaitTicks(3);
  EXPECT_LE(std::chrono::steady_clock::now() - frozen, std::chrono::milliseconds(400));
}

TEST_F(Gamehelpers, WithSoundEffectsOffNothingPlays) {
  gSoundEffects = 0;
  helpers.PlaySound(kWaveKeepAlive);
  helpers.PlaySound(kWaveBubble);
  helpers.PlaySoundOnChannel0(kWaveCard);
  helpers.PlaySoundOnChannel0(kWaveDeal);
  EXPECT_FALSE(AnySoundChannelPlaying());
  for (const auto& channel : gSoundChannels) EXPECT_FALSE(channel);
}

TEST_F(Gamehelpers, TheLocationsSoundWinsAndTheProgramsFillsIn) {
  const std::size_t programCard = FramesOf(gResourceModule->Wave(kWaveCard));
  const std::size_t programDeal = FramesOf(gResourceModule->Wave(kWaveDeal));
  ASSERT_GT(programCard, 0u);
  TFakeModule sounds("locHarbour.dll");
  // The location's deal entry holds the bubble's bytes, so the frame count tells which module
  // supplied the sound. It has no card entry, which forces the fallback in the second half.
  sounds.waves[kWaveDeal] = std::vector<std::uint8_t>(gResourceModule->Wave(kWaveBubble).begin(),
                                                      gResourceModule->Wave(kWaveBubble).end());
  location->WaveModule = &sounds;

  helpers.PlaySoundOnChannel0(kWaveDeal);
  EXPECT_EQ(Channel0Frames(), FramesOf(gResourceModule->Wave(kWaveBubble)));
  // Guards the fingerprint: if bubble and deal had equal frame counts, the check above would prove
  // nothing.
  EXPECT_NE(Channel0Frames(), programDeal);
  StopAllSounds();
  helpers.PlaySoundOnChannel0(kWaveCard);
  EXPECT_EQ(Channel0Frames(), programCard) << "a location without the sound falls back";
  EXPECT_EQ(gSoundChannels[0]->Pan(), 0);
}

TEST_F(Gamehelpers, CachedSoundsAreDroppedWhenTheLocationGoes) {
  auto sounds = std::make_unique<TFakeModule>("locHarbour.dll");
  const auto bubble = gResourceModule->Wave(kWaveBubble);
  sounds->waves[kWaveCard] = std::vector<std::uint8_t>(bubble.begin(), bubble.end());
  location->WaveModule = sounds.get();
  helpers.PlaySoundOnChannel0(kWaveCard);
  EXPECT_EQ(Channel0Frames(), FramesOf(bubble));

  // The location is unloaded: its bytes are gone, and the card sound is the program's again.
  location->WaveModule = nullptr;
  sounds.reset();
  helpers.PlaySoundOnChannel0(kWaveCard);
  EXPECT_EQ(Channel0Frames(), FramesOf(gResourceModule->Wave(kWaveCard)));
}

TEST_F(Gamehelpers, TheCardSoundCutsInButOtherSoundsWaitForChannel0) {
  helpers.PlaySoundOnChannel0(kWaveGameWon);
  ASSERT_TRUE(SoundChannelIsPlaying(0));
  // Channel 0 is busy with the game-won sound, so this request leaves it untouched, while the card
  // sound below replaces the clip at once.
  helpers.PlaySoundOnChannel0(kWaveDeal);
  EXPECT_EQ(Channel0Frames(), FramesOf(gResourceModule->Wave(kWaveGameWon)));
  helpers.PlaySoundOnChannel0(kWaveCard);
  EXPECT_EQ(Channel0Frames(), FramesOf(gResourceModule->Wave(kWaveCard)));
  EXPECT_TRUE(SoundChannelIsPlaying(0));
  // Other sounds take the first free channel, centred.
  helpers.PlaySound(kWaveBubble);
  // Channel 0 is still playing the card, so the bubble goes to channel 1. Channel 2 must then stay
  // empty after the unknown id.
  ASSERT_TRUE(gSoundChannels[1]);
  EXPECT_EQ(gSoundChannels[1]->Clip().Frames(), FramesOf(gResourceModule->Wave(kWaveBubble)));
  helpers.PlaySound(9999);  // no such sound: nothing
  EXPECT_FALSE(gSoundChannels[2]);
}

TEST_F(Gamehelpers, MessagesAndHandHelpersDrawOnTheTable) {
  const char* folder = std::getenv("RUVEZO_PLUGIN_DIR");
  ASSERT_TRUE(folder);
  location->SetPlugInFolder(folder);
  // A false result is what the test takes for success; the checks below need a loaded location to
  // draw on.
  ASSERT_FALSE(location->LoadLocationPlugIn("locTitanic.dll"));

  gShowMessages = 0;
  helpers.ShowGameMessage("Place your bid.");
  EXPECT_FALSE(location->IsStatusTextShown());
  gShowMessages = 1;
  helpers.ShowGameMessage("Place your bid.");
  EXPECT_TRUE(location->IsStatusTextShown());
  EXPECT_STREQ(location->StatusBoxText, "Place your bid.");

  // The highlight is cleared only while a game runs: phase 0 leaves slot 4 alone, phase 30 sets it
  // to -1, the value for no slot.
  gTutorCardSlot = 4;
  gGamePhase = 0;
  helpers.ClearCardHighlight();
  EXPECT_EQ(gTutorCardSlot, 4) << "no game runs";
  gGamePhase = 30;
  helpers.ClearCardHighlight();
  EXPECT_EQ(gTutorCardSlot, -1);
  gGamePhase = 0;

  location->SetAllHandSlotsVisible(true);
  helpers.ClearHandCards();
  for (bool visible : location->HandSlotVisible) EXPECT_FALSE(visible);
}

TEST(ProgramSounds, EveryProgramSoundIsPlayablePcm) {
  const TModuleHandle module = ProgramResourceModule();
  ASSERT_TRUE(module);
  const std::uint32_t ids[] = {kWaveDeal,           kWaveCard,          kWaveIllegalCard,
                               kWaveGoodbye,        kWaveScoreDown,     kWaveScoreUp,
                               kWaveBubble,         kWavePicturePasted, kWavePictureReceived,
                               kWaveGameWon,        kWaveGameLost,      kWaveUnused9502,
                               kWaveKeepAlive,      kWaveUnused10002,   kWaveLobbyArrival,
                               kWaveLobbyDeparture, kWaveLobbyChat,     kWaveLobbyAlert,
                               kWaveLobbyPage,      kWaveLobbyPrivate};
  for (std::uint32_t id : ids) {
    SCOPED_TRACE(id);
    TWaveClip clip;
    // A failed parse ends the test here, since frames and duration would then mean nothing.
    ASSERT_EQ(ParseWave(module->Wave(id), clip), TWaveError::None);
    EXPECT_GT(clip.Frames(), 0u);
    // Short enough to be an effect: the deal's sound must end before the first card at 1 s.
    EXPECT_LT(clip.DurationMs(), id == kWaveDeal ? 1300u : 3600u);
  }
}

TEST(ProgramSounds, TheKeepAliveIs798EightBitMonoSamplesAt22050) {
  const auto wave = ProgramResourceModule()->Wave(kWaveKeepAlive);
  TWaveClip clip;
  ASSERT_EQ(ParseWave(wave, clip), TWaveError::None);
  EXPECT_EQ(clip.Frames(), 798u);
  EXPECT_EQ(clip.channels, 1);
  EXPECT_EQ(clip.rate, 22050u);
  // In a wave file whose format chunk comes first, the 16-bit bits-per-sample field lies at bytes
  // 34 and 35, so 36 bytes must exist before it is read. Its low byte comes first and holds the
  // whole value.
  ASSERT_GE(wave.size(), 36u);
  EXPECT_EQ(wave[34], 8) << "bits per sample";
  // Samples are held as 16-bit values, where one 8-bit step is 256, so the sound may stray at most
  // one step from silence.
  for (std::int16_t s : clip.samples) EXPECT_LE(std::abs(s), 256) << "near-silent";
}

}  // namespace
