// SPDX-License-Identifier: MIT
// The services form: small services the game flow and the other windows share. One hidden
// instance, frmGameHelpers, lives for the whole run.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/GamehelpersServices.h"
#include "engine/Utilities.h"
#include "platform/resources/ResourceModule.h"
// The animation scheduler's types.
#include "app/Animation.h"
#include "engine/Cards.h"
#include "engine/Utilities.h"

// The hand slot the tutor highlights, -1 for none; set by the bidding and play flow.
extern std::int16_t gTutorCardSlot;

class QImage;

class TfrmGameHelpers : public QWidget {
 public:
  explicit TfrmGameHelpers(QWidget* parent = nullptr);

  // --- Tick timers, sound routing and game messages ---------------------------------------------
  enum : int {
    kFlowTimer = 0,   // the game flow's own pause
    kTutorTimer = 1,  // the tutor's advice refresh
    kTimerSlotCount = 2,
  };
  // Arms an unarmed slot at now + delay; true once, when the tick clock has reached it (and the
  // slot is disarmed again). The delay of later calls is ignored until the slot fires.
  bool TimerElapsed(int slot, int delay);
  void ResetTimer(int slot);
  void ResetTimers();
  // Holds the thread for n ticks while the table keeps painting; no game step or network poll
  // runs meanwhile.
  void WaitTicks(int n);
  // The pause before a computer player acts, by game speed.
  std::int16_t ThinkingDelay();
  // The location's WAVE first, else the program's, centred on the first free channel. Only with
  // sound effects on.
  void PlaySound(std::uint32_t wave);
  // The same on channel 0, only when it is quiet; the card sound stops channel 0 first.
  void PlaySoundOnChannel0(std::uint32_t wave);
  // The status box, when informational messages are on.
  void ShowGameMessage(const std::string& text);
  // Removes the tutor's highlight while a game runs.
  void ClearCardHighlight();
  // Hides the 13 hand slots.
  void ClearHandCards();
  // Seeds the random generator (once, when the main window is created).
  void SeedRandom();
  // Lets go of the cached card and keep-alive sounds; the next play looks them up again. Also
  // done by itself whenever the location's sound module is another than when they were cached.
  void ForgetCachedSounds();

  // --- Program services (GamehelpersServices.cpp) ------------------------------------------------
  // Static: they keep no state of the form, and the start-up calls some before it exists.
  static void ShowHelp(int topic);
  static bool GetFolder(std::uint32_t kind, std::string& path);
  // With a name: the path of that entry of the folder when it exists; never a path elsewhere.
  static bool GetFolderFile(std::uint32_t kind, const char* name, std::string& path);
  static bool FolderExists(const std::string& path, std::string& out);
  static void QuitAndSwitchTo(int row);
  static void SwitchToProgram(const std::string& file);
  // Caller owns the result; null when memory runs out.
  static std::unique_ptr<TPlayerSummary> BuildPlayerSummary();
  static void UpdateMenus();
  // Asks for a display size (0 x 0 only reads it); the arguments receive the size before the
  // call. The desktop's own mode is never changed: 800 x 600 is the borderless full-screen table.
  static bool SetDisplayResolution(int& width, int& height);
  static bool PeekHiddenPicture();
  static void RefreshPlugInList();
  static void PictureBounds(const QImage* picture, TRect& bounds);
  static void DebugTrace(const char* /*text*/) {}
  static void LoadSettings();
  static bool SaveSettings();
  // Set while the program closes to start a sibling program: no exit sound then.
  static std::uint8_t SwitchingProgram;
  // --- End of program services -------------------------------------------------------------------

  // --- Player info bubble ----------------------------------------------------------------------
  // The information bubble for a click at a point of the table: a computer player's thought in a
  // solo game with Telepathy on, a player's details and recent chat in a network game.
  void ShowPlayerInfo(int x, int y);
  // Shows text as a thought bubble pointing at (x, y) of the table while the primary mouse
  // button is held, keeping the table painted meanwhile.
  void ShowInfoBubble(const std::string& text, int x, int y);
  // --- End of player info bubble ---------------------------------------------------------------

  // Ticks of each slot, 0 = unarmed.
  std::array<std::uint64_t, kTimerSlotCount> Deadlines{};

 private:
  struct TCachedWave {
    bool loaded = false;
    std::vector<std::uint8_t> bytes;   // a copy: the location may be unloaded at any time
    TModuleHandle location = nullptr;  // the location module in force when it was cached
    std::string locationPath;
  };
  std::span<const std::uint8_t> CachedWave(TCachedWave& cache, std::uint32_t wave);
  // --- End of tick timers, sound routing and game messages --------------------------------------

  TCachedWave keepAliveWave_, cardWave_;

 public:
  // --- Animation scheduler and the table animations (GamehelpersAnimation.cpp) -----------------
  void StartAnimation(std::uint8_t kind);
  void AnimationStep();
  void StopAnimation();
  bool AnimationDone();
  bool IsAnimating() const;
  // A left-button press ends the previous-trick view or the game-over scene; true when it did.
  bool HandleTableClick(bool leftButtonPress);
  bool IsSeatBusy(int seat);
  void PuppetSpeak(int seat, int group, int mood);
  void StartPuppetGesture(int seat, int group, int mood);
  void SpeakAndWait(int seat, int group);
  void StartDeal(const THand& cards, bool withSound);
  void StartDealFaceDown();
  void StartNilAnimation(int count);
  void StartScoreAnimation(const std::int16_t oldScores[2], const std::int16_t newScores[2]);
  void StartGameOver(bool won);
  void StopGameOver();
  void ShowPreviousTrick(const TTrick& trick);

  std::int16_t AnimationFrame = 0;
  std::uint64_t NextStepTick = 0;
  THand DealCards = kEmptyHand;
  std::int16_t OldScores[2] = {0, 0}, NewScores[2] = {0, 0};
  std::int16_t VoiceChannel = -1;
  std::uint64_t VoiceEndTick = 0;  // a clip is never waited on beyond its length
  std::uint8_t TalkMood = 0;
  std::uint8_t GameOverTalker = 2;
  std::int16_t GameOverFirstBitmap = 0, GameOverLastBitmap = 0, GameOverDirection = 1;
  std::int16_t GesturePhrase = -1;
  std::int16_t GameOverGroup[5] = {0, 0, 0, 0, 0};
  std::uint8_t GameOverWon = 0;
  std::int16_t NilCardCount = 0, NilStackLeft = 0, NilStackRight = 0;
  TRect NilCardRect{0, 0, 0, 0};
  std::uint8_t NilPauseDone = 0;
  std::uint8_t AnimationKind = kAnimNone;
  std::uint8_t PreviousTrickShown = 0;

 private:
  void TalkStep(int seat);
  void GestureStep(int seat);
  void DealStep();
  void NilExchangeStep();
  void ScoreRollStep();
  void GameOverStep();
  void DrawGameOverPicture(int id);
  void ShowTrickCards(const TTrick& trick);
  bool StartVoice(int seat, int group);
  std::int16_t pendingChannel_ = -1;
  std::uint64_t pendingEnd_ = 0;

  // --- End of the animation scheduler ------------------------------------------------------------
};

extern TfrmGameHelpers* frmGameHelpers;

// The game-over picture, drawn last over the table while the game-over scene runs.
void DrawGameOverCover();

// The resource of a WAVE id: the location plug-in's sound module first, then the program's.
std::span<const std::uint8_t> FindWaveResource(std::uint32_t wave);
