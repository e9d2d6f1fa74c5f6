// SPDX-License-Identifier: MIT
// The animation scheduler of the services form: one animation at a time (a puppet talking or
// gesturing, the deal, the nil card exchange, the score roll, the game-over scene) and the
// previous-trick view, stepped from the input hook and the main timer.
#include <QThread>
#include <algorithm>

#include "app/Gamehelpers.h"
#include "app/Settings.h"
#include "engine/Rules.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "platform/resources/Picture.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/SoundEffects.h"

namespace {

// A clip is never waited on longer than its own length and this margin.
constexpr std::uint64_t kClipMarginTicks = 30;

std::uint64_t Now() { return TickCount60b(); }

// Only seats 2 to 4 pass. The kind arithmetic in this scheduler depends on it: seat - 1 is a talk
// kind and seat + 2 a gesture kind, so seat 3 gives 2 and 5, while seat 5 would give 4, the
// gesture kind of seat 2.
bool SeatOk(int seat) { return seat >= 2 && seat <= 4; }

bool Talking(int seat) { return frmPlayers && SeatOk(seat) && frmPlayers->IsTalking(seat); }

// While the game-over scene runs its picture lies over everything on the table: a puppet that
// changes its face, or a card shown under it, repaints its own rectangle with what lies over
// it, and the picture must come back there or it shows a cut.
struct TGameOverCover {
  // Kept apart from the picture, because the scene is active from its start while the first
  // picture is decoded only at a later step.
  bool active = false;
  TPicture picture;
  TMask mask;
  TRect place{};
};

TGameOverCover& Cover() {
  static TGameOverCover cover;
  return cover;
}

void DrawCover() {
  // Before the first picture of a scene is decoded there is nothing to lay over the table, and the
  // call draws nothing.
  const TGameOverCover& c = Cover();
  if (!frmLocation || c.picture.Empty()) return;
  frmLocation->DrawMasked(c.picture, c.mask, true, c.place,
                          {0, 0, c.picture.width, c.picture.height});
}

void BeginCover() { Cover().active = true; }

void EndCover() {
  // Assigning a fresh object frees the picture and its mask and clears the active flag in one go;
  // a second call finds the flag clear and returns.
  if (!Cover().active) return;
  Cover() = TGameOverCover{};
}

}  // namespace

void DrawGameOverCover() {
  if (Cover().active) DrawCover();
}

// --- Scheduler -------------------------------------------------------------------------------

void TfrmGameHelpers::StartAnimation(std::uint8_t kind) {
  // Only one kind runs at a time, so a running one goes through StopAnimation first and its voice,
  // pose, cards or score pad are put right. NextStepTick is not touched here; a start method that
  // needs a pause sets it after this call.
  if (AnimationKind != kAnimNone) StopAnimation();
  AnimationKind = kind;
}

bool TfrmGameHelpers::IsAnimating() const {
  return AnimationKind != kAnimNone || PreviousTrickShown != 0;
}

bool TfrmGameHelpers::AnimationDone() {
  // A step due more than 240 ticks ahead is taken as stale and made due at once: at tick 1000, a
  // value of 1300 becomes 0 and one of 1200 stays.
  if (NextStepTick > Now() + 240) NextStepTick = 0;
  if (AnimationKind == kAnimNone) return PreviousTrickShown == 0;
  // The game-over scene runs until it is stopped, so it counts as done whenever no puppet is
  // talking. Otherwise a caller waiting for a spoken phrase during the scene would wait for the
  // scene itself.
  if (AnimationKind == kAnimGameOver) {
    for (int seat = 2; seat <= 4; ++seat)
      if (Talking(seat)) return false;
    return true;
  }
  return false;
}

bool TfrmGameHelpers::IsSeatBusy(int seat) {
  return Talking(seat) || AnimationKind == kAnimGameOver;
}

