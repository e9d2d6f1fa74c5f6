// SPDX-License-Identifier: MIT
// The opening movie sequence over Qt Multimedia, and the music settings holder.
#include "scene/Songs.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/gamma/Gamma.h"
#include "platform/settings/SettingsStore.h"
#include "platform/waits/Waits.h"

// Plays an opening movie full screen with gamma fades around it, and holds the song list and
// volume values. Constructing TfrmSongs runs the whole sequence: it starts the media layer, reads
// the setting, lists the movies and plays the first, blocking until it ends, a mouse button is
// down or the time limit passes. PlayFullScreenMovie gets its player, mouse state and pauses from
// gMovieHooks. InitQuickTimeMedia must run first, as nothing plays until gQuickTimeReady is set.
TfrmSongs* frmSongs = nullptr;
std::int16_t gMusicMovieVolume = 75;

namespace {

bool gQuickTimeReady = false;

void Trace(const std::string& step) { gMovieHooks.trace(step); }

void Sleep(int ms) { gMovieHooks.sleep(ms); }

bool ButtonDown() { return gMovieHooks.mouseButtonDown(); }

void SetGamma(int percent) {
  SetGammaAll(percent);
  Trace("gamma " + std::to_string(percent));
}

// The black window the movie plays on, its frames centred at their own size.
class TMovieWindow : public QWidget {
 public:
  TMovieWindow() {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Tells Qt that the widget paints every pixel itself, so nothing is cleared beforehand;
    // paintEvent must therefore keep filling the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
  }
  void SetFrame(QImage frame) {
    frame_ = std::move(frame);
    // Only schedules a repaint, so when frames come faster than paints the newest one is shown and
    // the others are skipped.
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (frame_.isNull()) return;
    // Halves truncated, so a movie larger than the screen overhangs each edge alike.
    const int x = width() / 2 - frame_.width() / 2;
    // In a window 1080 high, a frame of 480 gives 540 - 240 = 300, and one of 1200 gives 540 - 600
    // = -60.
    const int y = height() / 2 - frame_.height() / 2;
    painter.drawImage(x, y, frame_);
  }

 private:
  QImage frame_;
};

// Turns the media player's signals into flags that can be polled: done_ ends the wait during
// playback, and failed_ makes Open return false. Open must succeed before Start, since it joins
// the sink and the source to the player.
class TMediaMoviePlayer : public TMoviePlayer {
 public:
  // The sink hands the player a last frame as it is taken away from it, which happens inside
  // the sink's own destructor, after the members the frame handler reads are gone: the handler
  // is cut off and the sink taken away first.
  ~TMediaMoviePlayer() override {
    QObject::disconnect(&sink_, nullptr, nullptr, nullptr);
    player_.setVideoSink(nullptr);
  }
  bool Open(const std::string& path) override {
    std::error_code ec;
    // The error_code form does not throw, so a path that cannot be examined simply counts as no
    // movie.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    player_.setVideoSink(&sink_);
    QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                     [this] { failed_ = done_ = true; });
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_,
                     [this](QMediaPlayer::MediaStatus status) {
                       // A failure sets done_ too, so a movie that breaks during play ends the
                       // wait at once and not at its time limit.
                       if (status == QMediaPlayer::InvalidMedia) failed_ = done_ = true;
                       if (status == QMediaPlayer::EndOfMedia) done_ = true;
                     });
    QObject::connect(&player_, &QMediaPlayer::playbackStateChanged, &player_,
                     [this](QMediaPlayer::PlaybackState state) {
                       // A stopped state means the end only after Start; Stop clears started_
                       // first, so its own stop is not taken for one.
                       if (started_ && state == QMediaPlayer::StoppedState) done_ = true;
                     });
    QObject::connect(&sink_, &QVideoSink::videoFrameChanged, &player_,
                     [this](const QVideoFrame& frame) {
                       // Frames that arrive before Start find surface_ null and are not shown. As
                       // a QPointer it also becomes null if the window is destroyed.
                       if (surface_ && frame.isValid()) surface_->SetFrame(frame.toImage());
                       ++frames_;
                     });
    // The source is set after the handlers are connected, so an error raised straight away is
    // still noticed.
    player_.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    HoldThreadUntil(
        [this] {
          const auto status = player_.mediaStatus();
          return failed_ || status == QMediaPlayer::LoadedMedia ||
                 status == QMediaPlayer::BufferedMedia;
        },
        std::chrono::seconds(5));
    // The status is read again because the wait may have ended on its five-second limit with
    // nothing loaded.
    const auto status = player_.mediaStatus();
    return !failed_ &&
           (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia);
  }
  QSize Size() const override { return sink_.videoSize(); }
  std::chrono::milliseconds Duration() const override {
    // A negative duration becomes zero, which leaves playback only kMovieMargin as its limit.
    return std::chrono::milliseconds(std::max<qint64>(0, player_.duration()));
  }
  void Start(QWidget* surface) override {
    // For any surface other than a TMovieWindow the cast gives null, and the movie runs without
    // its frames being shown.
    surface_ = dynamic_cast<TMovieWindow*>(surface);
    started_ = true;
    player_.play();
  }
  bool IsDone() const override { return done_; }
  void Stop() override {
    started_ = false;
    player_.stop();
  }

 private:
  QMediaPlayer player_;
  QVideoSink sink_;
  QPointer<TMovieWindow> surface_;
  bool done_ = false, failed_ = false, started_ = false;
  int frames_ = 0;
};

