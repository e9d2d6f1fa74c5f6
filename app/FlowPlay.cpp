// SPDX-License-Identifier: MIT
// Trick play, the scoring of a hand with the sandbag penalty, the move to the next hand and the
// end of a game: a solo game's statistics, a network game's rating and the lobby's reports.
#include "app/GameFlow.h"
#include "app/Gamehelpers.h"
#include "app/Settings.h"
#include "app/TestHooks.h"
#include "engine/CardMemory.h"
#include "engine/ComputerPlay.h"
#include "engine/Rules.h"
#include "engine/Scoring.h"
#include "engine/Tables.h"
#include "netgame/GameNetworking.h"
#include "netgame/LobbyLink.h"
#include "netgame/NetCommon.h"
#include "netgame/NetPlayers.h"
#include "netgame/NetSenders.h"
#include "netgame/Roles.h"
#include "scene/SoundEffects.h"

// Drives trick play and the end of a hand as a state machine in which PhaseStep names the step to
// run next. A card is chosen in step 0 and moved into the trick in step 1; a full trick goes
// through step 3, with a click wait in step 2 if wanted, and back to 0 until thirteen are taken.
// ScoreHand then leads through 4 or 5 to FinishHand in 6, and a finished game ends in 7.
// ChosenSlot, ActingSeat and gTrickNumber carry the state between steps, and network games use
// their own forms of steps 1 and 3.
bool TGameFlow::PlayStep() {
  switch (PhaseStep) {
    case 0: {
      if (!ActsForPlayer(gCurrentPlayer)) return false;
      bool handled = false;
      const TSeat seat = gCurrentPlayer;
      const int slot = GetCardToPlay(seat, handled);
      if (slot == -1) return handled;
      PlayChosenCard(seat, slot);
      // PlayChosenCard has already set PhaseStep to 1, so if an animation is still running below,
      // the card stays in the hand and step 1 moves it on a later call.
      if (!IsSoloGame()) {
        if (cardTiming) cardTiming("chosen", NetPlayerIdAt(seat), slot);
        NSHSendPlayCardMessage(gNetGame, kNSpAllPlayers, NetPlayerIdAt(seat),
                               static_cast<std::int16_t>(slot));
        // Into the trick at once, as at the other tables on its arrival: every table then
        // completes the trick, and ends its wait, at the same moment.
        if (svc_.AnimationDone()) NetCardPlayed(ActingSeat);
      }
      return handled;
    }
    case 1:
      return IsSoloGame() ? SoloCardPlayed(ActingSeat) : NetCardPlayed(ActingSeat);
    case 2:
      return WaitAfterTrick();
    case 3: {
      const bool taken = IsSoloGame() ? SoloTrickWon() : NetTrickWon();
      if (taken) {
        // TakeTrick has already raised gTrickNumber, so 13 means the trick at index 12 was just
        // taken. ScoreHand sets the next PhaseStep itself.
        if (gTrickNumber == 13)
          ScoreHand();
        else
          PhaseStep = 0;
      }
      return taken;
    }
    case 4:
      return WaitAfterHandResult();
    case 5:
      if (gFlashScore) svc_.StartScoreAnimation(HandStartScores, gTeamScores);
      PhaseStep = 6;
      return true;
    case 6:
      return FinishHand();
    case 7:
      // EndGame resets the game and clears the table, so it is held back until the animation has
      // run out.
      if (!svc_.IsAnimating()) {
        EndGame();
        return true;
      }
      return false;
    default:
      return false;
  }
}

// The leader must be set before SetTurnText, which words the prompt by gTrickLeader.
void TGameFlow::StartPlay() {
  gTrickLeader = gCurrentPlayer = FirstLeader();
  ReserveUndoBid();
  SetTurnText(true);
  svc_.ShowBidTally();
  gGamePhase = kPhasePlay;
  PhaseStep = 0;
}

