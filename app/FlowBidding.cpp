// SPDX-License-Identifier: MIT
// The middle of a solo hand: the blind-nil question, the bidding with the tutor's advice, and
// the exchange of cards between the partners of a nil bidder.
#include <cstdio>

#include "app/GameFlow.h"
#include "app/Settings.h"
#include "engine/CardMemory.h"
#include "engine/Rules.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "netgame/GameNetworking.h"
#include "netgame/NetPlayers.h"
#include "netgame/Roles.h"
#include "scene/SoundEffects.h"

namespace {

bool Inside(const TFlowMessage& m, const TRect& r) { return PointInRect(m.x, m.y, r); }

// Seat 3 bid nil or blind nil and the rules forbid both partners a nil.
bool NilRefused() {
  return (gBids[3] == kBidNil || gBids[3] == kBidBlindNil) && !gGameRules.allowBothPartnersToBidNil;
}

}  // namespace

// --- Blind nil ---------------------------------------------------------------------------------

bool TGameFlow::BlindNilStep() {
  // One step runs per call: 0 waits for a decision, 1 acts on it, and 2 in a solo game hands over
  // to the bidding. In a network game NetBlindNilStep takes over after the decision. The result
  // tells the caller whether the step used its turn.
  switch (PhaseStep) {
    case 0: {
      if (!ActsForPlayer(gCurrentBidder)) return false;
      bool handled = false;
      const std::int16_t decision = GetBlindNilDecision(gCurrentBidder, handled);
      // kBidNone means undecided: PhaseStep stays 0 and the next call asks again.
      if (decision != kBidNone) {
        if (IsSoloGame())
          SoloBlindNilDecided(gCurrentBidder, decision);
        else
          SendBlindNilDecision(NetPlayerIdAt(gCurrentBidder), decision == kBidBlindNil);
        PhaseStep = 1;
      }
      return handled;
    }
    case 1:
      if (IsSoloGame()) return SoloBlindNilDone();
      // The local player's own cards turn up first, and NetBlindNilStep gets its turn on the next
      // call, through step 2.
      if (gCurrentBidder == 1) {
        svc_.StartDeal(gHands[1], false);  // the local player's cards turn up
        PhaseStep = 2;
        return true;
      }
      return NetBlindNilStep(ActingSeat);
    case 2:
      if (!IsSoloGame()) return NetBlindNilStep(ActingSeat);
      // BiddingStep starts from step 0, so PhaseStep is reset together with the phase.
      gGamePhase = kPhaseBidding;
      svc_.ShowBidTally();
      PhaseStep = 0;
      return true;
    default:
      return false;
  }
}

std::int16_t TGameFlow::GetBlindNilDecision(TSeat seat, bool& handled) {
  handled = false;
  if (seat >= 2 && seat <= 4) {
    // Computer players never bid blind nil; they only take a moment to decline.
    if (svc_.TimerElapsed(0, RandomRange(45, 120))) {
      handled = true;
      return kBidBlindNilDeclined;
    }
    return kBidNone;
  }
  // No input is read for seat 1 while the demonstration runs.
  if (gDemonstration) return kBidNone;
  bool decided = false, yes = false;
  int sound = 0;
  handled = ReadBlindNilInput(decided, yes, sound);
  if (!decided) return kBidNone;
  svc_.PlayLocationSound(sound);
  svc_.HideBlindNilPrompt();
  return yes ? kBidBlindNil : kBidBlindNilDeclined;
}

// Reads the answer from the last message: rectangle 3 or N declines, rectangle 2 or Y accepts. A
// click elsewhere only beeps and leaves the question open. The result equals decided, so
// GetBlindNilDecision reports input as handled only when it settles the question.
bool TGameFlow::ReadBlindNilInput(bool& decided, bool& yes, int& sound) {
  decided = yes = false;
  const TFlowMessage m = svc_.LastMessage();
  if (m.kind == kMsgLeftButtonDown) {
    if (Inside(m, svc_.BlindNilPromptRect(3))) {
      decided = true;
      sound = 10;
    } else if (Inside(m, svc_.BlindNilPromptRect(2))) {
      decided = yes = true;
      sound = 20;
    } else {
      svc_.Beep();
    }
  } else if (m.kind == kMsgKeyDown) {
    if (m.key == 'Y') {
      decided = yes = true;
      sound = 20;
      svc_.ShowBlindNilPrompt(4);
      svc_.ShowBlindNilPrompt(1);
    } else if (m.key == 'N') {
      decided = true;
      sound = 10;
      svc_.ShowBlindNilPrompt(5);
      svc_.ShowBlindNilPrompt(1);
    }
  }
  return decided;
}