void TfrmGameHelpers::StopAnimation() {
  // The kind is remembered and cleared before the cleanup, so whatever the cleanup calls already
  // sees no animation running.
  const std::uint8_t kind = AnimationKind;
  AnimationKind = kAnimNone;
  switch (kind) {
    // This ends only the view's flag. The cards of the shown trick stay on the table until the
    // caller draws others, as HandleTableClick does.
    case kAnimNone:
      PreviousTrickShown = 0;
      break;
    case kAnimTalk2:
    case kAnimTalk3:
    case kAnimTalk4:
    case kAnimGesture2:
    case kAnimGesture3:
    case kAnimGesture4: {
      // The inverse of the mapping used at the start: talk kind 2 gives seat 3, and gesture kind 5
      // gives seat 3 as well.
      const int seat = kind <= kAnimTalk4 ? kind + 1 : kind - 2;
      if (VoiceChannel >= 0) StopSoundChannel(VoiceChannel);
      VoiceChannel = -1;
      if (frmPlayers) {
        if (kind <= kAnimTalk4)
          frmPlayers->StopTalking(seat);
        else
          frmPlayers->SetPose(seat, 0);
      }
      // A gesture cut short also drops the phrase it was to end with.
      GesturePhrase = -1;
      break;
    }
    case kAnimDeal:
    case kAnimDealFaceDown:
      ClearHandCards();
      if (frmLocation) frmLocation->RedrawTable();
      break;
    case kAnimNilExchange:
      if (frmLocation) frmLocation->RedrawTable();
      break;
    case kAnimScoreRoll:
      if (frmLocation) frmLocation->HideScorePad();
      break;
    case kAnimGameOver:
      // The kind is put back for the length of StopGameOver, so the calls made there still find
      // the scene in force; that method clears the kind itself at its end.
      AnimationKind = kAnimGameOver;
      StopGameOver();
      break;
    default:
      break;
  }
  AnimationKind = kAnimNone;
}

bool TfrmGameHelpers::HandleTableClick(bool leftButtonPress) {
  if (!leftButtonPress) return false;
  // The previous-trick view is a flag beside the animation kinds and is tested first. The current
  // trick is then drawn again from gTricks, with the index held within 0 to 13.
  if (PreviousTrickShown) {
    PreviousTrickShown = 0;
    ShowTrickCards(gTricks[std::clamp<int>(gTrickNumber, 0, 13)]);
    return true;
  }
  if (AnimationKind == kAnimGameOver) {
    StopAnimation();
    return true;
  }
  return false;
}

void TfrmGameHelpers::ShowTrickCards(const TTrick& trick) {
  // Seats without a card are erased, not skipped; otherwise cards of the trick shown before would
  // remain among the new ones.
  if (!frmLocation) return;
  for (TSeat seat = 1; seat <= 4; ++seat) {
    if (trick[seat] != kNoCard)
      frmLocation->ShowPlayedCard(seat, trick[seat]);
    else
      frmLocation->ErasePlayedCard(seat);
  }
}

void TfrmGameHelpers::ShowPreviousTrick(const TTrick& trick) {
  // The flag must be set after StopAnimation, which clears it when no animation was running.
  StopAnimation();
  ShowTrickCards(trick);
  ShowGameMessage("Previous Trick, Click to Continue...");
  PreviousTrickShown = 1;
}

void TfrmGameHelpers::AnimationStep() {
  // Talking must follow its sound channel closely, and the game-over scene keeps a clock of its
  // own for the picture, so both are stepped at every call. The other kinds wait below for
  // NextStepTick.
  switch (AnimationKind) {
    case kAnimTalk2:
    case kAnimTalk3:
    case kAnimTalk4:
      TalkStep(AnimationKind + 1);
      return;
    case kAnimNone:
      return;
    default:
      break;
  }
  if (AnimationKind == kAnimGameOver) {
    GameOverStep();
    return;
  }
  if (Now() < NextStepTick) return;
  switch (AnimationKind) {
    case kAnimGesture2:
    case kAnimGesture3:
    case kAnimGesture4:
      GestureStep(AnimationKind - 2);
      break;
    case kAnimDeal:
    case kAnimDealFaceDown:
      DealStep();
      break;
    case kAnimNilExchange:
      NilExchangeStep();
      break;
    case kAnimScoreRoll:
      ScoreRollStep();
      break;
    default:
      break;
  }
}

