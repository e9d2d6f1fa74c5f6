// SPDX-License-Identifier: MIT
// The puppets of seats 2, 3 and 4: loading player plug-ins and CE puppet folders into the seat
// records, drawing them layer by layer into the table scene, animating blinks, glances, mouths,
// expressions and poses, and their voices, phrases, bubbles and chat history.
// One hidden instance, frmPlayers, lives for the whole run. What it needs from the scene comes
// through gPuppetSceneHooks, what it needs from the application through gPuppetHooks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine/Cards.h"
#include "engine/Hook.h"
#include "engine/Utilities.h"
#include "platform/resources/Picture.h"
#include "platform/resources/ResourceModule.h"

// Resource ids of a player plug-in; per-seat ids add the seat's offset (0, 2, 4).
enum TPuppetId : std::uint32_t {
  kPupBody = 5000,              // bitmap image, +1 mask; string: placement
  kPupExpression = 5100,        // sheet of expressions 1 and 2, +1 mask; string: placement
  kPupLookEyes = 5200,          // +1 mask; string: placement
  kPupBlinkEyes = 5210,         // +1 mask; string: placement (empty: the look eyes')
  kPupPose1 = 5300,             // +1 mask; string: placement of both poses
  kPupPose2 = 5310,             // +1 mask
  kPupMouth = 5400,             // sheet of mouth positions 1 and 2, +1 mask; string: placement
  kPupIcon = 6000,              // bitmap, the same for every seat
  kPupExpressionFrame0 = 6100,  // source rectangles in the expression sheet
  kPupExpressionFrame1 = 6105,
  kPupExpressionFrame2 = 6110,
  kPupMouthFrame1 = 6400,  // source rectangles in the mouth sheet
  kPupMouthFrame2 = 6410,
  kPupHover = 6500,        // where the pointer counts as over the puppet
  kPupAnchor = 6510,       // top-left: where bubbles and hints point
  kPupFrame = 6600,        // custom-picture frame (string) and its 8-bit mask (bitmap)
  kPupFrameColor = 36600,  // "r,g,b"
  kPupFlagOffset = 40000,  // a layer's "whole figure" flag: its string id + 40000
  kPupAlphaFlag = 45500,   // "1": alpha masks
  kPupShortName = 50500,
  kPupFullName = 50501,
  kPupGender = 50510,
  kPupGreetingWave = 4970,  // 4970-4979
  kPupVoiceBase = 5000,     // WAVE 5000 + group + k
  kPupPhraseBase = 55000,   // string 55000 + group + k
};

struct TPuppetRecord {
  TModuleHandle PlugInModule = nullptr;  // the plug-in or a CE puppet's base; null when none
  TModuleHandle ResourceModule = nullptr;
  std::uint8_t Talking = 0;
  std::uint8_t BlinkPhase = 0;  // 1: open, the next blink step closes
  std::uint8_t IsCE = 0;
  std::array<std::int32_t, 3> PuppetIds{};  // per side
  std::uint8_t Gender = 0;                  // 1 female, 2 male, 4 private
  std::uint64_t NextIdleTime = 0, NextSpeechTime = 0, NextMouthTime = 0, NextBlinkTime = 0;
  std::uint64_t ExpressionEndTime = 0;
  TPicture BodyImage;
  TMask BodyMask;
  TRect BodyBounds{}, BodyRect{};
  std::array<TPicture, 2> PoseImages;
  std::array<TMask, 2> PoseMasks;
  TRect PoseBounds{}, PoseRect{};
  std::array<std::uint8_t, 2> PoseWhole{};
  std::int16_t Pose = 0;
  TPicture ExpressionSheet;
  TMask ExpressionMask;
  std::array<TRect, 3> ExpressionFrames{};
  TRect ExpressionRect{};
  std::array<std::uint8_t, 3> ExpressionWhole{};
  std::uint8_t Expression = 0;
  TPicture MouthSheet;
  TMask MouthMask;
  std::array<TRect, 2> MouthFrames{};
  std::array<std::uint8_t, 3> MouthWhole{};
  TRect MouthRect{};
  std::int16_t MouthFrame = 0;
  TPicture LookEyesImage, BlinkEyesImage;
  TMask LookEyesMask, BlinkEyesMask;
  TRect LookEyesBounds{}, BlinkEyesBounds{};
  TRect LookEyesRect{}, BlinkEyesRect{};
  std::uint8_t Eyes = 0;  // 0 plain, 1 blink, 2 look
  std::uint8_t LookEyesWhole = 0, BlinkEyesWhole = 0;
  std::string ShortName;   // at most 31 characters
  std::string FullName;    // at most 254
  std::string Identifier;  // as loaded, at most 254
  std::uint8_t BubbleShown = 0;
  std::uint64_t LastSayTime = 0;
  TRect BubbleAnchorRect{};
  std::string BubbleText;                  // empty: none
  std::array<std::string, 10> SayHistory;  // entry 0 newest; empty: none
  TRect HotRect{}, HintRect{};
  std::int16_t LastWave = -1;
  TRect FrameRect{};
  std::uint32_t FrameColor = 0;  // red + 256 x green + 65536 x blue
  std::optional<TMask> FrameMask;
  std::uint8_t Alpha = 0;
};

