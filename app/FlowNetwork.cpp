// SPDX-License-Identifier: MIT
// The game flow of a network table: starting and restarting a network game at the table, the
// host's deal, the steps after each blind-nil decision and bid, the card exchange, the start of
// play, the network forms of the trick steps and the turn texts every machine shows.
#include <algorithm>

#include "app/GameFlow.h"
#include "app/Settings.h"
#include "engine/CardMemory.h"
#include "engine/Rules.h"
#include "engine/Tables.h"
#include "netgame/GameNetworking.h"
#include "netgame/NetPlayers.h"
#include "netgame/NetSenders.h"
#include "netgame/Roles.h"

namespace {

// The four hands as this machine's seats hold them, with the players' ids.
TDealRecord HandsOfTheTable() {
  TDealRecord record;
  for (TSeat seat = 1; seat <= 4; ++seat) {
    record.ids[seat - 1] = NetPlayerIdAt(seat);
    record.hands[seat - 1] = gHands[seat];
  }
  return record;
}

bool AnySeatHolds(TBid bid) {
  for (TSeat seat = 1; seat <= 4; ++seat)
    if (gBids[seat] == bid) return true;
  return false;
}

}  // namespace

std::function<void(const char*, std::int32_t, int)> TGameFlow::cardTiming;

void TGameFlow::StartNetGame() {
  if (gChatWindowShown)
    svc_.ShowChatWindow();
  else
    svc_.LayoutWithChat();
  ResetGame();
  svc_.StopAnimation();
  AddNewGameScorePadLines();
  ResetNetHand();
}

void TGameFlow::ResetNetHand() {
  ResetHand();
  PartnerPassArrived = PassTakenIn = 0;
  NetPreviousTrickText.clear();
  PhaseStep = 0;
}

// --- The deal ------------------------------------------------------------------------------------

void TGameFlow::HostDeal() {
  ShuffleDeck(gDeck);
  DealDeck(gDeck, gHands[1], gHands[2], gHands[3], gHands[4]);
  ResetPassing();
  ClearHumanReady();
  TDealRecord deal = HandsOfTheTable();
  deal.firstBidderId = NetPlayerIdAt(gCurrentBidder);
  ShowDealtHand();
  NSHSendDealMessage(gNetGame, kNSpAllPlayers, deal);
}

void TGameFlow::ShowDealtHand() {
  SaveDealtHands(gHands);
  ShownHand = gHands[1];
  ClearHand(gHands[1]);
  svc_.RedrawTable();
  gGamePhase = kPhaseDeal;
  PhaseStep = 0;
  DealStep();
}

// --- Blind nil -----------------------------------------------------------------------------------

void TGameFlow::SetBlindNilDecision(TSeat seat, bool blindNil) {
  if (seat < 1 || seat > 4) return;
  gBids[seat] = blindNil ? kBidBlindNil : kBidBlindNilDeclined;
  ActingSeat = seat;
  svc_.SetPlayerBid(seat, blindNil ? kBidBlindNil : kBidNone);
  svc_.UpdateScorePad();
  PhaseStep = 1;
}

bool TGameFlow::NetBlindNilStep(TSeat seat) {
  const std::string name = svc_.SeatName(seat);
  const bool yes = gBids[seat] == kBidBlindNil;
  gCurrentBidder = NextPlayer(gCurrentBidder);
  const bool allDecided = !AnySeatHolds(kBidNone);
  // A seat whose partner bid blind nil may not, unless the rules allow both partners a nil.
  const bool mayNotDecide = !allDecided && gBids[gCurrentBidder] == kBidNone &&
                            !gGameRules.allowBothPartnersToBidNil &&
                            gBids[PartnerOf(gCurrentBidder)] == kBidBlindNil;
  std::string status;
  if (allDecided) {
    // Declining leaves the seat to bid as usual.
    for (TSeat s = 1; s <= 4; ++s)
      if (gBids[s] == kBidBlindNilDeclined) gBids[s] = kBidNone;
    status = gCurrentBidder == 1 ? " Place your bid."
                                 : " " + svc_.SeatName(gCurrentBidder) + " is bidding.";
  } else if (gCurrentBidder == 1) {
    status = " Will you will bid Blind Nil?";
    // Not offered to a local player declined for at once below.
    if (!mayNotDecide) svc_.ShowBlindNilPrompt(1);
  } else {
    status = " " + svc_.SeatName(gCurrentBidder) + " is deciding about Blind Nil.";
  }
  svc_.ShowTableMessage(seat == 1 ? status.substr(1)
                                  : name + (yes ? " bid Blind Nil." : " did not bid Blind Nil.") +
                                        status);
  PhaseStep = 0;
  if (allDecided)
    gGamePhase = kPhaseBidding;
  else if (mayNotDecide)
    HandleBlindNilMessage(NetPlayerIdAt(gCurrentBidder), false);  // on every machine alike
  return true;
}