void TGameFlow::SoloBlindNilDecided(TSeat /*seat*/, std::int16_t decision) {
  // A refusal stores nothing, so GetBid later asks for an ordinary bid. An accepted blind nil
  // stays in gBids[1], and GetBid returns it without showing the panel.
  if (decision == kBidBlindNil) {
    gBids[1] = kBidBlindNil;
    svc_.SetPlayerBid(1, kBidBlindNil);
    svc_.UpdateScorePad();
  }
  if (gBids[1] == kBidBlindNil && Chance(75)) svc_.StartPuppetGesture(3, 60, 0);
}

bool TGameFlow::SoloBlindNilDone() {
  svc_.StartDeal(gHands[1], false);  // the face-down cards turn up
  PhaseStep = 2;
  // The turn goes to the bidder kept in SavedBidder, and the bidding starts from that seat.
  gCurrentBidder = SavedBidder;
  return true;
}

// --- Bidding -------------------------------------------------------------------------------------

bool TGameFlow::BiddingStep() {
  // Step 0 collects one bid and step 1 moves on to the next seat. In a solo game SoloBiddingDone
  // sets the step back to 0, so the two alternate until all four seats have bid.
  if (PhaseStep == 0) {
    if (!ActsForPlayer(gCurrentBidder)) return false;
    bool handled = false;
    const TBid bid = GetBid(gCurrentBidder, handled);
    if (bid != kBidNone) {
      if (IsSoloGame())
        SoloBidMade(gCurrentBidder, bid);
      else
        SendBid(NetPlayerIdAt(gCurrentBidder), bid);
      // SetBid has already done this for a solo bid; after SendBid it keeps the same bid from
      // being sent again.
      PhaseStep = 1;
    }
    return handled;
  }
  if (PhaseStep == 1) {
    if (IsSoloGame())
      SoloBiddingDone();
    else
      NetBiddingStep();
    return true;
  }
  return false;
}

// Returns kBidNone as long as the seat has no bid, and is then called again. The seat is checked
// before it indexes gBids.
TBid TGameFlow::GetBid(TSeat seat, bool& handled) {
  handled = false;
  if (seat > 4) return kBidNone;
  // A blind nil made earlier is the seat's bid; no panel, prompt or delay follows.
  if (gBids[seat] == kBidBlindNil) {
    handled = true;
    return kBidBlindNil;
  }
  if (seat == 1) {
    if (gDemonstration) {
      handled = true;
      return ComputerBidPlayer1();
    }
    if (!ShowBidButtons()) return kBidNone;  // the first call only draws the panel
    if (IsSoloGame()) ShowBidPrompt();
    const TBid bid = ReadBidInput(handled);
    // The panel stays up over as many calls as it takes to get a bid.
    if (bid != kBidNone) HideBidButtons();
    return bid;
  }
  int delay = 0;
  if (IsSoloGame()) {
    svc_.ShowGameMessage(svc_.SeatName(seat) + " is bidding...");
    // With a thinking delay of 60 and a game speed of 3, talking puppets wait 60 + 30 = 90 ticks;
    // silent ones wait three quarters, 45.
    delay = gTalkingPuppets ? svc_.ThinkingDelay() + 10 * gGameSpeed
                            : static_cast<int>(svc_.ThinkingDelay() * 0.75);
  } else {
    delay = RandomRange(45, 120);  // a computer seat of a network game, on the host
  }
  if (!svc_.TimerElapsed(0, delay)) return kBidNone;
  handled = true;
  return ComputerBidForSeat(seat);
}

// True once the panel is up. The call that draws it returns false, so the message current at that
// moment is not read as a bid on buttons the player has not seen.
bool TGameFlow::ShowBidButtons() {
  if (svc_.IsBidPanelShown()) return true;
  svc_.RedrawBidPanel();
  return false;
}

void TGameFlow::HideBidButtons() {
  if (gSoundEffects) svc_.PlayLocationSound(0);
  svc_.HideBidPanel();
  svc_.HideStatusText();
  svc_.ShowBidTally();
  svc_.ShowOrnamentFrame(3);
}