TSeat TGameFlow::FirstLeader() {
  switch (gGameRules.leadStyle) {
    case kLeadHighBidder: {
      TSeat best = NextPlayer(gDealer);
      // The comparison is strict, so a tie goes to the seat that comes first after the dealer: if
      // the next two seats both bid 4 and nobody bids more, the nearer one leads.
      for (TSeat seat = NextPlayer(best), n = 1; n < 4; seat = NextPlayer(seat), ++n)
        if (gBids[seat] > gBids[best]) best = seat;
      return best;
    }
    case kLeadTwoOfClubs:
    case kLeadTwoOfClubsLow:
      for (TSeat seat = 1; seat <= 4; ++seat)
        if (HasCard(gHands[seat], kTwoOfClubs)) return seat;
      return NextPlayer(gDealer);
    default:
      return NextPlayer(gDealer);
  }
}

// Returns the hand slot to play, or -1 when there is none yet and step 0 must ask again. handled
// can be true together with -1: a click on an illegal card is used up but plays nothing.
int TGameFlow::GetCardToPlay(TSeat seat, bool& handled) {
  handled = false;
  if (seat == 1 && gDemonstration) {
    svc_.ShowGameMessage(" Click to Stop...");
    handled = true;
    return ComputerPlayPlayer1();
  }
  if (seat == 1) {
    if (IsSoloGame()) ShowTurnPrompt();
    const int slot = ReadCardClick(handled);
    if (slot == -1) return -1;
    if (IsLegalPlay(gHands[1], slot)) return slot;
    svc_.PlaySound(kWaveIllegalCard);
    return -1;
  }
  if (seat < 2 || seat > 4) return -1;
  // A computer seat of a network game, on the host: a moment's thought before the card leaves.
  if (!IsSoloGame() && !svc_.TimerElapsed(0, svc_.ThinkingDelay())) return -1;
  // A solo game does not wait before this choice; its pause comes in SoloCardPlayed, once the card
  // is chosen.
  handled = true;
  return ComputerPlayForSeat(seat);
}

// Sets handled only when a card is hit and otherwise leaves it alone, so the caller must clear it
// first, as GetCardToPlay does.
int TGameFlow::ReadCardClick(bool& handled) {
  const TFlowMessage m = svc_.LastMessage();
  if (m.kind != kMsgLeftButtonDown) return -1;
  const int slot = HandSlotAt(m.x, m.y);
  if (slot >= 0) handled = true;
  return slot;
}

int TGameFlow::HandSlotAt(int x, int y) {
  // Hand cards overlap and each lies over the one before: the topmost card under the pointer
  // is the one the user sees and means.
  for (int slot = 12; slot >= 0; --slot)
    if (gHands[1][slot] != kNoCard && PointInRect(x, y, svc_.HandSlotRect(slot))) return slot;
  return -1;
}

// Only records the choice: the card stays in gHands until MoveCardToTrick fetches it through
// ChosenSlot. A seat or slot out of range changes nothing, PhaseStep included.
void TGameFlow::PlayChosenCard(TSeat seat, int slot) {
  if (seat < 1 || seat > 4 || slot < 0 || slot > 12) return;
  ChosenSlot = static_cast<std::int16_t>(slot);
  ActingSeat = seat;
  if (seat == 1) {
    svc_.HideHandCard(slot);
    svc_.ClearCardHighlight();
    // Kept apart from ChosenSlot, which the other seats overwrite, because CompleteTrick needs the
    // user's slot for PushUndo.
    UserCardSlot = static_cast<std::int16_t>(slot);
  } else if (IsSoloGame() || IsComputerPlayer(seat)) {
    // The reaction is judged on a copy that already holds the new card; the real trick changes
    // only in MoveCardToTrick.
    TTrick trick = gTricks[gTrickNumber];
    trick[seat] = gHands[seat][slot];
    ReactToCard(seat, trick);
  }
  PhaseStep = 1;
}

bool TGameFlow::SoloCardPlayed(TSeat seat) {
  if (seat < 1 || seat > 4) return false;
  // Computer cards and demonstration cards wait out the thinking delay here, while the user's own
  // card moves at once.
  if ((gDemonstration || seat != 1) && !svc_.TimerElapsed(0, svc_.ThinkingDelay())) return false;
  MoveCardToTrick(seat);
  if (seat == 1 && !gDemonstration) svc_.HideStatusText();
  if (TrickComplete(gTricks[gTrickNumber]))
    CompleteTrick();
  else
    PhaseStep = 0;
  return true;
}