std::string ProgramFolder() {
  const char* folder = std::getenv("RUVEZO_PLUGIN_DIR");
  if (folder && *folder) return folder;
  // Qt knows the program's directory only once an application object exists; before that the
  // current directory is used.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
  return ".";
}

}  // namespace

bool MovieMouseButtonDown() {
  if (MouseButtonDownNow()) return true;
  // The cast gives null without a GUI application, so Qt's mouse state is asked for only when
  // there is one.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
         (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton));
}

void MovieSleep(int ms) { HoldThreadFor(std::chrono::milliseconds(ms)); }

TMovieHooks StandaloneMovieHooks() {
  return {
      .makePlayer = Standalone([] { return MakeMediaMoviePlayer(); }),
      .mouseButtonDown = Standalone([] { return MovieMouseButtonDown(); }),
      .sleep = Standalone([](int ms) { MovieSleep(ms); }),
      .trace = Standalone([](const std::string&) {}),
  };
}
TMovieHooks gMovieHooks = StandaloneMovieHooks();

std::unique_ptr<TMoviePlayer> MakeMediaMoviePlayer() {
  return std::make_unique<TMediaMoviePlayer>();
}

void InitQuickTimeMedia(int /*slots*/) {
  // Movies need a window system; without one there is nothing to show them on.
  gQuickTimeReady = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  // ShutdownQuickTimeMedia frees these records, and its check of the same flag makes a second
  // shutdown do nothing.
  if (gQuickTimeReady) SaveDesktopGamma();
  SetMusicVolume(75);
}

bool QuickTimeReady() { return gQuickTimeReady; }

void ShutdownQuickTimeMedia() {
  if (!gQuickTimeReady) return;
  gQuickTimeReady = false;
  FreeGammaRecords();
}

void PlayFullScreenMovie(const std::string& path) {
  if (!gQuickTimeReady) return;
  std::unique_ptr<TMoviePlayer> player = gMovieHooks.makePlayer();
  // The file is opened before the fade and the window, so a movie that cannot be played leaves the
  // screen untouched.
  if (!player || !player->Open(path)) return;
  Trace("open");

  // When this returns false the fades are skipped, but the movie still plays.
  const bool gamma = SaveDesktopGamma();
  // The fade takes 21 steps from 100 down to 0 with a 20 ms pause before each, about 420 ms in
  // all.
  if (gamma)
    for (int p = 100; p >= 0; p -= 5) {
      Sleep(20);
      SetGamma(p);
    }
  // Any way out of here leaves the screen at full brightness.
  struct Brighten {
    bool active;
    ~Brighten() {
      if (active) SetGammaAll(100);
    }
  } brighten{gamma};

  // Work area and taskbar stay as they are: a full-screen window on top covers them here.
  TMovieWindow window;
  if (QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->geometry());
  window.showFullScreen();
  Trace("window");
  Sleep(100);
  // Brightness returns only once the black window is up, so the desktop does not flash between the
  // fade and the movie.
  if (gamma) SetGamma(100);

  player->Start(&window);
  window.setCursor(Qt::BlankCursor);
  Trace("start");
  // A movie of 10 seconds is given up after 12, so a player that never reports its end cannot
  // block start-up for good.
  const auto bound = player->Duration() + kMovieMargin;
  HoldThreadUntil([&] { return player->IsDone() || ButtonDown(); }, bound);
  window.unsetCursor();
  player->Stop();
  Trace("stop");
  // The screen goes dark before the window is hidden, so the desktop comes back through the fade
  // below and not in one jump.
  if (gamma) SetGamma(0);
  window.hide();

  if (gamma)
    for (int p = 0; p <= 100; p += 5) {
      Sleep(20);
      SetGamma(p);
    }
  // The fade has already ended at 100, so the guard has nothing left to restore.
  brighten.active = false;
}