// --- Bidding -------------------------------------------------------------------------------------

void TGameFlow::NetBiddingStep() {
  const TSeat bidder = gCurrentBidder;
  const TBid bid = gBids[bidder];
  const bool allBid = NextBidder();
  bool passing = false;
  std::string status;
  if (allBid) {
    std::int16_t team13 = 0, team24 = 0;
    PassCounts(team13, team24);
    passing = std::any_of(gBids + 1, gBids + 5, [](TBid b) { return b < 1; }) &&
              (team13 > 0 || team24 > 0);
    status = passing ? " Waiting for the opponents to pass cards." : " Playing.";
  } else {
    status = gCurrentBidder == 1 ? " Place your bid."
                                 : " " + svc_.SeatName(gCurrentBidder) + " is bidding.";
  }
  if (bidder == 1) {
    svc_.ShowTableMessage(status.substr(1));
  } else {
    const std::string name = svc_.SeatName(bidder);
    const std::string what = bid == kBidBlindNil ? " bid Blind Nil."
                             : bid == kBidNil    ? " bid Nil."
                                                 : " bid " + std::to_string(bid) + ".";
    svc_.ShowTableMessage(name + what + status);
  }
  PhaseStep = 0;
  if (allBid && passing) {
    gGamePhase = kPhasePassing;
    NetPassingStart();
  } else if (allBid) {
    gGamePhase = kPhasePlay;
    svc_.ShowBidTally();
    if (IsNetworkHost())
      HostBeginPlay();
    else
      gGamePhase = kPhaseAwaitPlay;
  } else if (gBids[gCurrentBidder] == kBidBlindNil) {
    // A blind-nil bidder's turn is taken at once, on every machine alike.
    HandleBidMessage(NetPlayerIdAt(gCurrentBidder), kBidBlindNil);
  }
}

// --- Card passing --------------------------------------------------------------------------------

void TGameFlow::NetPassingStart() {
  PartnerPassArrived = 0;
  std::int16_t team13 = 0, team24 = 0;
  PassCounts(team13, team24);
  if (IsNetworkHost()) {
    // The host's records stand in its seats' order: 0 and 2 its own team.
    for (int i = 0; i < gNetPlayerCount; ++i)
      SetNetPlayerPassDone(i, (i % 2 == 0 ? team13 : team24) == 0);
    // The computer players pass at once, each to its partner.
    for (const TSeat seat : {TSeat(2), TSeat(4), TSeat(3)}) {
      const std::int16_t count = TeamOf(seat) == 0 ? team13 : team24;
      if (count <= 0 || !IsComputerPlayer(seat)) continue;
      TPassRecord pass;
      ComputerPassForSeat(seat, pass.cards, count);
      pass.passerId = NetPlayerIdAt(seat);
      pass.recipientId = NetPlayerIdAt(PartnerOf(seat));
      SubmitPass(pass);
    }
  }
  if (team13 <= 0) return;
  gPassCount = std::min<std::int16_t>(team13, 4);
  gPassSelection = kEmptyPass;
  svc_.HideScorePad();
  svc_.ShowPassButton(1);
  svc_.HideStatusText();
  svc_.ShowGameMessage(PassInstruction(true));
}

bool TGameFlow::NetPassingStep() {
  if (gGamePhase != kPhasePassing) return false;
  if (PassTakenIn) {
    // The new hand has been dealt here: this table is ready for play.
    PassTakenIn = 0;
    FinishPassing();
    return false;
  }
  if (PartnerPassArrived) {
    if (!IsClick()) return false;
    NetPassExchange();
    return true;
  }
  if (svc_.GetPassButtonState() == 0) return false;
  bool confirmed = false;
  const bool handled = ReadPassInput(confirmed);
  if (!confirmed) return handled;
  TPassRecord pass;
  pass.cards = gPassSelection;
  pass.passerId = NetPlayerIdAt(1);
  pass.recipientId = NetPlayerIdAt(3);
  RecordPassedCards(1, gPassSelection);
  MyPassedCards = gPassSelection;
  gPassSelection = kEmptyPass;
  svc_.HidePassButton();
  svc_.ErasePassCards(gPassCount);
  // Said first: on the host this pass may complete the exchange and show the partner's cards.
  svc_.ShowTableMessage("Waiting for " + svc_.SeatName(3) + "'s passed cards.");
  SubmitPass(pass);
  return handled;
}

void TGameFlow::ReceivePassedCards(const TPass& cards) {
  PartnerPassArrived = 1;
  gPassSelection = cards;
  svc_.ShowPassCards(cards, gPassCount, true);
  svc_.ShowTableMessage(svc_.SeatName(3) + "'s passed cards. Click anywhere to continue.");
}

