// SPDX-License-Identifier: MIT
// The sound-effect player: five one-shot channels with pan over the mixer. It knows nothing of
// the sound preference; the services form's routing tests that and finds the resources.
// Callers: start-up and shut-down, the routing, puppet voices, the lobby.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/sound/Mixer.h"

class QWidget;

constexpr int kSoundChannelCount = 5;

// Pan codes; any other value leaves a buffer's pan as it was (a new buffer starts centred).
enum : int {
  kPanLeft = 1,    // full left
  kPanRight = 2,   // full right
  kPanCentre = 3,  // centre
};

// The program's own WAVE resources (a location may replace any of them with its own).
enum : std::uint32_t {
  kWaveDeal = 9128,             // the deal starts
  kWaveCard = 9129,             // a card laid down or moved
  kWaveIllegalCard = 9131,      // a card that may not be played
  kWaveGoodbye = 9133,          // the program closes
  kWaveScoreDown = 9134,        // a step of the score roll down
  kWaveScoreUp = 9135,          // a step of the score roll up
  kWaveBubble = 9136,           // a bubble opens
  kWavePicturePasted = 9140,    // a custom picture is pasted
  kWavePictureReceived = 9141,  // a picture arrived or was applied
  kWaveGameWon = 9500,          // game-over scene, won
  kWaveGameLost = 9501,         // game-over scene, lost
  kWaveUnused9502 = 9502,       // present, never played
  kWaveKeepAlive = 9666,        // near-silent clip that keeps the output awake
  kWaveUnused10002 = 10002,     // present, never played
  kWaveLobbyArrival = 31765,    // someone entered the room (and log-on complete)
  kWaveLobbyDeparture = 31766,  // someone left
  kWaveLobbyChat = 31767,       // chat or notice
  kWaveLobbyAlert = 31768,      // alert
  kWaveLobbyPage = 31769,       // page
  kWaveLobbyPrivate = 31770,    // private message
};

// Null while sound is off: never started, failed, or shut down.
extern std::unique_ptr<TSoundMixer> gDirectSound;
// The mixer's output stream; it belongs to the mixer, so it is cleared when the mixer goes.
extern TSoundMixer* gPrimarySoundBuffer;
// Each channel holds the buffer of the last sound played on it; null when empty.
extern std::array<std::unique_ptr<TSoundBuffer>, kSoundChannelCount> gSoundChannels;

// Starts the mixer. RUVEZO_SOUND=silent picks the silent backend; otherwise the device, and when
// none opens a message says so once and the silent backend keeps the game's timing.
void InitDirectSound(QWidget* mainWindow);
// Shuts down: waits up to 3 s for the channels, then one more second, so the exit sound is heard.
void ReleaseDirectSound();
bool DirectSoundReady();

// Replaces the channel's buffer with one holding the WAVE image (copied). A damaged or foreign
// image leaves the channel empty; its message is shown once per resource per run.
void LoadDirectSound(int slot, std::span<const std::uint8_t> wave);
void PlayDirectSoundBuffer(TSoundBuffer* buffer, int pan);
// The channel used, or -1 when all five are playing.
int PlayWaveOnFreeChannel(std::span<const std::uint8_t> wave, int pan);
// Plays only when the channel is in 0-4 and not playing; a playing channel is not interrupted.
void PlayWaveOnChannel(int channel, std::span<const std::uint8_t> wave, int pan);

bool SoundChannelIsPlaying(int channel);
bool SoundChannelIsFree(int channel);  // true also for a number outside 0-4
bool AnySoundChannelPlaying();
bool SoundBufferIsPlaying(const TSoundBuffer* buffer);
// Milliseconds the channel still plays; callers bound their waits by it plus a margin.
std::uint64_t SoundChannelTimeLeft(int channel);

void StopSoundChannel(int channel);  // keeps its buffer; numbers outside 0-4 are ignored
void StopAllSounds();
void StopAllSoundChannels();

// Where the player's error messages go (default: a warning box with an OK button). Tests record.
void SetSoundMessageHandler(std::function<void(const std::string&)> handler);