void TGameFlow::ShowBidPrompt() {
  if (!gTutor) {
    svc_.ShowGameMessage("Place your bid.");
    return;
  }
  // The advice waits for timer 1, so the prompt does not appear on the first calls.
  if (!svc_.TimerElapsed(1, 30)) return;
  // Worked out once and kept, as this runs again on each call until a bid is made; SetBid clears
  // it for the next one.
  if (tutorBidAdvice_ == kNoAdvice) tutorBidAdvice_ = ComputerBidPlayer1();
  char text[64];
  if (tutorBidAdvice_ > 0)
    std::snprintf(text, sizeof text, "Place your bid, Tutor recommends %d.", tutorBidAdvice_);
  else
    std::snprintf(text, sizeof text, "Place your bid, Tutor recommends nil.");
  svc_.ShowGameMessage(text);
}

// Yields a bid from a digit key or a panel button, else kBidNone. handled starts out true and
// turns false for a key that is no allowed bid and for a click outside the panel.
TBid TGameFlow::ReadBidInput(bool& handled) {
  handled = true;
  const TFlowMessage m = svc_.LastMessage();
  // When seat 3's nil rules out another, both the key 0 and button 0 are left out.
  const int lowest = NilRefused() ? 1 : 0;
  if (m.kind == kMsgKeyDown) {
    // A key gives one digit, so bids of 10 to 13 can be made only with the buttons.
    if (m.key >= '0' + lowest && m.key <= '9') return static_cast<TBid>(m.key - '0');
    handled = false;
    return kBidNone;
  }
  if (m.kind != kMsgLeftButtonDown) return kBidNone;
  TFlowPoint point{m.x, m.y};
  for (int button = lowest; button <= 13; ++button) {
    if (!PointInRect(point.x, point.y, svc_.BidButtonHitRect(button))) continue;
    // The tracking returns the point where it ended, and the button counts only if that point is
    // still on it.
    point = svc_.TrackBidButton(button, point);
    if (PointInRect(point.x, point.y, svc_.BidButtonHitRect(button)))
      return static_cast<TBid>(button);
  }
  // Judged by the original click and not by the tracked point: a press inside the panel that chose
  // no bid still counts as handled.
  handled = PointInRect(m.x, m.y, svc_.BidPanelRect());
  return kBidNone;
}

void TGameFlow::SoloBidMade(TSeat seat, TBid bid) {
  SetBid(seat, bid);
  if (seat >= 2 && seat <= 4) {
    // Phrases are spaced ten apart by bid: nil is 100, a bid of 4 is 140. Bids above 7 come with a
    // gesture, 8 being phrase 180.
    const int phrase = 100 + 10 * bid;
    if (bid > 7)
      svc_.StartPuppetGesture(seat, phrase, 0);
    else
      svc_.PuppetSpeak(seat, phrase, 0);
  } else if (seat == 1 && bid == kBidNil && Chance(75)) {
    svc_.StartPuppetGesture(3, 60, 0);
  }
}

// Stores a bid and brings the seat display, the tally and the Score Pad in line with it. The
// tutor's advice is dropped because it was worked out before this bid was known.
void TGameFlow::SetBid(TSeat seat, TBid bid) {
  if (seat > 4) return;
  gBids[seat] = bid;
  ActingSeat = seat;
  svc_.SetPlayerBid(seat, bid);
  svc_.ShowBidTally();
  svc_.UpdateScorePad();
  tutorBidAdvice_ = kNoAdvice;
  PhaseStep = 1;
}

// Moves the turn on in either case and returns true once no seat is left at kBidNone.
bool TGameFlow::NextBidder() {
  gCurrentBidder = NextPlayer(gCurrentBidder);
  for (TSeat seat = 1; seat <= 4; ++seat)
    if (gBids[seat] == kBidNone) return false;
  return true;
}

void TGameFlow::SoloBiddingDone() {
  if (NextBidder()) {
    // NextBidder has ruled out kBidNone, so a value of 0 or less here is a nil of either kind,
    // which may call for passing.
    if (gBids[1] <= 0 || gBids[3] <= 0 || gBids[2] <= 0 || gBids[4] <= 0)
      DecidePassing();
    else
      gGamePhase = kPhasePlay;
    svc_.UpdateScorePad();
    // Play is prepared here only when no passing comes first; otherwise PassingStep gets there
    // through StartPlay.
    if (gGamePhase == kPhasePlay) {
      gTrickLeader = gCurrentPlayer = FirstLeader();
      ReserveUndoBid();
      svc_.ShowBidTally();
      SetTurnText(true);
    }
  }
  // Step 0 is right for whatever comes next: another bidder, the passing or the play.
  PhaseStep = 0;
}