void TGameFlow::NetPassExchange() {
  // Taken in once: a second click must not add them again.
  PartnerPassArrived = 0;
  svc_.ErasePassCards(gPassCount);
  AddPassedCards(gHands[1], gPassSelection);
  gPassSelection = kEmptyPass;
  svc_.ClearHandCards();
  svc_.StartDeal(gHands[1], false);
  svc_.ShowTableMessage("Waiting for everyone to finish passing.");
  // Reported once the deal is over (the next step), so play never begins while a table is
  // still dealing: a card led meanwhile would wait there for the deal to end.
  PassTakenIn = 1;
}

// --- Play ----------------------------------------------------------------------------------------

void TGameFlow::HostBeginPlay() {
  NSHSendHandInfoMessage(gNetGame, kNSpAllPlayers, HandsOfTheTable());
  gTrickLeader = gCurrentPlayer = FirstLeader();
  TPlayBeginRecord begin;
  begin.trickNumber = gTrickNumber;
  begin.spadesBroken = gSpadesBroken;
  begin.leaderId = NetPlayerIdAt(gCurrentPlayer);
  svc_.UpdateScorePad();
  NSHSendPlayBeginMessage(gNetGame, kNSpAllPlayers, begin);
  ShowNetTurnStatus(true);
}

bool TGameFlow::NetCardPlayed(TSeat seat) {
  if (seat < 1 || seat > 4) return false;
  const int slot = ChosenSlot;
  MoveCardToTrick(seat);
  if (cardTiming) cardTiming("drawn", NetPlayerIdAt(seat), slot);
  if (TrickComplete(gTricks[gTrickNumber])) {
    NetTrickComplete();
  } else {
    ShowNetTurnStatus(gTrickNumber == 0);
    PhaseStep = 0;
  }
  return true;
}

void TGameFlow::NetTrickComplete() {
  const TTrick& trick = gTricks[gTrickNumber];
  const TSeat winner = TrickWinner(trick, gTrickLeader);
  UpdateCardMemory(trick, gTrickLeader, winner);
  ShowNetTrickWinner(winner);
  // The trick's wait counts from its last card, alike at every table.
  svc_.ResetTimer(0);
  svc_.TimerElapsed(0, 10 * gGameSpeed + 30);
  PhaseStep = 3;
}

bool TGameFlow::NetTrickWon() {
  if (!svc_.TimerElapsed(0, 10 * gGameSpeed + 30)) return false;
  TakeTrick(TrickWinner(gTricks[gTrickNumber], gTrickLeader));
  if (gTrickNumber < 13) ShowNetTurnStatus(false);
  return true;
}

void TGameFlow::ShowNetTurnStatus(bool newHand) {
  const int inTrick = CardsInTrick(gTricks[gTrickNumber]);
  // The previous trick's winner is named only at the first lead after it.
  if (newHand || inTrick > 0) NetPreviousTrickText.clear();
  const bool iLead = gTrickLeader == 1;
  std::string text;
  if (gCurrentPlayer == 1) {
    const int style = gGameRules.leadStyle;
    const bool lowestClub = newHand && CountSuit(gHands[1], kClubs) > 0 &&
                            (style == kLeadTwoOfClubsLow || (style == kLeadTwoOfClubs && iLead));
    if (lowestClub)
      text = iLead ? "You must lead your lowest club." : "You must play your lowest club.";
    else
      text = NetPreviousTrickText + (iLead ? "Your lead..." : "Your turn...");
  } else if (inTrick > 0) {
    text = "Waiting for " + svc_.SeatName(gCurrentPlayer) + " to play.";
  } else {
    text = NetPreviousTrickText + "Waiting for the lead.";
  }
  svc_.ShowTableMessage(text);
}

void TGameFlow::ShowNetTrickWinner(TSeat seat) {
  NetLastTrickWinner = seat;
  const std::string name = svc_.SeatName(seat);
  svc_.ShowTableMessage(name + " won the trick.");
  NetPreviousTrickText =
      seat == 1 ? "You won the previous trick. " : name + " won the previous trick. ";
}

// --- Rating --------------------------------------------------------------------------------------

void TGameFlow::UpdateRating(bool won) {
  const int me = gMyNetPlayerIndex;
  const std::int32_t own = NetPlayerRating(me);
  // The other team at a table of four, everyone else at a smaller one; unrated counts as 1600.
  std::int32_t sum = 0, count = 0;
  for (int i = 0; i < gNetPlayerCount; ++i) {
    if (i == me || (gNetPlayerCount == 4 && (i - me) % 2 == 0)) continue;
    const std::int32_t rating = NetPlayerRating(i);
    sum += rating ? rating : 1600;
    ++count;
  }
  if (count == 0) return;
  const double x = std::clamp((sum / count - own) * 0.0025, -1.0, 1.0);
  const std::int32_t change = won ? std::max(1, static_cast<int>((x + 1) * 16))
                                  : std::min(-1, static_cast<int>((x - 1) * 16));
  SetNetPlayerRating(me, std::max<std::int32_t>(own + change, 100));
}