// --- Talking and gestures ----------------------------------------------------------------------

void TfrmGameHelpers::TalkStep(int seat) {
  // The clip counts as playing only while its channel is in use and its end tick is not reached,
  // so a channel that stays busy cannot keep the puppet talking for ever.
  const bool playing =
      VoiceChannel >= 0 && SoundChannelIsPlaying(VoiceChannel) && Now() < VoiceEndTick;
  if (playing) {
    if (frmPlayers) frmPlayers->AnimateTalking(seat);
    return;
  }
  if (frmPlayers) frmPlayers->StopTalking(seat);
  // The clip is over: its channel belongs to whatever plays next.
  VoiceChannel = -1;
  AnimationKind = kAnimNone;
  // The mood shows only after the mouth has stopped. Moods other than 1 and 2 leave no expression
  // behind.
  if ((TalkMood == 1 || TalkMood == 2) && frmPlayers)
    frmPlayers->SetExpressionFor(seat, TalkMood, 60);
  TalkMood = 0;
}

bool TfrmGameHelpers::StartVoice(int seat, int group) {
  // The channel and end tick go into the pending fields, not into VoiceChannel: the caller may
  // still have to stop an older animation, which stops whatever VoiceChannel names. With a clip of
  // 120 ticks started at tick 1000, the end is 1150.
  if (!gTalkingPuppets || !frmPlayers || !SeatOk(seat)) return false;
  const std::int16_t channel = frmPlayers->PlayPuppetSound(std::uint8_t(seat), std::int16_t(group));
  if (channel < 0) return false;
  pendingChannel_ = channel;
  pendingEnd_ = Now() + frmPlayers->LastClipTicks() + kClipMarginTicks;
  return true;
}

void TfrmGameHelpers::PuppetSpeak(int seat, int group, int mood) {
  if (!SeatOk(seat) || !frmPlayers) return;
  // Without a voice the phrase goes to SayRandomPhrase, and the animation in progress is left
  // alone.
  if (!StartVoice(seat, group)) {
    frmPlayers->SayRandomPhrase(std::uint8_t(seat), std::int16_t(group));
    return;
  }
  // A voice during the game-over scene joins the scene and does not replace it: the earlier talker
  // falls silent and this seat takes the role. Outside the scene a talk animation is started for
  // the seat.
  if (AnimationKind != kAnimGameOver) {
    StartAnimation(std::uint8_t(seat - 1));
  } else if (Talking(GameOverTalker)) {
    frmPlayers->StopTalking(GameOverTalker);
  }
  if (AnimationKind == kAnimGameOver) GameOverTalker = std::uint8_t(seat);
  TalkMood = std::uint8_t(mood);
  frmPlayers->StartTalking(seat);
  // Taken over only now, because StartAnimation above may have stopped a talk animation and set
  // VoiceChannel to -1.
  VoiceChannel = pendingChannel_;
  VoiceEndTick = pendingEnd_;
}

void TfrmGameHelpers::StartPuppetGesture(int seat, int group, int mood) {
  if (!SeatOk(seat)) return;
  // A group of -1 means a gesture with no phrase after it. The mood is kept for the talk animation
  // that may follow, since TalkStep is what applies it.
  StartAnimation(std::uint8_t(seat + 2));
  AnimationFrame = 0;
  GesturePhrase = std::int16_t(group);
  TalkMood = std::uint8_t(mood);
}