// Relies on ChosenSlot being set and on the callers having checked the seat. The played slot is
// emptied, not closed up, so the other cards keep their slot numbers.
void TGameFlow::MoveCardToTrick(TSeat seat) {
  const TCard card = gHands[seat][ChosenSlot];
  gTricks[gTrickNumber][seat] = card;
  gHands[seat][ChosenSlot] = kNoCard;
  if (seat == 1) svc_.HideHandCard(ChosenSlot);
  svc_.ShowPlayedCard(seat, card);
  svc_.PlaySoundOnChannel0(kWaveCard);
  // This also steps on after the fourth card; TakeTrick then replaces the value with the trick's
  // winner.
  gCurrentPlayer = NextPlayer(gCurrentPlayer);
  // The advice was worked out for the table before this card, so ShowTurnPrompt must ask for it
  // afresh.
  tutorPlayAdvice_ = kNoAdvice;
}

void TGameFlow::CompleteTrick() {
  const TTrick& trick = gTricks[gTrickNumber];
  // Saved before TakeTrick runs, while gTrickLeader and gTrickNumber still describe this trick.
  PushUndo(trick, gTrickNumber, UserCardSlot, gTrickLeader);
  const TSeat winner = TrickWinner(trick, gTrickLeader);
  UpdateCardMemory(trick, gTrickLeader, winner);
  // TakeTrick sets gSpadesBroken only later, so the second argument is true just for the trick
  // that breaks spades. The last trick, index 12, gets no reaction.
  if (gTrickNumber != 12) ReactToTrick(winner, !gSpadesBroken && TrickHasSuit(trick, kRuvezo));
  if (gWaitForClick && !gDemonstration) {
    svc_.HideStatusText();
    svc_.ShowGameMessage(svc_.SeatName(winner) + " won the trick." +
                         " Click anywhere to continue.");
    PhaseStep = 2;
  } else {
    PhaseStep = 3;
  }
}

bool TGameFlow::WaitAfterTrick() {
  if (IsClick()) {
    PhaseStep = 3;
    svc_.HideStatusText();
    svc_.ResetTimer(0);
    return true;
  }
  // The timer only calms the faces; it takes a click to move on to step 3.
  if (svc_.TimerElapsed(0, 240)) ExpressionsToPlain();
  return false;
}

bool TGameFlow::SoloTrickWon() {
  // With gWaitForClick the click in step 2 was the wait, and a demonstration needs none. Otherwise
  // a gGameSpeed of 3 gives a wait of 60.
  if (!gDemonstration && !gWaitForClick && !svc_.TimerElapsed(0, 10 * gGameSpeed + 30))
    return false;
  const TSeat winner = TrickWinner(gTricks[gTrickNumber], gTrickLeader);
  PreviousTrickText = svc_.SeatName(winner) + " won the previous trick. ";
  TurnText = gTutor ? " May I suggest:" : (winner == 1 ? " Your lead..." : " Your turn...");
  svc_.HideStatusText();
  ExpressionsToPlain();
  if (gTutor) svc_.ClearCardHighlight();
  // gTrickNumber is not yet raised here, so this first holds as the twelfth trick is taken, with
  // one card left in each hand.
  if (gDemonstration && gAutoFinish && gTrickNumber > 10) StopAutoFinish();
  TakeTrick(winner);
  return true;
}

void TGameFlow::TakeTrick(TSeat winner) {
  const TTrick& trick = gTricks[gTrickNumber];
  gTrickLeader = gCurrentPlayer = winner;
  if (TrickHasSuit(trick, kRuvezo)) gSpadesBroken = 1;
  ++gTricksTaken[winner];
  svc_.SetPlayerTricks(winner, gTricksTaken[winner]);
  svc_.ShowBidTally();
  ++gTrickNumber;
  tutorPlayAdvice_ = kNoAdvice;
  // The thirteenth trick stays on the table through the scoring.
  if (gTrickNumber < 13) svc_.RedrawPlayedCardAreas();
  svc_.RedrawAllTrickPiles();
  svc_.UpdateScorePad();
}