void SetMusicVolume(int volume) {
  // The result is a multiple of 25 from 25 to 250: 60 becomes 60 / 25 * 25 = 50, 300 becomes 250,
  // and zero or less becomes 25.
  if (volume <= 24)
    volume = 25;
  else
    volume = std::min(250, volume / 25 * 25);
  gMusicMovieVolume = std::int16_t(volume);
}

std::vector<std::string> FindOpeningMovies(const std::string& folder) {
  const QStringList names = QDir(QString::fromStdString(folder))
                                .entryList({QStringLiteral("Quillvane*.mov")}, QDir::Files,
                                           QDir::Name | QDir::IgnoreCase);
  std::vector<std::string> movies;
  for (const QString& name : names) movies.push_back(name.toStdString());
  return movies;
}

TfrmSongs::TfrmSongs(TSettingsStore* settings, const std::string& folder, QObject* parent)
    : QObject(parent), MovieFolder(folder.empty() ? ProgramFolder() : folder) {
  setObjectName("frmSongs");
  InitQuickTimeMedia(5);
  gCurrentSongIndex = -1;
  bool playMovie = true;
  // Declared outside the block below because settings borrows its pointer and is still used after
  // that block.
  std::unique_ptr<TSettingsStore> peek;
  if (!settings) {
    // The settings are loaded later; a copy is read now, so a damaged file is still found and
    // reported by that load. What could be read of a damaged one counts.
    const std::string path = TSettingsStore::DefaultPath();
    const std::string copy = path + ".movie-peek";
    std::error_code ec;
    // If the copy fails, for instance because no settings file exists yet, peek stays null and the
    // movie plays by default.
    if (std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing,
                                   ec)) {
      peek = std::make_unique<TSettingsStore>(copy);
      peek->Load();
      std::filesystem::remove(copy, ec);
      // Removing a file that does not exist is no error here, so both names can be cleared without
      // checking.
      std::filesystem::remove(copy + ".damaged", ec);
    }
    settings = peek.get();
  }
  if (settings) {
    TSettingsKey key(*settings);
    bool value = true;
    // Only a value that is really read can turn the movie off; a missing key or entry keeps
    // playMovie true.
    if (key.Open("Software\\Quillvane\\Glimlets\\1.0", false) && key.ReadBool("21000", value))
      playMovie = value;
  }
  MovieList1 = FindOpeningMovies(MovieFolder);
  if (QuickTimeReady() && playMovie && !MovieList1.empty())
    PlayFullScreenMovie(MovieFolder + "/" + MovieList1.front());
}

TfrmSongs::~TfrmSongs() {
  StopPlaylist();
  ShutdownQuickTimeMedia();
}

void TfrmSongs::AddSong(const std::string& path) {
  // The two lists run in step, entry i of SongList1 being the title of entry i of FileList1, so
  // they must change together.
  FileList1.push_back(path);
  SongList1.push_back(SongTitleFromPath(path));
  RebuildMusicMenu();
}

void TfrmSongs::SetMusicVolumeStep(int step) {
  MusicVolume = std::int16_t(step);
  // Step 0 gives 25 and step 9 gives 250. Step -1 gives 0, which SetMusicVolume raises to 25,
  // while MusicVolume itself keeps the -1.
  SetMusicVolume(25 * step + 25);
  RebuildMusicMenu();
}

void TfrmSongs::StopPlaylist() {
  // A negative index is what IsPlaylistPlaying reads as not playing.
  gCurrentSongIndex = -1;
  RebuildMusicMenu();
}

std::string TfrmSongs::SongTitleFromPath(const std::string& path) {
  std::size_t start = path.find_last_of("/\\");
  start = start == std::string::npos ? 0 : start + 1;
  std::string name = path.substr(start);
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes, so "music/Blue.Tune.mid" gives "Blue.Tune"; a name whose only
  // dot comes first, such as ".mid", is kept whole.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}
