// SPDX-License-Identifier: MIT
// The services form: tick timers, sound routing and game messages.
#include "app/Gamehelpers.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "app/Main.h"
#include "app/Settings.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "platform/waits/Waits.h"
#include "scene/Location.h"
#include "scene/SoundEffects.h"

// Gives the game flow its tick timers, short waits, sounds and table messages. Timers are polled:
// the first call on a slot arms a deadline and later calls report whether it has passed. Sounds
// are looked up in the current location's module first, then in the program's own, and two of them
// are kept in caches tied to that location. The location form may be absent, in which case
// messages and card drawing are skipped.
std::int16_t gTutorCardSlot = -1;
TfrmGameHelpers* frmGameHelpers = nullptr;

namespace {

TModuleHandle LocationWaveModule() { return frmLocation ? frmLocation->WaveModule : nullptr; }

// Compares the path as well as the handle, so an equal handle with another path counts as a
// change; no location before and none now counts as the same.
bool SameLocation(TModuleHandle module, const std::string& path) {
  const TModuleHandle now = LocationWaveModule();
  return now == module && (!now || now->Path() == path);
}

}  // namespace

// A location can override a wave by its number; the result is empty when neither module has it.
std::span<const std::uint8_t> FindWaveResource(std::uint32_t wave) {
  if (const TModuleHandle location = LocationWaveModule()) {
    const auto bytes = location->Wave(wave);
    if (!bytes.empty()) return bytes;
  }
  if (gResourceModule) return gResourceModule->Wave(wave);
  return {};
}

TfrmGameHelpers::TfrmGameHelpers(QWidget* parent) : QWidget(parent) {}

// --- Tick timers, sound routing and game messages
// -------------------------------------------------

bool TfrmGameHelpers::TimerElapsed(int slot, int delay) {
  if (slot < 0 || slot >= kTimerSlotCount) return true;  // no slot to wait on: never hang a step
  const std::uint64_t now = TickCount60();
  // Zero marks an idle slot. A delay of 30 first asked at tick 1000 sets 1030; calls answer false
  // up to 1029, whatever delay they pass, then true once, and the next call arms afresh.
  if (Deadlines[slot] == 0) {
    Deadlines[slot] = now + std::uint64_t(std::max(delay, 0));
    // The step waiting on its own delay runs as its deadline passes, not up to a tick later:
    // every copy at a network table ends a shared wait at the same moment.
    if (slot == 0 && QCoreApplication::instance())
      QTimer::singleShot(int(MillisecondsUntilTick(Deadlines[slot])), qApp, [] {
        // Tested when the shot fires, since the main window may be gone by then. Resetting the
        // slot does not cancel the shot.
        if (frmmain) frmmain->StepNow();
      });
  }
  if (now < Deadlines[slot]) return false;
  // Back to idle, so the next wait on this slot starts its own deadline.
  Deadlines[slot] = 0;
  return true;
}

void TfrmGameHelpers::ResetTimer(int slot) {
  if (slot >= 0 && slot < kTimerSlotCount) Deadlines[slot] = 0;
}

void TfrmGameHelpers::ResetTimers() { Deadlines.fill(0); }

// Blocks the calling thread, unlike TimerElapsed. For 30 ticks the time bound is 500 + 100 = 600
// ms.
void TfrmGameHelpers::WaitTicks(int n) {
  if (n <= 0) return;
  const std::uint64_t until = TickCount60() + std::uint64_t(n);
  // The bound holds even if the tick clock stands still (a test's clock).
  HoldThreadUntil([until] { return TickCount60() >= until; },
                  std::chrono::milliseconds(std::int64_t(n) * 1000 / 60 + 100),
                  std::chrono::milliseconds(5));
}

std::int16_t TfrmGameHelpers::ThinkingDelay() {
  static constexpr int kSpread[5] = {0, 9, 12, 14, 16};
  const int speed = std::clamp<int>(gGameSpeed, 0, 4);
  if (speed == 0) return 4;
  // At speed 2 a draw of 5 gives 5 * 2 + 6 = 16 ticks; speed 0 skips the draw and takes a fixed 4.
  return std::int16_t(RandomRange(0, kSpread[speed]) * speed + 6);
}

// The returned span points into the cache and is valid until that cache is replaced or forgotten.
std::span<const std::uint8_t> TfrmGameHelpers::CachedWave(TCachedWave& cache, std::uint32_t wave) {
  // Also drops a wave that came from the program's module, because the new location may bring its
  // own.
  if (cache.loaded && !SameLocation(cache.location, cache.locationPath)) cache = TCachedWave{};
  if (!cache.loaded) {
    const auto bytes = FindWaveResource(wave);
    if (bytes.empty()) return {};  // looked up again next time
    cache.bytes.assign(bytes.begin(), bytes.end());
    cache.location = LocationWaveModule();
    cache.locationPath = cache.location ? cache.location->Path() : std::string();
    cache.loaded = true;
  }
  return cache.bytes;
}

// Invalidates spans that CachedWave returned earlier.
void TfrmGameHelpers::ForgetCachedSounds() {
  keepAliveWave_ = TCachedWave{};
  cardWave_ = TCachedWave{};
}

void TfrmGameHelpers::PlaySound(std::uint32_t wave) {
  if (!gSoundEffects) return;
  const auto bytes =
      wave == kWaveKeepAlive ? CachedWave(keepAliveWave_, wave) : FindWaveResource(wave);
  if (bytes.empty()) return;
  PlayWaveOnFreeChannel(bytes, kPanCentre);
}

void TfrmGameHelpers::PlaySoundOnChannel0(std::uint32_t wave) {
  if (!gSoundEffects) return;
  std::span<const std::uint8_t> bytes;
  if (wave == kWaveCard) {
    // Stopped before CachedWave runs, as that call can replace the buffer last handed to this
    // channel.
    StopSoundChannel(0);
    bytes = CachedWave(cardWave_, wave);
  } else {
    bytes = FindWaveResource(wave);
  }
  if (bytes.empty()) return;
  PlayWaveOnChannel(0, bytes, kPanCentre);
}

void TfrmGameHelpers::ShowGameMessage(const std::string& text) {
  if (gShowMessages && frmLocation) frmLocation->ShowStatusText(text.c_str());
}

void TfrmGameHelpers::ClearCardHighlight() {
  // In phase 0 the slot number is kept, not cleared; -1 means no card is highlighted.
  if (gGamePhase == 0 || gTutorCardSlot == -1) return;
  if (frmLocation) frmLocation->UnhighlightHandCard(gTutorCardSlot);
  gTutorCardSlot = -1;
}

void TfrmGameHelpers::ClearHandCards() {
  if (!frmLocation) return;
  for (int slot = 0; slot < 13; ++slot) frmLocation->HideHandCard(slot);
}

// The leading :: reaches the engine's function; without it this method would call itself without
// end.
void TfrmGameHelpers::SeedRandom() { ::SeedRandom(); }