// Adds the hand to the running totals, so it must run once per hand. The old scores are saved
// first because step 5 animates from them to the new ones.
void TGameFlow::ScoreHand() {
  HandStartScores[0] = gTeamScores[0];
  HandStartScores[1] = gTeamScores[1];
  SandbagPenalties[0] = SandbagPenalties[1] = 0;
  HandPoints[0] = TeamHandScore(1, 3);
  HandPoints[1] = TeamHandScore(2, 4);
  gTeamBags[0] = static_cast<std::int16_t>(gTeamBags[0] + TeamBags(1, 3));
  gTeamBags[1] = static_cast<std::int16_t>(gTeamBags[1] + TeamBags(2, 4));
  // A count below 1 can only arrive in a damaged rules record; it then costs nothing.
  const std::int32_t count = gGameRules.sandbagsCount;
  if (gGameRules.sandbags && count >= 1) {
    for (int team = 0; team < 2; ++team) {
      // Each full count costs one penalty and the rest carries over: with a count of 10 and a
      // penalty of 100, 23 bags leave 3 and cost 200.
      while (gTeamBags[team] >= count) {
        gTeamBags[team] = static_cast<std::int16_t>(gTeamBags[team] - count);
        SandbagPenalties[team] =
            static_cast<std::int16_t>(SandbagPenalties[team] - gGameRules.sandbagsPenalty);
      }
    }
  }
  for (int team = 0; team < 2; ++team) {
    gTeamScores[team] =
        static_cast<std::int16_t>(gTeamScores[team] + HandPoints[team] + SandbagPenalties[team]);
    svc_.SetTeamScore(team, gTeamScores[team]);
    svc_.SetTeamSandbags(team, gTeamBags[team]);
  }
  const std::int32_t target = gGameRules.gameTo;
  // A tie at or above the target plays on: with a target of 500, 510 to 510 brings another hand,
  // 510 to 490 ends the game.
  GameIsOver =
      (gTeamScores[0] >= target || gTeamScores[1] >= target) && gTeamScores[0] != gTeamScores[1];
  svc_.UpdateScorePad();
  ReportCompletedHand(++HandNumber, DealtHands);
  PhaseStep = 5;
  // Back from 13 to 12, the index of the last trick, which is still on the table; GameOver empties
  // the trick at this index.
  --gTrickNumber;
  if (IsSoloGame()) {
    ClearUndo();
    // A finished game skips the announcement. A demonstration still makes it but does not stop for
    // a click in step 4.
    if (!GameIsOver && AnnounceHandResult(SandbagPenalties[0] != 0) && !gDemonstration)
      PhaseStep = 4;
  }
}

bool TGameFlow::WaitAfterHandResult() {
  if (IsClick()) {
    PhaseStep = 5;
    svc_.HideStatusText();
    svc_.ResetTimer(0);
    return true;
  }
  if (!svc_.TimerElapsed(0, 240)) {
    // Shows the waiting expression once: 255 is no seat, so later calls pass over this block.
    if (PendingExpression != 0 && ActingSeat >= 2 && ActingSeat <= 4) {
      svc_.SetExpression(ActingSeat, PendingExpression);
      ActingSeat = 255;
      PendingExpression = 0;
    }
  } else {
    ExpressionsToPlain();
  }
  return false;
}

bool TGameFlow::FinishHand() {
  // Only a solo game that goes on pauses here, for one and a half thinking delays; a delay of 40
  // gives 60.
  if (IsSoloGame() && !GameIsOver &&
      !svc_.TimerElapsed(0, static_cast<int>(1.5 * svc_.ThinkingDelay())))
    return false;
  AddScorePadLines(HandPoints[0], HandPoints[1], SandbagPenalties[0], SandbagPenalties[1]);
  svc_.HideScorePad();
  svc_.EraseAllTrickPiles();
  svc_.RedrawPlayedCardAreas();
  gDealer = NextPlayer(gDealer);
  ExpressionsToPlain();
  if (GameIsOver) {
    GameOver();
    PhaseStep = 7;
  } else if (IsSoloGame()) {
    gTrickNumber = 0;
    svc_.ClearCardHighlight();
    NextHand();
  } else {
    gTrickNumber = 0;
    svc_.ClearCardHighlight();
    ResetHand();
    gGamePhase = kPhaseBetweenHands;
    PhaseStep = 0;
    // Nobody is ready for the next hand before seeing this one's end; after a pass every
    // record was, and the host would deal at once.
    ClearHumanReady();
    SendPlayerReadyForNextHand();
  }
  return true;
}