struct TPuppetPoint {
  int x = 0, y = 0;
  friend bool operator==(const TPuppetPoint&, const TPuppetPoint&) = default;
};

// What the puppets need from the application: sounds, the seat bubbles, message boxes and
// settings. The program's start-up wiring builds it whole; StandalonePuppetHooks is what the
// puppets do alone, for their tests.
struct TPuppetHooks {
  // Network players' custom pictures.
  THook<bool(TSeat)> seatUsesGlimlet;
  THook<void(TSeat)> drawGlimletPicture;
  // Sound: a WAVE on a free channel with a pan code (1 left, 2 right, 3 centre); -1 none free.
  THook<int(std::span<const std::uint8_t>, int)> playWaveOnFreeChannel;
  THook<bool(int)> soundChannelIsFree;
  THook<void(int)> playSound;  // the program's WAVE id
  // The seat bubbles and the main window.
  THook<void(TSeat, int x, int y, const std::string& text, std::uint64_t shownAt, int kind)>
      showBubble;
  THook<void(TSeat)> hideBubble;
  THook<bool()> mainWindowActive;
  THook<void(const std::string&)> showMessage;
  THook<void()> terminate;  // end the program (no plug-in at all at start-up)
  // Settings.
  THook<int()> bubbleDuration;  // ticks
  THook<bool()> bubbleSounds;
  THook<std::string()> playerPuppetFile;
};

extern TPuppetHooks gPuppetHooks;
TPuppetHooks StandalonePuppetHooks();

class TfrmPlayers {
 public:
  TfrmPlayers();

  // --- Records and loading --------------------------------------------------------------------
  TPuppetRecord* GetPuppetRecord(int seat, std::int16_t* offset = nullptr);
  // True when the puppet did not load; the seat then stays as it was. A plug-in that is damaged
  // or incomplete is reported in a box unless quiet.
  bool LoadPuppetPlugIn(std::uint8_t seat, const std::string& identifier, bool quiet = false);
  // A seat's puppet at start-up: the saved plug-in, else the seat's fallback, else the first
  // listed plug-in that loads; a saved one passed over is reported with what takes its place.
  // The file loaded; when none loads the program is told to end and the result is empty.
  std::string LoadSeatAtStartUp(std::uint8_t seat, const std::string& saved, const char* fallback);
  void UnloadPuppetPlugIn(std::uint8_t seat);
  const std::string& GetPuppetPlugInName(int seat);
  std::uint8_t GetSeatPuppetGender(int seat);
  std::int32_t GetPuppetId(std::uint8_t seat, int side);
  static std::int32_t ComputePuppetId(std::int16_t firstId, const std::string& folder);
  // Draws the puppet's icon into picture; true on failure (picture then filled with fill).
  bool LoadPuppetIcon(const std::string& identifier, TPicture& picture, std::uint32_t fill);
  void ResolvePuppetPlugIn(std::string& name, const char* fallback, bool foldersAllowed);
  static std::optional<TPicture> LoadBitmapFromFile(const std::string& path);
  // The player's name at a seat: style 0 full, 1 short, 2 full with the short name. The
  // buffer is shared and overwritten by the next call.
  const char* GetSeatName(std::uint8_t seat, std::uint8_t style);

