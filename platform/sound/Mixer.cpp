// SPDX-License-Identifier: MIT
// Mixing core, buffers and the silent backend.
#include "platform/sound/Mixer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/sound/DeviceOutput.h"

namespace {

// Panning is in hundredths of a decibel, and 2000 of them make a factor of ten in amplitude: a
// level of 600 gives 10^-0.3, about 0.501, stored as 32846 in 16.16 fixed point.
std::int32_t FarSideGain(int pan) {
  const int level = std::min(std::abs(pan), 10000);
  // The formula would still give 1 here after rounding, so full pan is cut to an exact zero.
  if (level >= 10000) return 0;
  return std::int32_t(std::lround(std::pow(10.0, -level / 2000.0) * 65536.0));
}

}  // namespace

// --- Buffers -------------------------------------------------------------------------------------

TSoundBuffer::TSoundBuffer(std::shared_ptr<TSoundMixCore> core, TWaveClip clip)
    : core_(std::move(core)), clip_(std::move(clip)) {
  // Source frames per output frame in 32.32: a 22050 Hz clip on a 44100 Hz output steps by
  // 0x80000000, half a frame. Create keeps the output rate at 1 or more, so the division has no
  // zero to meet.
  if (clip_.rate) step_ = (std::uint64_t(clip_.rate) << 32) / core_->OutputRate();
}

// The core lists playing buffers by raw pointer. Remove takes the core's lock, so it waits for a
// running Render and leaves no pointer behind.
TSoundBuffer::~TSoundBuffer() { core_->Remove(this); }

void TSoundBuffer::SetPan(int pan) {
  pan = std::clamp(pan, -10000, 10000);
  std::lock_guard hold(core_->lock_);
  pan_ = pan;
  // Only the side away from the pan is lowered. Both gains change under the lock, so one Render
  // uses a matching pair.
  gainLeft_ = pan > 0 ? FarSideGain(pan) : 0x10000;
  gainRight_ = pan < 0 ? FarSideGain(pan) : 0x10000;
}

int TSoundBuffer::Pan() const {
  std::lock_guard hold(core_->lock_);
  return pan_;
}

void TSoundBuffer::Play() { core_->Start(this); }

void TSoundBuffer::Stop() { core_->Remove(this); }

bool TSoundBuffer::IsPlaying() const {
  std::lock_guard hold(core_->lock_);
  return playing_;
}

std::uint64_t TSoundBuffer::RemainingMs() const {
  std::lock_guard hold(core_->lock_);
  if (!playing_ || !clip_.rate) return 0;
  const std::uint64_t done = position_ >> 32;
  const std::uint64_t left = clip_.Frames() > done ? clip_.Frames() - done : 0;
  // Rounds up, so one frame left at 48000 Hz still reports 1 ms and not 0.
  return (left * 1000 + clip_.rate - 1) / clip_.rate;
}

// --- Core ----------------------------------------------------------------------------------------

std::shared_ptr<TSoundMixCore> TSoundMixCore::Create(std::uint32_t outputRate) {
  // A rate of 0 becomes 1 because each buffer divides by it to get its step.
  return std::shared_ptr<TSoundMixCore>(new TSoundMixCore(std::max<std::uint32_t>(outputRate, 1)));
}

std::unique_ptr<TSoundBuffer> TSoundMixCore::CreateBuffer(TWaveClip clip) {
  // The buffer takes its own share of the core, so it can still lock the core and leave its list
  // after the mixer has gone.
  return std::unique_ptr<TSoundBuffer>(new TSoundBuffer(shared_from_this(), std::move(clip)));
}

void TSoundMixCore::Start(TSoundBuffer* buffer) {
  // The callback is copied under the lock and called after it is released. The silent mixer's
  // callback takes stateLock_, and its thread holds stateLock_ while AnyPlaying takes this lock;
  // calling it in here could deadlock the two.
  std::function<void()> wakeup;
  {
    std::lock_guard hold(lock_);
    buffer->position_ = 0;
    buffer->playing_ = buffer->clip_.Frames() > 0;
    // Restarting a buffer that is still listed only rewinds it. A second entry would mix and
    // advance it twice per block. A clip without frames is never listed.
    const bool listed = std::find(active_.begin(), active_.end(), buffer) != active_.end();
    if (buffer->playing_ && !listed) active_.push_back(buffer);
    if (buffer->playing_) wakeup = wakeup_;
  }
  if (wakeup) wakeup();
}