void TfrmGameHelpers::GestureStep(int seat) {
  NextStepTick = Now() + std::uint64_t(gGameSpeed == 0 ? RandomRange(1, 5) : RandomRange(8, 21));
  ++AnimationFrame;
  // The frame is counted up before it is used, so frames 1 to 5 show poses 1, 2, 1, 3 and 0, and
  // the puppet ends at rest. The first entry only fills index 0.
  static constexpr int kPoses[6] = {0, 1, 2, 1, 3, 0};
  if (frmPlayers && AnimationFrame >= 1 && AnimationFrame <= 5)
    frmPlayers->SetPose(seat, kPoses[AnimationFrame]);
  if (AnimationFrame < 5) return;
  const int group = GesturePhrase;
  // Cleared before the phrase starts, so it is used once. From here the gesture either ends or
  // turns into the talk animation of the same seat.
  GesturePhrase = -1;
  if (group == -1) {
    AnimationKind = kAnimNone;
  } else if (StartVoice(seat, group)) {
    VoiceChannel = pendingChannel_;
    VoiceEndTick = pendingEnd_;
    // No null test is needed: StartVoice returns true only when frmPlayers exists.
    frmPlayers->StartTalking(seat);
    AnimationKind = std::uint8_t(seat - 1);  // the talk kind, so the mood follows the clip
  } else {
    AnimationKind = kAnimNone;
    if (frmPlayers) frmPlayers->SayRandomPhrase(std::uint8_t(seat), std::int16_t(group));
  }
}

void TfrmGameHelpers::SpeakAndWait(int seat, int group) {
  PuppetSpeak(seat, group, 0);
  // The loop steps the animation itself, because this thread sleeps between the rounds and does
  // not go back to its event loop. The bound of 1800 ticks ends the wait even if the animation
  // never finishes.
  const std::uint64_t bound = Now() + 60 * 30;
  while (!AnimationDone() && Now() < bound) {
    AnimationStep();
    QThread::msleep(5);
  }
}

// --- Deal, nil exchange, score roll ------------------------------------------------------------

void TfrmGameHelpers::StartDeal(const THand& cards, bool withSound) {
  StartAnimation(kAnimDeal);
  // Frame 0 is the deal sound with its pause; starting at 1 goes straight to the first card.
  AnimationFrame = withSound ? 0 : 1;
  // A hand with even one invalid value is not taken over, and DealCards then keeps the hand it
  // had.
  if (std::all_of(cards.begin(), cards.end(), IsCardValue)) DealCards = cards;
}

void TfrmGameHelpers::StartDealFaceDown() {
  StartAnimation(kAnimDealFaceDown);
  AnimationFrame = 1;
}

void TfrmGameHelpers::DealStep() {
  if (AnimationFrame <= 0) {
    PlaySoundOnChannel0(kWaveDeal);
    NextStepTick = Now() + 60;
    AnimationFrame = 1;
    return;
  }
  // Frames 1 to 13 fill slots 0 to 12, one a step, and frame 14 ends the deal with the cards left
  // on the table.
  if (AnimationFrame >= 14) {
    AnimationKind = kAnimNone;
    return;
  }
  const int slot = AnimationFrame - 1;
  if (frmLocation) {
    if (AnimationKind == kAnimDealFaceDown)
      frmLocation->ShowHandCard(kNoCard, slot);
    else if (DealCards[slot] != kNoCard)
      frmLocation->ShowHandCard(DealCards[slot], slot);
  }
  PlaySoundOnChannel0(kWaveCard);
  // Slower game speeds deal more slowly: speed 0 waits 5 ticks a card and speed 3 waits 8. A
  // negative speed counts as 0.
  NextStepTick = Now() + std::uint64_t(5 + std::max<int>(0, gGameSpeed));
  ++AnimationFrame;
}