void TGameFlow::GameOver() {
  gTricks[gTrickNumber] = kEmptyTrick;
  // Team 0 is seats 1 and 3, so this is the result for the player at this machine. GameIsOver
  // rules out equal scores.
  const bool won = gTeamScores[0] > gTeamScores[1];
  if (IsSoloGame()) {
    ++gSoloPlayed;
    if (won)
      ++gSoloWon;
    else
      ++gSoloLost;
    // A result of the same kind lengthens the streak, another kind starts a new one: after three
    // wins, a loss gives length 1 with gStreakIsWin 0.
    if ((gStreakIsWin != 0) == won) {
      ++gStreakLength;
    } else {
      gStreakLength = 1;
      gStreakIsWin = won ? 1 : 0;
    }
  } else {
    // A rating of 0 means unrated, and such a player is neither rated nor reported. UpdateRating
    // runs first so that the new rating is the one sent.
    if (CountHumanPlayers() > 1 && NetPlayerRating(gMyNetPlayerIndex) != 0) {
      UpdateRating(won);
      const std::int32_t rating = NetPlayerRating(gMyNetPlayerIndex);
      if (gNetGameFromLobby) Lobby().ReportPoints(rating);
      SendRatingPoints(rating);
    }
    // The host alone sends the result, so the lobby does not get one from each machine.
    if (IsNetworkHost() && gNetGameFromLobby) {
      if (const auto summary = TfrmGameHelpers::BuildPlayerSummary()) {
        summary->entries[0].score = gTeamScores[0];
        summary->entries[1].score = gTeamScores[1];
        Lobby().SendGameResults(*summary);
      }
    }
  }
  ReportGameOver();
  svc_.SetScorePadPlace(1);
  svc_.RedrawTable();
  svc_.StartGameOver(won);
}

void TGameFlow::EndGame() {
  svc_.HideStatusText();
  svc_.HideScorePad();
  ShowGameEnded(IsSoloGame() ? kPhaseIdle : kPhaseNetGameOver);
}

void TGameFlow::ShowGameEnded(std::int8_t phase) {
  ResetGame();
  svc_.EraseAllTrickPiles();
  // Set after ResetGame, so the phase the caller asked for stands whatever the reset leaves.
  gGamePhase = phase;
  PhaseStep = 0;
  svc_.StopAnimation();
  svc_.ResetTimers();
  if (IsSoloGame())
    svc_.ShowStatusText(SoloResultLine());
  else if (gIsHost)
    svc_.ShowStatusText("Select Restart Game from the Network menu to begin a new game.");
  else
    svc_.ShowStatusText("Waiting for the host to start a new game...");
  svc_.RedrawTable();
}

// The order of the tests matters: the lowest-club duty outranks the lead, and the lead outranks
// the tutor's wording.
void TGameFlow::SetTurnText(bool clearPrefix) {
  if (clearPrefix) PreviousTrickText.clear();
  if (gGameRules.leadStyle == kLeadTwoOfClubsLow && CountSuit(gHands[1], kClubs) > 0)
    TurnText =
        gTrickLeader == 1 ? " You must lead your lowest club." : " You must play your lowest club.";
  else if (gTrickLeader == 1)
    TurnText = " Your lead...";
  else if (gTutor && IsSoloGame())
    TurnText = " May I suggest:";
  else
    TurnText = " Your turn...";
}

void TGameFlow::ShowTurnPrompt() {
  svc_.ShowGameMessage(PreviousTrickText + TurnText);
  if (!gTutor) return;
  // Step 0 comes here again and again while the user thinks, so the advice is computed once and
  // kept until a card is played or a trick taken.
  if (tutorPlayAdvice_ == kNoAdvice) tutorPlayAdvice_ = ComputerPlayPlayer1();
  // The highlight may have been wiped by a redraw of the hand; frame the advice again then.
  if (tutorPlayAdvice_ != svc_.TutorCardSlot()) {
    svc_.ClearCardHighlight();
    // Advice that names no hand slot leaves the hand without a highlight.
    if (tutorPlayAdvice_ >= 0 && tutorPlayAdvice_ <= 12) {
      svc_.SetTutorCardSlot(static_cast<std::int16_t>(tutorPlayAdvice_));
      svc_.HighlightHandCard(tutorPlayAdvice_);
    }
  }
}