// Seats 1 and 3 get a phase of their own because the player has to choose cards. Seats 2 and 4
// need no input and finish within this call.
void TGameFlow::DecidePassing() {
  std::int16_t team13 = 0, team24 = 0;
  PassCounts(team13, team24);
  gGamePhase = team13 > 0 ? kPhasePassing : kPhasePlay;
  if (team24 > 0) {
    // The opponents exchange at once, out of sight.
    TPass pass2 = kEmptyPass, pass4 = kEmptyPass;
    // Both passes are chosen before either hand receives cards, so a card just received cannot be
    // handed back.
    ComputerPassPlayer2(pass2, team24);
    ComputerPassPlayer4(pass4, team24);
    AddPassedCards(gHands[2], pass4);
    AddPassedCards(gHands[4], pass2);
    if (gShowNilAnimation) svc_.StartNilAnimation(team24);
  }
}

// --- Nil card passing
// ------------------------------------------------------------------------------

bool TGameFlow::PassingStep() {
  if (!IsSoloGame()) return NetPassingStep();
  // In a solo game step 0 lets the player choose, step 1 shows the partner's cards until a click,
  // and step 2 starts play.
  switch (PhaseStep) {
    case 0:
      return SoloPassingStart();
    case 1:
      return SoloPassExchange();
    case 2:
      StartPlay();
      return true;
    default:
      return false;
  }
}

bool TGameFlow::SoloPassingStart() {
  // A button state of 0 means the choice has not been set up yet. The first call falls through to
  // the set-up below, and later calls read input here.
  if (svc_.GetPassButtonState() != 0) {
    bool confirmed = false;
    const bool handled = ReadPassInput(confirmed);
    if (confirmed) {
      if (gSoundEffects) svc_.PlayLocationSound(0);
      // Sets PhaseStep to 1, which ends the choosing.
      SoloPassConfirmed();
    }
    return handled;
  }
  std::int16_t team13 = 0, team24 = 0;
  PassCounts(team13, team24);
  if (team13 <= 0) {
    StartPlay();
    return true;
  }
  // At most four cards are passed; the instruction texts stop at four too.
  gPassCount = team13 > 4 ? 4 : team13;
  gPassSelection = kEmptyPass;
  svc_.HideScorePad();
  svc_.ShowPassButton(1);
  svc_.HideStatusText();
  svc_.ShowGameMessage(PassInstruction(false));
  return false;
}

std::string TGameFlow::PassInstruction(bool network) const {
  // The network game's pieces carry a blank of their own and end the text differently.
  static const char* const kLow[2][4] = {
      {"one low card.", "two low cards.", "three low cards.", "four low cards."},
      {" one low card.", " two low cards.", " three low cards.", " four low cards."}};
  static const char* const kHigh[2][4] = {
      {"one high card", "two high cards", "three high cards", "four high cards"},
      {" one high card", " two high cards", " three high cards", " four high cards"}};
  // Counts 1, 2 and 3 use entries 0, 1 and 2, and anything else uses the last one.
  const int piece = gPassCount >= 1 && gPassCount <= 3 ? gPassCount - 1 : 3;
  const std::string partner = svc_.SeatName(3);
  // A positive bid of seat 1 means the nil is the partner's, who needs low cards. If both bid nil,
  // the player's own nil decides the text.
  if (gBids[1] > 0) return partner + " bid nil, pass " + kLow[network][piece];
  return std::string(" You bid nil, pass ") + kHigh[network][piece] + " to " + partner +
         (network ? " ." : " . ");
}