void TSoundMixCore::SetWakeup(std::function<void()> wakeup) {
  std::lock_guard hold(lock_);
  wakeup_ = std::move(wakeup);
}

void TSoundMixCore::Remove(TSoundBuffer* buffer) {
  std::lock_guard hold(lock_);
  buffer->playing_ = false;
  std::erase(active_, buffer);
}

bool TSoundMixCore::AnyPlaying() const {
  std::lock_guard hold(lock_);
  return !active_.empty();
}

// The lock is held for the whole mix, so no buffer can be destroyed, rewound or panned halfway
// through a block.
void TSoundMixCore::Render(std::int16_t* stereo, std::size_t frames) {
  std::lock_guard hold(lock_);
  if (active_.empty()) {
    std::memset(stereo, 0, frames * 2 * sizeof(std::int16_t));
    return;
  }
  // Sums are 32-bit so that loud buffers can add up past the 16-bit range and be clamped once at
  // the end: 30000 + 10000 comes out as 32767.
  sum_.assign(frames * 2, 0);
  for (TSoundBuffer* b : active_) {
    const std::int16_t* s = b->clip_.samples.data();
    const std::uint64_t length = b->clip_.Frames();
    const bool mono = b->clip_.channels == 1;
    const std::int32_t gl = b->gainLeft_, gr = b->gainRight_;
    std::uint64_t pos = b->position_;
    std::size_t i = 0;
    for (; i < frames; ++i) {
      const std::uint64_t at = pos >> 32;
      if (at >= length) break;
      // The upper 16 bits of the fraction weigh the two neighbouring frames: samples 100 and 300
      // at 0x8000 give 200.
      const std::int32_t frac = std::int32_t((pos >> 16) & 0xFFFF);
      // The last frame has no successor, so it is blended with itself instead of reading past the
      // clip.
      const std::uint64_t next = at + 1 < length ? at + 1 : at;
      std::int32_t left, right;
      if (mono) {
        left = right = s[at] + (((s[next] - s[at]) * frac) >> 16);
      } else {
        left = s[2 * at] + (((s[2 * next] - s[2 * at]) * frac) >> 16);
        right = s[2 * at + 1] + (((s[2 * next + 1] - s[2 * at + 1]) * frac) >> 16);
      }
      sum_[2 * i] += (left * gl) >> 16;
      sum_[2 * i + 1] += (right * gr) >> 16;
      pos += b->step_;
    }
    b->position_ = pos;
    // A clip that ends exactly with this block stops now and not one block later. Output after its
    // end simply gets nothing added.
    if ((pos >> 32) >= length) b->playing_ = false;
  }
  // Finished buffers leave the list only after the loop, since erasing inside it would upset the
  // iteration.
  std::erase_if(active_, [](TSoundBuffer* b) { return !b->playing_; });
  for (std::size_t i = 0; i < frames * 2; ++i)
    stereo[i] = std::int16_t(std::clamp(sum_[i], -32768, 32767));
}

// --- Backends ------------------------------------------------------------------------------------

TSoundBackend SoundBackendFromEnvironment() {
  const char* value = std::getenv("RUVEZO_SOUND");
  return value && std::strcmp(value, "silent") == 0 ? TSoundBackend::Silent : TSoundBackend::Device;
}

namespace {

// Consumes the mix at the pace of the wall clock, so buffers play exactly as long as they would
// be heard.
class TSilentMixer final : public TSoundMixer {
 public:
  static constexpr std::uint32_t kRate = 48000;