void TfrmGameHelpers::StartNilAnimation(int count) {
  NilCardRect = frmLocation ? frmLocation->HandSlotRect(1) : TRect{0, 0, 0, 0};
  const int w = NilCardRect.right - NilCardRect.left;
  NilCardCount = std::int16_t(std::clamp(count, 1, 4));
  NilStackLeft = 175;
  // Places the right stack so that its last card ends at 445. With cards 71 wide and a count of 3,
  // it starts at 445 - 71 - 16 = 358 and its third card covers 374 to 445.
  NilStackRight = std::int16_t(445 - w - (NilCardCount - 1) * 8);
  NilPauseDone = 0;
  StartAnimation(kAnimNilExchange);
}

void TfrmGameHelpers::NilExchangeStep() {
  const int w = NilCardRect.right - NilCardRect.left;
  const int h = NilCardRect.bottom - NilCardRect.top;
  const int d = (NilCardCount - 1) * 8;
  const int stop = 445 - w - d;
  // The left stack has arrived once it passes the right stack's starting place. With a stop of 358
  // it is drawn from 175 to 351 in steps of 8, and at 359 this branch is taken: the first call
  // sets a pause of 12 ticks, and a later one redraws the table and ends.
  if (NilStackLeft > stop) {
    if (!NilPauseDone) {
      NilPauseDone = 1;
      NextStepTick = Now() + 12;
      return;
    }
    if (Now() < NextStepTick) return;
    if (frmLocation) frmLocation->RedrawTable();
    AnimationKind = kAnimNone;
    return;
  }
  if (frmLocation && !frmLocation->ScenePicture.Empty()) {
    // Once the stacks have passed each other, the right one is the leftmost. The area spans both,
    // and its margin of 8 equals one step, so it also covers where they stood in the last frame.
    const bool crossed = NilStackLeft > NilStackRight;
    TRect area;
    area.left = (crossed ? NilStackRight : NilStackLeft) - 8;
    area.right = (crossed ? NilStackLeft : NilStackRight) + w + d + 8;
    area.top = 212;
    area.bottom = h + 3 * (NilCardCount - 1) + 217;
    const TClipRegion saved = frmLocation->PushClipRect(area);
    frmLocation->EraseRect(area);
    frmLocation->DrawBidTally();
    for (int i = 0; i < NilCardCount; ++i) {
      frmLocation->DrawCardAt(kNoCard, NilStackLeft + 8 * i, 212 + 3 * i);
      frmLocation->DrawCardAt(kNoCard, NilStackRight + 8 * i, 217 + 3 * i);
    }
    // The erase removed everything in the area, so puppets, ornament and pass cards are drawn
    // again after the moving cards and lie over them.
    if (frmPlayers)
      for (int seat : {3, 2, 4})
        if (frmPlayers->IsSeatInPlay(seat)) frmPlayers->DrawPuppetBody(seat);
    frmLocation->DrawOrnamentFrame(frmLocation->OrnamentFrame);
    if (gGamePhase == 25) {
      if (frmLocation->GetPassButtonState() != 0)
        frmLocation->DrawPassButton(frmLocation->GetPassButtonState());
      frmLocation->DrawPassCards(gPassSelection);
    }
    frmLocation->PopClipRect(saved);
    frmLocation->PresentRect(area);
  }
  NilStackLeft = std::int16_t(NilStackLeft + 8);
  NilStackRight = std::int16_t(NilStackRight - 8);
  // By the clock, so the stacks move alike however many messages arrive.
  NextStepTick = Now() + 2;
}

void TfrmGameHelpers::StartScoreAnimation(const std::int16_t oldScores[2],
                                          const std::int16_t newScores[2]) {
  // The scores are copied, so the caller's arrays need not outlive this call.
  for (int s = 0; s < 2; ++s) {
    OldScores[s] = oldScores[s];
    NewScores[s] = newScores[s];
  }
  StartAnimation(kAnimScoreRoll);
  AnimationFrame = 0;
}