// Tries a click on a chosen card first, then one on the hand, and the confirmation last.
// Confirming needs exactly gPassCount cards.
bool TGameFlow::ReadPassInput(bool& confirmed) {
  confirmed = false;
  const TFlowMessage m = svc_.LastMessage();
  const int chosen = CountPass(gPassSelection);
  if (m.kind == kMsgLeftButtonDown) {
    if (chosen > 0) {
      for (int place = 0; place < gPassCount; ++place) {
        if (gPassSelection[place] != kNoCard && Inside(m, svc_.PassCardSlotRect(place))) {
          UnselectPassCard(place);
          return true;
        }
      }
    }
    // With all places filled the hand no longer reacts; a chosen card has to be taken back first.
    if (chosen < gPassCount) {
      const int slot = HandSlotAt(m.x, m.y);
      if (slot >= 0) {
        SelectPassCard(slot);
        return true;
      }
    }
  }
  if (chosen != gPassCount) return false;
  if (m.kind == kMsgLeftButtonDown && Inside(m, svc_.PassButtonRect())) {
    confirmed = svc_.TrackPassButton();
    return true;
  }
  if (m.kind == kMsgKeyDown && (m.key == 13 || m.key == 'P')) {
    // SoloPassingStart looks at confirmed separately, so the key takes effect although the
    // function returns false.
    confirmed = true;
    svc_.ShowPassButton(3);
    svc_.WaitTicks(1);
    svc_.ShowPassButton(2);
  }
  return false;
}

// Moves a card from the hand to the first free pass place. Its hand slot becomes kNoCard, so the
// card is held in one place only.
void TGameFlow::SelectPassCard(int slot) {
  if (slot < 0 || slot > 12 || gHands[1][slot] == kNoCard) return;
  for (int place = 0; place < gPassCount; ++place) {
    if (gPassSelection[place] != kNoCard) continue;
    const TCard card = gHands[1][slot];
    gPassSelection[place] = card;
    gHands[1][slot] = kNoCard;
    const TRect r = svc_.PassCardSlotRect(place);
    svc_.ShowCardAt(card, r.left, r.top);
    svc_.HideHandCard(slot);
    // State 2 is shown when the last place is filled; UnselectPassCard goes back to state 1.
    if (CountPass(gPassSelection) == gPassCount) svc_.ShowPassButton(2);
    svc_.PlaySoundOnChannel0(kWaveCard);
    svc_.WaitTicks(gGameSpeed + 6);
    return;
  }
}

void TGameFlow::UnselectPassCard(int place) {
  if (place < 0 || place >= gPassCount || gPassSelection[place] == kNoCard) return;
  const TCard card = gPassSelection[place];
  gPassSelection[place] = kNoCard;
  // Back to the slot it was dealt in, so the hand keeps its order.
  int slot = FindCard(ShownHand, card);
  // If the card is not found or its old slot is taken, the first empty slot is used. A result
  // above 12 means nothing was found.
  if (slot > 12 || gHands[1][slot] != kNoCard) slot = FindCard(gHands[1], kNoCard);
  if (slot > 12) return;
  gHands[1][slot] = card;
  svc_.ShowHandCard(card, slot);
  const TRect r = svc_.PassCardSlotRect(place);
  svc_.EraseCardAt(r.left, r.top);
  if (svc_.GetPassButtonState() != 1) svc_.ShowPassButton(1);
  svc_.PlaySoundOnChannel0(kWaveCard);
  svc_.WaitTicks(gGameSpeed + 6);
}

void TGameFlow::SoloPassConfirmed() {
  svc_.HidePassButton();
  PartnerPass = kEmptyPass;
  // Seat 3 chooses while the player's cards are not yet in its hand, so it cannot pass one of them
  // straight back.
  ComputerPassPlayer3(PartnerPass, gPassCount);
  RecordPassedCards(1, gPassSelection);
  svc_.ShowPassCards(PartnerPass, gPassCount, true);
  svc_.HideStatusText();
  svc_.ShowGameMessage(svc_.SeatName(3) + "'s passed cards. Click anywhere to continue.");
  PhaseStep = 1;
}

bool TGameFlow::SoloPassExchange() {
  if (!IsClick()) return false;
  svc_.HideStatusText();
  svc_.ErasePassCards(gPassCount);
  // The chosen cards left the hand in SelectPassCard, so gPassCount slots are free for the
  // partner's: 13 - 2 + 2 is 13 again.
  AddPassedCards(gHands[1], PartnerPass);
  AddPassedCards(gHands[3], gPassSelection);
  // These cards now belong to seat 3's hand and must not stay in the selection as well.
  gPassSelection = kEmptyPass;
  svc_.ClearHandCards();
  // Deals the hand again on screen, since its cards have changed; play starts with the next step.
  svc_.StartDeal(gHands[1], false);
  PhaseStep = 2;
  return true;
}
