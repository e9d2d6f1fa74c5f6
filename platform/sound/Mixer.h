// SPDX-License-Identifier: MIT
// The sound mixer: one-shot buffers with pan, summed into a stereo 16-bit stream on a thread of
// its own, so a wait that holds the user-interface thread never stalls it. Output goes to the
// sound device through Qt Multimedia, or to a silent sink that keeps the same timing.
// Callers: the sound-effect player (scene), tests and the benchmark.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/Wave.h"

class TSoundMixCore;

// One loaded clip. Plays once from the start at a time; destroying it stops it.
class TSoundBuffer {
 public:
  ~TSoundBuffer();
  TSoundBuffer(const TSoundBuffer&) = delete;
  TSoundBuffer& operator=(const TSoundBuffer&) = delete;

  // Hundredths of a decibel by which the far side is lowered: -10000 full left (the right side
  // silent), +10000 full right, 0 centre with both sides at full level.
  void SetPan(int pan);
  int Pan() const;
  void Play();  // rewinds, then plays once
  void Stop();  // keeps the position; Play starts over anyway
  bool IsPlaying() const;
  // Milliseconds still to play (0 when stopped).
  std::uint64_t RemainingMs() const;
  const TWaveClip& Clip() const { return clip_; }

 private:
  friend class TSoundMixCore;
  TSoundBuffer(std::shared_ptr<TSoundMixCore> core, TWaveClip clip);

  std::shared_ptr<TSoundMixCore> core_;
  const TWaveClip clip_;
  // Guarded by the core's lock.
  std::uint64_t position_ = 0;  // in source frames, 32.32 fixed point
  std::uint64_t step_ = 0;
  std::int32_t gainLeft_ = 0x10000, gainRight_ = 0x10000;  // 16.16
  int pan_ = 0;
  bool playing_ = false;
};

// The sum of every playing buffer at one output rate. Render may run on any thread.
class TSoundMixCore : public std::enable_shared_from_this<TSoundMixCore> {
 public:
  static std::shared_ptr<TSoundMixCore> Create(std::uint32_t outputRate);

  std::unique_ptr<TSoundBuffer> CreateBuffer(TWaveClip clip);
  // Writes frames stereo frames (left, right) and advances every playing buffer.
  void Render(std::int16_t* stereo, std::size_t frames);
  std::uint32_t OutputRate() const { return rate_; }
  bool AnyPlaying() const;
  // Called, outside the core's lock, whenever a buffer starts: an output that sleeps while
  // nothing plays wakes on it.
  void SetWakeup(std::function<void()> wakeup);

 private:
  friend class TSoundBuffer;
  explicit TSoundMixCore(std::uint32_t rate) : rate_(rate) {}
  void Start(TSoundBuffer* buffer);
  void Remove(TSoundBuffer* buffer);

  const std::uint32_t rate_;
  mutable std::mutex lock_;
  std::vector<TSoundBuffer*> active_;
  std::vector<std::int32_t> sum_;
  std::function<void()> wakeup_;
};

enum class TSoundBackend { Device, Silent };

// The backend from RUVEZO_SOUND: "silent" chooses the silent sink, anything else the device.
TSoundBackend SoundBackendFromEnvironment();

class TSoundMixer {
 public:
  // Starts the backend asked for. The device backend fails (null, *error filled) when no output
  // device opens; the silent backend always starts.
  static std::unique_ptr<TSoundMixer> Start(TSoundBackend backend, std::string* error = nullptr);
  virtual ~TSoundMixer() = default;

  virtual TSoundBackend Backend() const = 0;
  std::unique_ptr<TSoundBuffer> CreateBuffer(TWaveClip clip) {
    return core_->CreateBuffer(std::move(clip));
  }
  std::uint32_t OutputRate() const { return core_->OutputRate(); }
  bool AnyPlaying() const { return core_->AnyPlaying(); }

  // Silent backend only: keeps a copy of everything mixed from now on (tests listen to it).
  virtual void SetCapture(bool on) = 0;
  virtual std::vector<std::int16_t> TakeCapture() = 0;

 protected:
  explicit TSoundMixer(std::shared_ptr<TSoundMixCore> core) : core_(std::move(core)) {}
  std::shared_ptr<TSoundMixCore> core_;
};