  // --- Drawing into the scene -----------------------------------------------------------------
  bool IsSeatInPlay(int seat);
  void DrawPuppet(int seat);
  void DrawPuppetBody(int seat);
  void DrawPuppetPose(int seat, int index);
  void DrawPuppetExpression(int seat, int expression);
  void DrawPuppetMouth(int seat, int position);
  void DrawPuppetEyes(int seat, int state);
  TRect PuppetBodyRect(int seat);
  TRect PuppetPoseRect(int seat);
  TRect PuppetMouthRect(int seat);
  TRect PuppetExpressionRect(int seat, int expression);
  TRect PuppetEyesRect(int seat, int state);
  bool PoseIsWhole(int seat, int index);
  bool ExpressionIsWhole(int seat, int expression);
  bool MouthIsWhole(int seat, int position);
  bool EyesIsWhole(int seat, int state);

  // --- Network players' custom pictures --------------------------------------------------------
  // A human player in play at a network table whose loaded puppet is a custom-picture puppet.
  bool SeatUsesGlimlet(TSeat seat);
  // The picture frame on the table: the plug-in's frame moved by the body's placement.
  TRect GlimletFrameRect(TSeat seat);
  // The player's received picture, shrunk to fit and centred on the frame colour, into the
  // frame through its mask. Nothing without a picture.
  void DrawGlimletPicture(TSeat seat);

  // --- State changes that redraw one puppet ---------------------------------------------------
  void SetExpression(int seat, int expression);
  void SetMouthFrame(int seat, int position);
  void SetEyes(int seat, int state);
  void SetPose(int seat, int pose);
  void RedrawTableBehind(int seat);
  void RedrawTableOverlays(int seat);

  // --- Animation ------------------------------------------------------------------------------
  void StartTalking(int seat);
  void AnimateTalking(int seat);
  void StopTalking(int seat);
  bool IsTalking(int seat);
  void ScheduleBlink(int seat);
  bool AnimateBlink(int seat);
  void SetNextIdleTime(int seat, std::int16_t lo, std::int16_t hi);
  void SetNextSpeechTime(int seat, std::int16_t lo, std::int16_t hi);
  bool IdleExpressionIfDue(int seat, int expression, std::int16_t lo, std::int16_t hi);
  void SetExpressionFor(int seat, int expression, int ticks);
  bool ExpressionExpired(int seat);
  std::uint8_t GetExpression(int seat);
  TRect PuppetHotRect(int seat);
  TPuppetPoint PuppetHintPoint(int seat);

  // --- Voices, phrases, bubbles, chat history -------------------------------------------------
  // The channel playing the chosen clip, or -1.
  std::int16_t PlayPuppetSound(std::uint8_t seat, std::int16_t group);
  void SayRandomPhrase(std::uint8_t seat, std::int16_t group);
  bool SpeakIfDue(std::uint8_t seat, std::int16_t group, std::int16_t lo, std::int16_t hi);
  void Say(int seat, const std::string& text);
  void ShowBubble(std::uint8_t seat, const std::string& text);
  void HideBubble(std::uint8_t seat);
  TPuppetPoint BubbleAnchor(std::uint8_t seat);
  bool GetChatHistoryLine(int seat, std::int16_t n, char* destination, std::size_t capacity = 1024);
  static std::uint32_t ChatColorForSeat(std::uint8_t seat);  // 0xRRGGBB
  // Length in ticks of the clip the last PlayPuppetSound started.
  std::uint64_t LastClipTicks() const { return lastClipTicks_; }

  std::array<TPuppetRecord, 3> PuppetRecords;

 private:
  void Layer(int seat, const TPicture& image, const TMask& mask, const TRect& dst,
             const TRect& src);
  int Clip(const TRect& dirty);
  void Present(int seat, const TRect& dirty, int clip);
  std::string ownPuppetBase();
  bool Damaged(const std::string& identifier, bool quiet);
  char gSeatNameBuffer[256] = "";
  std::uint64_t lastClipTicks_ = 0;
};

extern TfrmPlayers* frmPlayers;

// The rectangle of a rectangle string "top,left,bottom,right"; empty (all 0) for anything else.
TRect ParsePuppetRect(const std::string& text);
// The length of a WAVE resource in ticks of 1/60 s, rounded up; 0 when it cannot be read.
std::uint64_t WaveTicks(std::span<const std::uint8_t> wave);
