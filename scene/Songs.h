// SPDX-License-Identifier: MIT
// The opening movie and the music settings holder. At start-up the hidden form frmSongs plays
// the first "Quillvane*.mov" of the program's folder full screen between two gamma fades, unless
// the setting turns it off. The same form keeps the playlist and the music volume that the
// settings load and save; no music is ever played.
#pragma once

#include <QObject>
#include <QSize>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Hook.h"

class QWidget;
class TSettingsStore;

// Plays one movie into a surface; the real one over Qt Multimedia, fakes in tests.
class TMoviePlayer {
 public:
  virtual ~TMoviePlayer() = default;
  // Loads the file far enough to know its size and duration; false when it is not a movie.
  virtual bool Open(const std::string& path) = 0;
  virtual QSize Size() const = 0;
  virtual std::chrono::milliseconds Duration() const = 0;
  // Frames are painted centred on the surface at their own size.
  virtual void Start(QWidget* surface) = 0;
  // Ended, or stopped by an error.
  virtual bool IsDone() const = 0;
  virtual void Stop() = 0;
};

std::unique_ptr<TMoviePlayer> MakeMediaMoviePlayer();

// The movie's player, the mouse and the clock; stand-alone and in the program these are the
// real ones, and tests swap in their own.
struct TMovieHooks {
  THook<std::unique_ptr<TMoviePlayer>()> makePlayer;
  THook<bool()> mouseButtonDown;
  THook<void(int ms)> sleep;
  // Each step of the sequence, for tests ("gamma 35", "window", "start", ...).
  THook<void(const std::string&)> trace;
};
extern TMovieHooks gMovieHooks;
TMovieHooks StandaloneMovieHooks();
// The real ones, for the program's table.
bool MovieMouseButtonDown();
void MovieSleep(int ms);

// How long the movie may run past its own duration before the wait gives up.
inline constexpr std::chrono::milliseconds kMovieMargin{2000};

// The media layer: ready once started; records the desktop's gamma ramp.
void InitQuickTimeMedia(int slots);
bool QuickTimeReady();
void ShutdownQuickTimeMedia();
// The whole opening sequence; silent on every failure.
void PlayFullScreenMovie(const std::string& path);

// QuickTime volume 25-250 in steps of 25.
extern std::int16_t gMusicMovieVolume;
void SetMusicVolume(int volume);

class TfrmSongs : public QObject {
  Q_OBJECT
 public:
  // Reads "21000" (play the movie) from settings, or without them from a copy of the settings
  // file; folder is where the movie is looked for (the program's folder when empty).
  explicit TfrmSongs(TSettingsStore* settings = nullptr, const std::string& folder = {},
                     QObject* parent = nullptr);
  ~TfrmSongs() override;

  void AddSong(const std::string& path);
  void SetMusicVolumeStep(int step);
  void LoadDefaultSongs() {}
  bool IsPlaylistPlaying() const { return gCurrentSongIndex >= 0; }
  void StopPlaylist();
  void RebuildMusicMenu() {}
  static std::string SongTitleFromPath(const std::string& path);

  std::vector<std::string> FileList1;   // song paths
  std::vector<std::string> SongList1;   // their titles
  std::vector<std::string> MovieList1;  // "Quillvane*.mov" of the folder, in name order
  std::string MovieFolder;
  std::int16_t gCurrentSongIndex = -1;
  std::int16_t MusicVolume = -1;  // step 0-9, -1 none
};

extern TfrmSongs* frmSongs;

// The files of folder whose names match "Quillvane*.mov" without regard to case, sorted.
std::vector<std::string> FindOpeningMovies(const std::string& folder);
