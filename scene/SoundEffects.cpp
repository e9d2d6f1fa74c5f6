// SPDX-License-Identifier: MIT
// Five one-shot channels over the mixer.
#include "scene/SoundEffects.h"

#include <QApplication>
#include <QMessageBox>
#include <chrono>
#include <new>
#include <set>

#include "platform/resources/Windows1252.h"
#include "platform/waits/Waits.h"

// Turns WAVE bytes into sound on a fixed set of channels, each owning the buffer last loaded into
// it. A play call checks that a channel is quiet, parses the bytes into a new buffer there, sets
// the pan and starts it. Start-up has to come first, because without a mixer a load only empties
// its channel. Restart and release both drop the buffers before the mixer that made them.
std::unique_ptr<TSoundMixer> gDirectSound;
TSoundMixer* gPrimarySoundBuffer = nullptr;
std::array<std::unique_ptr<TSoundBuffer>, kSoundChannelCount> gSoundChannels;

namespace {

using namespace std::chrono_literals;

std::function<void(const std::string&)> gMessageHandler;
// Resources whose failure was already reported, by a hash of their bytes: a broken card sound
// would otherwise raise a box for every card.
std::set<std::uint64_t> gReported;

// An installed handler replaces the box and gets the text unconverted; only the box needs it
// turned from Windows-1252 to UTF-8.
void ShowSoundMessage(const std::string& text) {
  if (gMessageHandler) {
    gMessageHandler(text);
    return;
  }
  // A message box needs a QApplication. With a plain QCoreApplication, or none, the cast gives
  // null and the message is dropped.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Talmo's Ruvezo"),
                  QString::fromStdString(Windows1252ToUtf8(text)), QMessageBox::Ok);
  box.exec();
}

// Folds the bytes in order by xor and multiply, where unsigned overflow simply wraps, then mixes
// in the length.
std::uint64_t Fingerprint(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h ^ bytes.size();
}

void ReportOnce(std::span<const std::uint8_t> wave, const char* text) {
  // insert reports true only for a fingerprint not yet in the set, so repeats stay quiet.
  if (gReported.insert(Fingerprint(wave)).second) ShowSoundMessage(text);
}

bool ValidChannel(int channel) { return channel >= 0 && channel < kSoundChannelCount; }

void ReleaseSound(bool wait) {
  if (!gDirectSound) return;
  if (wait) {
    // At least one pause, then until every channel is quiet or 3 s have passed.
    HoldThreadFor(100ms);
    HoldThreadUntil([] { return !AnySoundChannelPlaying(); }, 2900ms, 100ms);
    HoldThreadFor(1000ms);
  }
  for (auto& channel : gSoundChannels) channel.reset();
  // This plain pointer aliases the mixer, so it is cleared before the owner frees it.
  gPrimarySoundBuffer = nullptr;
  gDirectSound.reset();
}

}  // namespace

void SetSoundMessageHandler(std::function<void(const std::string&)> handler) {
  gMessageHandler = std::move(handler);
}

void InitDirectSound(QWidget* /*mainWindow*/) {
  // A second call restarts sound at once, without the wait that ReleaseSound can make.
  for (auto& channel : gSoundChannels) channel.reset();
  gPrimarySoundBuffer = nullptr;
  gDirectSound.reset();

  const TSoundBackend backend = SoundBackendFromEnvironment();
  if (backend == TSoundBackend::Device) gDirectSound = TSoundMixer::Start(TSoundBackend::Device);
  if (!gDirectSound) {
    if (backend == TSoundBackend::Device)
      ShowSoundMessage(
          "DirectSoundCreate error.  Please make sure you have DirectX correctly installed.  Sound "
          "will be disabled.");
    gDirectSound = TSoundMixer::Start(TSoundBackend::Silent);
  }
  gPrimarySoundBuffer = gDirectSound.get();
}

void ReleaseDirectSound() { ReleaseSound(true); }