  TSilentMixer() : TSoundMixer(TSoundMixCore::Create(kRate)) {
    // Setting the flag under stateLock_ keeps a start from slipping in between the sleeper's check
    // and its wait. The callback is in place before the thread runs.
    core_->SetWakeup([this] {
      {
        std::lock_guard hold(stateLock_);
        started_ = true;
      }
      wake_.notify_all();
    });
    thread_ = std::thread([this] { Run(); });
  }
  ~TSilentMixer() override {
    core_->SetWakeup(nullptr);  // buffers may outlive the mixer
    {
      std::lock_guard hold(stateLock_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  TSoundBackend Backend() const override { return TSoundBackend::Silent; }
  void SetCapture(bool on) override {
    {
      std::lock_guard hold(stateLock_);
      capturing_ = on;
      // Switching off drops whatever was not yet taken, so TakeCapture has to come first.
      if (!on) capture_.clear();
    }
    // The thread may be asleep without a time limit; capturing has to wake it because silence is
    // recorded too.
    wake_.notify_all();
  }
  std::vector<std::int16_t> TakeCapture() override {
    std::lock_guard hold(stateLock_);
    return std::exchange(capture_, {});
  }

 private:
  void Run() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::uint64_t rendered = 0;
    std::vector<std::int16_t> chunk;
    std::unique_lock hold(stateLock_);
    while (!stop_) {
      // While nothing plays and nobody listens, sleep until a buffer starts; the silence slept
      // through is skipped, so a sound started then begins on the next tick as it did before.
      started_ = false;
      // The flag is cleared before this question, and Start lists the buffer before calling the
      // wakeup. A start at this moment is therefore either seen here or sets the flag once the
      // wait releases the lock.
      if (!capturing_ && !core_->AnyPlaying()) {
        wake_.wait(hold, [this] { return stop_ || started_ || capturing_; });
        if (stop_) break;
        // Without this jump, a sleep of 5 seconds would leave 240000 frames owed, and the new
        // sound would race through them at once.
        rendered = Due(start);
      }
      wake_.wait_for(hold, std::chrono::milliseconds(2));
      if (stop_) break;
      // The amount owed is counted from the start time, not added up per tick, so late wake-ups
      // are caught up and no drift builds up. A tick of 2 ms is 96 frames.
      const std::uint64_t due = Due(start);
      if (due <= rendered) continue;
      const std::size_t frames = std::size_t(due - rendered);
      rendered = due;
      chunk.resize(frames * 2);
      const bool capturing = capturing_;
      // Mixing runs without stateLock_, so capture calls and wakeups need not wait for it.
      hold.unlock();
      core_->Render(chunk.data(), frames);
      hold.lock();
      // Capture must have been on both before and after the mix: a block begun before it was
      // switched on is left out, as is one finished after it was switched off.
      if (capturing && capturing_) capture_.insert(capture_.end(), chunk.begin(), chunk.end());
    }
  }

  static std::uint64_t Due(std::chrono::steady_clock::time_point start) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    return std::uint64_t(elapsed) * kRate / 1000000;
  }

  // Guards the three flags and capture_. Where both locks are held, this one is taken before the
  // core's.
  std::mutex stateLock_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool started_ = false;
  bool capturing_ = false;
  std::vector<std::int16_t> capture_;
  std::thread thread_;
};

class TDeviceMixer final : public TSoundMixer {
 public:
  TDeviceMixer(std::shared_ptr<TSoundMixCore> core, std::unique_ptr<TDeviceOutput> output)
      : TSoundMixer(std::move(core)), output_(std::move(output)) {}
  TSoundBackend Backend() const override { return TSoundBackend::Device; }
  void SetCapture(bool) override {}
  std::vector<std::int16_t> TakeCapture() override { return {}; }

 private:
  // Destroyed before the base class lets go of its share of the core.
  std::unique_ptr<TDeviceOutput> output_;
};

}  // namespace

std::unique_ptr<TSoundMixer> TSoundMixer::Start(TSoundBackend backend, std::string* error) {
  if (backend == TSoundBackend::Silent) return std::make_unique<TSilentMixer>();
  // The rate is known only while the device is being opened, so the callback makes the core then
  // and leaves a second share here for the mixer.
  std::shared_ptr<TSoundMixCore> core;
  auto output = TDeviceOutput::Open(
      [&core](std::uint32_t rate) {
        core = TSoundMixCore::Create(rate);
        return core;
      },
      error);
  if (!output) return nullptr;
  return std::make_unique<TDeviceMixer>(std::move(core), std::move(output));
}