void TfrmGameHelpers::ScoreRollStep() {
  if (!gFlashScore && AnimationFrame == 0) {
    // No roll: the final totals at once, for as long as a roll's end would stay.
    if (frmLocation) frmLocation->ShowScorePad(1, NewScores[0], NewScores[1]);
    // With the frame no longer 0, the next step passes this branch and lets ScoreRollFrame decide
    // how to go on.
    AnimationFrame = 9;
    NextStepTick = Now() + 52;
    return;
  }
  // ScoreRollFrame works out totals, sound, wait and next frame; this method only carries them
  // out. On the final step nothing is drawn, and the pad stays as it was last shown.
  const TScoreRollStep step = ScoreRollFrame(AnimationFrame, OldScores, NewScores);
  if (step.done) {
    AnimationKind = kAnimNone;
    return;
  }
  if (frmLocation) frmLocation->ShowScorePad(1, step.shown[0], step.shown[1]);
  if (step.wave) PlaySound(std::uint32_t(step.wave));
  AnimationFrame = std::int16_t(step.nextFrame);
  NextStepTick = Now() + std::uint64_t(step.wait);
}

// --- Game-over scene ---------------------------------------------------------------------------

void TfrmGameHelpers::StartGameOver(bool won) {
  // The pictures are 300 to 303 for a win and 350 to 352 for a loss. Each mask has its picture's
  // number plus 25, so 300 goes with 325.
  const std::int16_t first = won ? 300 : 350, last = won ? 303 : 352;
  StartAnimation(kAnimGameOver);
  AnimationFrame = first;
  GameOverFirstBitmap = first;
  GameOverLastBitmap = last;
  GameOverDirection = 1;
  NextStepTick = Now() + std::uint64_t(1.5 * ThinkingDelay());
  GameOverWon = won ? 1 : 0;
  PlaySoundOnChannel0(won ? kWaveGameWon : kWaveGameLost);
  if (frmPlayers) {
    for (int seat = 2; seat <= 4; ++seat) {
      if (!frmPlayers->IsSeatInPlay(seat)) continue;
      frmPlayers->SetNextIdleTime(seat, 0, 4);
      frmPlayers->SetNextSpeechTime(seat, 5, 10);
    }
  }
  // Only seats 2 and 4 get a phrase group, since the scene's own choice of talker alternates
  // between these two.
  GameOverGroup[2] = GameOverGroup[4] = std::int16_t(won ? 50 : 40);
  GameOverTalker = Chance(50) ? 2 : 4;
  // Must follow StartAnimation: if that call ends an earlier game-over scene, it also clears the
  // cover.
  BeginCover();
  ShowGameMessage(won ? " GAME OVER! You won! Click to Continue..."
                      : " GAME OVER! You lost. Click to Continue...");
}

void TfrmGameHelpers::GameOverStep() {
  if (frmPlayers) {
    // A puppet with an expression returns to 0 next, and one at rest takes on its own: after a win
    // seat 3 gets 1 and the others 2, after a loss the reverse.
    int target[5] = {};
    for (int seat = 2; seat <= 4; ++seat) {
      if (frmPlayers->GetExpression(seat) != 0)
        target[seat] = 0;
      else if (GameOverWon)
        target[seat] = seat == 3 ? 1 : 2;
      else
        target[seat] = seat == 3 ? 2 : 1;
    }
    if (IsSoloGame() && gTalkingPuppets) {
      if (Talking(GameOverTalker)) {
        frmPlayers->StopTalking(GameOverTalker);
        frmPlayers->SetNextIdleTime(GameOverTalker, 100, 200);
      }
      GameOverTalker = GameOverTalker == 2 ? 4 : 2;
      if (frmPlayers->IsSeatInPlay(GameOverTalker) &&
          frmPlayers->SpeakIfDue(GameOverTalker, GameOverGroup[GameOverTalker], 180, 300))
        for (int seat = 2; seat <= 4; ++seat) frmPlayers->SetNextSpeechTime(seat, 200, 380);
    } else if (Talking(GameOverTalker)) {
      frmPlayers->StopTalking(GameOverTalker);
    }
    for (int seat = 2; seat <= 4; ++seat) {
      if (!frmPlayers->IsSeatInPlay(seat)) continue;
      if (frmPlayers->IsTalking(seat))
        frmPlayers->AnimateTalking(seat);
      else if (Chance(70))
        frmPlayers->IdleExpressionIfDue(seat, target[seat], 60, 150);
      else
        frmPlayers->IdleExpressionIfDue(seat, target[seat], 10, 20);
    }
  }
  // The puppets above are served at every call, the picture only when its time has come. The frame
  // runs back and forth and each end is drawn twice: 300, 301, 302, 303, 303, 302 and so on.
  if (Now() <= NextStepTick) return;
  NextStepTick = Now() + std::uint64_t(RandomRange(3, 8));
  DrawGameOverPicture(AnimationFrame);
  AnimationFrame = std::int16_t(AnimationFrame + GameOverDirection);
  if (AnimationFrame > GameOverLastBitmap) {
    AnimationFrame = GameOverLastBitmap;
    GameOverDirection = -1;
  } else if (AnimationFrame < GameOverFirstBitmap) {
    AnimationFrame = GameOverFirstBitmap;
    GameOverDirection = 1;
  }
}

