// SPDX-License-Identifier: MIT
// The opening movie sequence against a fake player and a fake gamma ramp, once with a real
// movie, and the music settings holder.
#include "scene/Songs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "platform/gamma/Gamma.h"
#include "platform/settings/SettingsStore.h"
#include "platform/waits/Waits.h"

namespace fs = std::filesystem;

namespace {

// Checks the opening-movie sequence by replacing its player, sleep, mouse button and gamma device
// with fakes and comparing the steps it reports through the trace hook. SetUp installs the fakes
// in the global gMovieHooks, and TearDown takes them out again because they refer to the fixture.
// The tests at the end do without the fakes: one covers volume steps and song titles, the other
// two run the real player on a short movie.
QApplication& App() {
  static int argc = 1;
  static char name[] = "scene_media_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Whether the ramps can be read is fixed at construction, and a refusal is what makes the sequence
// leave out its fades. Writes are accepted and dropped, since the tests judge fades by the trace.
class FakeGamma : public TGammaDevice {
 public:
  explicit FakeGamma(bool usable) : usable_(usable) {}
  bool ReadRamps(TGammaWindow, std::vector<TGammaRamp>& ramps) override {
    if (!usable_) return false;
    TGammaRamp ramp;
    ramp.red.assign(256, 60000), ramp.green.assign(256, 60000), ramp.blue.assign(256, 60000);
    ramps = {ramp};
    return true;
  }
  bool WriteRamps(TGammaWindow, const std::vector<TGammaRamp>&) override { return true; }

 private:
  bool usable_;
};

// Kept outside the player because the sequence owns and destroys each player it makes; the record
// of what happened has to outlive it.
struct FakeMovie {
  std::vector<std::string> opened;
  bool opens = true, endsAtOnce = true;
  int made = 0;
};

class FakePlayer : public TMoviePlayer {
 public:
  explicit FakePlayer(FakeMovie& m) : m_(m) {}
  bool Open(const std::string& path) override {
    // Noted before the answer is given, so a refused file is listed too.
    m_.opened.push_back(path);
    return m_.opens;
  }
  QSize Size() const override { return {64, 48}; }
  std::chrono::milliseconds Duration() const override { return std::chrono::milliseconds(50); }
  void Start(QWidget*) override { started_ = true; }
  // With endsAtOnce set, the movie is over as soon as it starts. Without it the movie is never
  // done, and only the mouse button or the time limit can end it.
  bool IsDone() const override { return started_ && m_.endsAtOnce; }
  void Stop() override {}

 private:
  FakeMovie& m_;
  bool started_ = false;
};

class SongsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    folder = fs::temp_directory_path() /
             ("ruvezo-songs-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    SetGammaDevice(std::make_unique<FakeGamma>(true));
    gMovieHooks = StandaloneMovieHooks();
    gMovieHooks.makePlayer = [this] {
      ++movie.made;
      return std::make_unique<FakePlayer>(movie);
    };
    gMovieHooks.sleep = [](int) {};
    gMovieHooks.mouseButtonDown = [this] { return buttonDown; };
    gMovieHooks.trace = [this](const std::string& step) { steps.push_back(step); };
  }
  void TearDown() override {
    gMovieHooks = StandaloneMovieHooks();
    SetGammaDevice(nullptr);
    fs::remove_all(folder);
  }
  void Touch(const std::string& name) { std::ofstream(folder / name) << "x"; }
  // The full trace has 48 entries: "open", 21 steps down from 100 to 0, five around the movie, and
  // 21 steps up. The window appears while the screen is dark, and "gamma 0" stands twice in a row,
  // once after the stop and once as the first step of the fade in.
  std::vector<std::string> Expected() const {
    std::vector<std::string> e = {"open"};
    for (int p = 100; p >= 0; p -= 5) e.push_back("gamma " + std::to_string(p));
    e.insert(e.end(), {"window", "gamma 100", "start", "stop", "gamma 0"});
    for (int p = 0; p <= 100; p += 5) e.push_back("gamma " + std::to_string(p));
    return e;
  }

  fs::path folder;
  FakeMovie movie;
  bool buttonDown = false;
  std::vector<std::string> steps;
};

TEST_F(SongsTest, SequenceFadesOutPlaysAndFadesIn) {
  // In plain byte order the capital Q would put QuillvaneB first, so the expected choice of
  // quillvaneA shows that case is ignored. Other.mov must not enter the list.
  Touch("QuillvaneB.mov");
  Touch("quillvaneA.MOV");
  Touch("Other.mov");
  // A store without any settings, which shows that the movie plays unless it is turned off.
  TSettingsStore empty((folder / "none").string());
  TfrmSongs songs(&empty, folder.string());
  ASSERT_EQ(movie.opened.size(), 1u);
  EXPECT_EQ(fs::path(movie.opened[0]).filename(), "quillvaneA.MOV");  // the first by name
  EXPECT_EQ(steps, Expected());
  EXPECT_EQ(songs.MovieList1.size(), 2u);
}

TEST_F(SongsTest, SettingOffPlaysNothing) {
  Touch("QuillvaneOpening.mov");
  TSettingsStore store((folder / "settings").string());
  TSettingsKey key(store);
  ASSERT_TRUE(key.Open("Software\\Quillvane\\Glimlets\\1.0", true));
  key.WriteBool("21000", false);
  TfrmSongs songs(&store, folder.string());
  EXPECT_EQ(movie.made, 0);
  EXPECT_TRUE(steps.empty());
}

TEST_F(SongsTest, NoMovieOrOneThatDoesNotOpenIsSilent) {
  TSettingsStore empty((folder / "none").string());
  { TfrmSongs songs(&empty, folder.string()); }
  EXPECT_EQ(movie.made, 0);
  Touch("QuillvaneOpening.mov");
  movie.opens = false;
  TfrmSongs songs(&empty, folder.string());
  // A player was made and asked, but its refusal comes before the first trace step, so even "open"
  // is not reported.
  EXPECT_EQ(movie.made, 1);
  EXPECT_TRUE(steps.empty());  // no fade, no window
}

TEST_F(SongsTest, WithoutGammaControlThereIsNoFade) {
  SetGammaDevice(std::make_unique<FakeGamma>(false));
  InitQuickTimeMedia(5);
  PlayFullScreenMovie((folder / "QuillvaneOpening.mov").string());
  // The order of Expected with every gamma step taken out.
  EXPECT_EQ(steps, (std::vector<std::string>{"open", "window", "start", "stop"}));
}

TEST_F(SongsTest, HeldButtonEndsAtOnceAndAStuckMovieAtItsBound) {
  InitQuickTimeMedia(5);
  // The movie never finishes by itself here, so the held button alone must end the first run. The
  // trace is still complete, with the stop and the fade in.
  movie.endsAtOnce = false;
  buttonDown = true;
  QElapsedTimer clock;
  clock.start();
  PlayFullScreenMovie("QuillvaneOpening.mov");
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_EQ(steps, Expected());

  buttonDown = false;
  clock.restart();
  PlayFullScreenMovie("QuillvaneOpening.mov");
  // Movie length plus margin. The 20 ms below allow for timer rounding, the 1500 ms above for a
  // slow machine.
  const qint64 bound = (std::chrono::milliseconds(50) + kMovieMargin).count();
  EXPECT_GE(clock.elapsed(), bound - 20);
  EXPECT_LT(clock.elapsed(), bound + 1500);
}

TEST_F(SongsTest, FreeingTheRecordsMidwayRestoresTheRamp) {
  InitQuickTimeMedia(5);
  // Shut-down comes while a ramp is saved and the screen is at 0, as if a fade had been cut off.
  ASSERT_TRUE(SaveDesktopGamma());
  SetGammaAll(0);
  ShutdownQuickTimeMedia();
  EXPECT_EQ(GammaRecords(), nullptr);
  EXPECT_FALSE(QuickTimeReady());
}

TEST(MusicHolder, VolumeStepsAndTitles) {
  TSettingsStore empty((fs::temp_directory_path() / "ruvezo-no-settings").string());
  TfrmSongs songs(&empty, fs::temp_directory_path().string() + "/ruvezo-no-such-folder");
  // The volume is (step + 1) * 25, so step 4 gives 125. Steps outside 0 to 9 are limited for the
  // volume only: 20 gives 250, yet MusicVolume keeps 20.
  const std::pair<int, int> steps[] = {{0, 25}, {9, 250}, {-1, 25}, {4, 125}, {20, 250}};
  for (auto [step, volume] : steps) {
    SCOPED_TRACE(step);
    songs.SetMusicVolumeStep(step);
    EXPECT_EQ(gMusicMovieVolume, volume);
    EXPECT_EQ(songs.MusicVolume, step);
  }
  songs.AddSong("/music/Ocean Blue.mp3");
  // A backslash has to count as a folder separator on every platform.
  songs.AddSong("C:\\Songs\\tune.wav");
  EXPECT_EQ(songs.SongList1, (std::vector<std::string>{"Ocean Blue", "tune"}));
  EXPECT_FALSE(songs.IsPlaylistPlaying());
}

// The real player on a short generated movie, and a file that is no movie.
TEST(RealMovie, PlaysToItsEndAndRefusesGarbage) {
  App();
  auto player = MakeMediaMoviePlayer();
  ASSERT_TRUE(player->Open(RUVEZO_TEST_MOVIE));
  EXPECT_GT(player->Duration().count(), 0);
  QWidget surface;
  surface.resize(320, 240);
  surface.show();
  player->Start(&surface);
  EXPECT_EQ(HoldThreadUntil([&] { return player->IsDone(); },
                            player->Duration() + kMovieMargin + std::chrono::seconds(2)),
            THoldEnd::Done);
  player->Stop();

  const fs::path garbage = fs::temp_directory_path() / "QuillvaneGarbage.mov";
  // The temporary stream closes at the end of this statement, so the text is on disk before Open
  // reads it.
  std::ofstream(garbage) << "this is not a movie";
  auto other = MakeMediaMoviePlayer();
  EXPECT_FALSE(other->Open(garbage.string()));
  fs::remove(garbage);
}

// The whole opening sequence on the real player, as every start with the movie on runs it: the
// player outlives its window and is taken apart after the last frame has been shown.
TEST(RealMovie, TheOpeningSequencePlaysItThroughToTheEnd) {
  App();
  gMovieHooks = StandaloneMovieHooks();
  std::vector<std::string> steps;
  gMovieHooks.trace = [&](const std::string& step) { steps.push_back(step); };
  InitQuickTimeMedia(5);
  PlayFullScreenMovie(RUVEZO_TEST_MOVIE);
  ShutdownQuickTimeMedia();
  // The trace hook refers to the local steps, so it is replaced before the test returns.
  gMovieHooks = StandaloneMovieHooks();
  EXPECT_EQ(steps, (std::vector<std::string>{"open", "window", "start", "stop"}));
}

}  // namespace