bool DirectSoundReady() { return gDirectSound != nullptr; }

void LoadDirectSound(int slot, std::span<const std::uint8_t> wave) {
  if (!ValidChannel(slot)) return;
  // Emptied before anything can fail, so after an error the slot is null and PlayDirectSoundBuffer
  // ignores it.
  gSoundChannels[slot].reset();
  if (!gDirectSound) return;

  TWaveClip clip;
  switch (ParseWave(wave, clip)) {
    case TWaveError::Unreadable:
      ReportOnce(wave, "LoadDirectSound mmioOpen error");
      return;
    case TWaveError::NotPcm:
      ReportOnce(wave, "LoadDirectSound mmioRead error");
      return;
    case TWaveError::None:
      break;
  }
  // Running out of memory closes the whole mixer, not just this slot. Later loads and plays then
  // do nothing until InitDirectSound runs again.
  try {
    gSoundChannels[slot] = gDirectSound->CreateBuffer(std::move(clip));
  } catch (const std::bad_alloc&) {
    ShowSoundMessage(
        "LoadDirectSound CreateSoundBuffer error.  Please make sure you have DirectX correctly "
        "installed.  Sound will be disabled.");
    // Nothing can be playing worth waiting for after a fatal error.
    ReleaseSound(false);
  }
}

void PlayDirectSoundBuffer(TSoundBuffer* buffer, int pan) {
  if (!gDirectSound || !buffer) return;
  switch (pan) {
    case kPanLeft:
      buffer->SetPan(-10000);
      break;
    case kPanRight:
      buffer->SetPan(10000);
      break;
    case kPanCentre:
      buffer->SetPan(0);
      break;
    default:
      break;
  }
  buffer->Play();
}

// Takes the lowest quiet channel: with 0 and 1 playing it returns 2. The result names the channel
// chosen, not a successful start; without a mixer every channel counts as quiet, so it is 0.
int PlayWaveOnFreeChannel(std::span<const std::uint8_t> wave, int pan) {
  for (int channel = 0; channel < kSoundChannelCount; ++channel) {
    if (SoundChannelIsPlaying(channel)) continue;
    LoadDirectSound(channel, wave);
    PlayDirectSoundBuffer(gSoundChannels[channel].get(), pan);
    return channel;
  }
  return -1;
}

void PlayWaveOnChannel(int channel, std::span<const std::uint8_t> wave, int pan) {
  if (!ValidChannel(channel) || SoundChannelIsPlaying(channel)) return;
  LoadDirectSound(channel, wave);
  PlayDirectSoundBuffer(gSoundChannels[channel].get(), pan);
}

bool SoundBufferIsPlaying(const TSoundBuffer* buffer) { return buffer && buffer->IsPlaying(); }

bool SoundChannelIsPlaying(int channel) {
  // The range test must come before the array is indexed.
  return gDirectSound && ValidChannel(channel) &&
         SoundBufferIsPlaying(gSoundChannels[channel].get());
}

bool SoundChannelIsFree(int channel) { return !SoundChannelIsPlaying(channel); }

bool AnySoundChannelPlaying() {
  for (int channel = 0; channel < kSoundChannelCount; ++channel)
    if (SoundChannelIsPlaying(channel)) return true;
  return false;
}

std::uint64_t SoundChannelTimeLeft(int channel) {
  // A playing channel has a buffer, so passing this test also makes the dereference below valid.
  if (!SoundChannelIsPlaying(channel)) return 0;
  return gSoundChannels[channel]->RemainingMs();
}

void StopSoundChannel(int channel) {
  if (!gDirectSound || !ValidChannel(channel) || !gSoundChannels[channel]) return;
  gSoundChannels[channel]->Stop();
}

void StopAllSounds() {
  for (int channel = 0; channel < kSoundChannelCount; ++channel) StopSoundChannel(channel);
}

void StopAllSoundChannels() { StopAllSounds(); }