void TfrmGameHelpers::DrawGameOverPicture(int id) {
  if (!frmLocation || !gResourceModule || frmLocation->ScenePicture.Empty()) return;
  TPicture picture;
  TMask mask;
  // Both are decoded before anything is drawn, so if either fails the table and the cover keep the
  // earlier picture.
  if (!DecodeDibPicture(gResourceModule->Bitmap(std::uint32_t(id)), picture) ||
      !DecodeDibMask(gResourceModule->Bitmap(std::uint32_t(id + 25)), mask))
    return;
  // The picture is centred across the scene with its top at 200: a scene 640 wide and a picture
  // 200 wide give a left edge of 220. The redrawn area reaches 20 below the picture's foot.
  const int left = (frmLocation->ScenePicture.width - picture.width) / 2;
  const TRect area{left, 200, left + picture.width, picture.height + 220};
  const TClipRegion saved = frmLocation->PushClipRect(area);
  // The picture is mostly see-through: everything of the table that reaches into its area is
  // put back, in the whole-table order, so only the picture itself covers the table.
  frmLocation->EraseRect(area);
  frmLocation->DrawTableBehindPuppets();
  if (frmPlayers)
    for (int seat : {3, 2, 4})
      if (frmPlayers->IsSeatInPlay(seat)) frmPlayers->DrawPuppet(seat);
  // The new picture must be in the cover before the upper table parts are drawn, because that call
  // draws the cover while it is active. The place is measured from the cover's copy, as the local
  // picture has been moved from.
  TGameOverCover& cover = Cover();
  cover.picture = std::move(picture);
  cover.mask = std::move(mask);
  cover.place = {left, 200, left + cover.picture.width, 200 + cover.picture.height};
  frmLocation->DrawTableOverPuppets();
  if (!cover.active) DrawCover();  // else the line above drew it, last
  frmLocation->PopClipRect(saved);
  frmLocation->PresentRect(area);
}

void TfrmGameHelpers::StopGameOver() {
  // Talking and expressions are ended while the cover is still active, so a puppet repainted here
  // can still have the picture drawn over it.
  if (frmLocation) frmLocation->HideStatusText();
  if (frmPlayers) {
    if (Talking(GameOverTalker)) frmPlayers->StopTalking(GameOverTalker);
    for (int seat = 2; seat <= 4; ++seat)
      if (frmPlayers->IsSeatInPlay(seat) && frmPlayers->GetExpression(seat) != 0)
        frmPlayers->SetExpression(seat, 0);
  }
  // The picture stays on the table until it is next redrawn, but nothing repaints it any more.
  EndCover();
  AnimationKind = kAnimNone;
}
