// SPDX-License-Identifier: MIT
// The ready handshake, the deal, blind nil and bids, the card exchange through the host, the
// start of play, the cards played and the rating points.
#include "netgame/GameNetworking.h"

#include "engine/CardMemory.h"
#include "engine/Rules.h"
#include "engine/Tables.h"
#include "netgame/LobbyLink.h"
#include "netgame/NetCommon.h"
#include "netgame/NetGameServices.h"
#include "netgame/NetPlayers.h"
#include "netgame/NetSenders.h"
#include "netgame/Roles.h"

namespace {

std::int32_t OwnId() { return NetPlayerID(gMyNetPlayerIndex); }

// A nonzero skill is what marks a record as a computer player.
bool IsComputerId(std::int32_t id) { return NetPlayerSkill(FindNetPlayer(id)) != 0; }

// Three ready players are not enough: the table must be full before a deal or play can start.
bool AllReady() {
  if (gNetPlayerCount != 4) return false;
  for (int i = 0; i < gNetPlayerCount; ++i)
    if (!NetPlayerReady(i)) return false;
  return true;
}

bool AllPassDone() {
  for (int i = 0; i < gNetPlayerCount; ++i)
    if (!NetPlayerPassDone(i)) return false;
  // With no players the loop finds nothing undone, so the count is tested to keep an empty table
  // from passing as finished.
  return gNetPlayerCount > 0;
}

// Only the machine that decides for a seat may send its decision: the seat's own player, or
// the host for a computer player. Nobody decides for this machine's own seat.
bool SenderActsFor(NSpPlayerID from, TSeat seat) {
  const int index = NetPlayerIndexOfPosition(seat);
  if (index < 0 || index == gMyNetPlayerIndex) return false;
  // The host refuses every message for a computer seat, since it makes those decisions itself.
  if (NetPlayerSkill(index)) return !IsNetworkHost() && from == kNSpHostID;
  return from == NetPlayerID(index);
}

// A deal's four ids are this table's four players, each once.
bool AreTheTablesPlayers(const std::int32_t (&ids)[4]) {
  if (gNetPlayerCount != 4) return false;
  for (int i = 0; i < 4; ++i) {
    if (FindNetPlayer(ids[i]) < 0) return false;
    // Four known ids that all differ must cover all four players; a repeated id would leave one of
    // them without a hand.
    for (int j = 0; j < i; ++j)
      if (ids[j] == ids[i]) return false;
  }
  return true;
}

// Exactly count cards, from place 0, each once; the other places empty.
bool PassOfCount(const TPass& cards, int count) {
  // A count of 0 is refused, so a team that passes nothing cannot submit a pass. For a count of 2,
  // cards 5 and 17 followed by two empty places are accepted; 5 and 5, or a third card, are
  // refused.
  if (count < 1 || count > 4) return false;
  for (int place = 0; place < 4; ++place) {
    const TCard c = cards[place];
    if (place >= count) {
      if (c != kNoCard) return false;
      continue;
    }
    if (c < 0 || c > 51) return false;
    for (int other = 0; other < place; ++other)
      if (cards[other] == c) return false;
  }
  return true;
}

// The cards a seat's team passes this hand.
int PassCountOf(TSeat seat) {
  std::int16_t team13 = 0, team24 = 0;
  PassCounts(team13, team24);
  return TeamOf(seat) == 0 ? team13 : team24;
}

// Nil is refused while the partner has bid nil or blind nil, unless the rules allow both.
bool BidAllowed(TSeat seat, TBid bid) {
  // A seat that has bid blind nil may only confirm it, and any other recorded bid is final. If the
  // partner has bid nil and the rules do not allow both, nil is refused but 3 is accepted.
  if (gBids[seat] == kBidBlindNil) return bid == kBidBlindNil;
  if (gBids[seat] != kBidNone || bid < kBidNil) return false;
  const TBid partner = gBids[PartnerOf(seat)];
  return bid != kBidNil || gGameRules.allowBothPartnersToBidNil ||
         (partner != kBidNil && partner != kBidBlindNil);
}

// Every record whose partner passed to it gets the cards: into its hand in the host's copy, and
// shown to its player, who reports back once they are taken in. Computer players are done at
// once.
void HandOutPassedCards() {
  // Everyone starts ready and only those with cards to take in are cleared below, so AllReady then
  // waits for the recipients alone.
  SetAllNetPlayersReady();
  struct TDelivery {
    std::int32_t id;
    TPass cards;
  } deliveries[kMaxNetPlayers];
  // All deliveries are gathered before the first goes out. Handing one to a computer player
  // reports it done at once, and if later recipients had not been cleared yet, that report could
  // find everyone ready and start play too early.
  int n = 0;
  for (int i = 0; i < gNetPlayerCount; ++i) {
    TPass cards;
    GetNetPlayerPassedCards(i, cards);
    if (cards[0] == kNoCard) continue;
    SetNetPlayerReady(i, 0);
    const std::int32_t id = NetPlayerID(i);
    // The host's own cards are not added here; they reach it through HandlePassedCardsMessage.
    if (id != kNSpHostID) AddPassedCards(gHands[PositionOfNetPlayerIndex(i)], cards);
    deliveries[n++] = {id, cards};
  }
  for (int k = 0; k < n; ++k) {
    DeliverPassedCards(deliveries[k].id, deliveries[k].cards);
    // DeliverPassedCards sends nothing for a computer player, so its report is made here.
    if (IsComputerId(deliveries[k].id)) HandlePassDoneMessage(deliveries[k].id);
  }
}

}  // namespace

// --- Ready ---------------------------------------------------------------------------------------

void SendPlayerReady() {
  // The message goes to the others and the local handler is called directly, so this machine takes
  // the same step as they do. Bids and blind nil decisions follow the same pattern.
  if (!gNetGame) return;
  NSHSendPlayerReadyMessage(gNetGame, kNSpAllPlayers);
  HandlePlayerReadyMessage(NSpPlayer_GetMyID(gNetGame));
}

void SendPlayerReadyForNextHand() { SendPlayerReady(); }

void HandlePlayerReadyMessage(NSpPlayerID id) {
  const int index = FindNetPlayer(id);
  if (index < 0) return;
  // Read before the flag is set, so a repeated ready from a human does not replace the table text.
  const bool wasReady = NetPlayerReady(index);
  SetNetPlayerReady(index, 1);
  const bool allReady = AllReady();
  if (gGamePhase < kPhaseDeal && (!wasReady || NetPlayerSkill(index) != 0)) {
    char name[64] = "";
    if (allReady) {
      // For the first hand the host's seat is the dealer. Seats are numbered from this machine's
      // view, with its own player at 1: if the host sits just before it, NextPlayer gives 1 and
      // the text says it is your bid.
      if (gGamePhase == kPhaseGathering) {
        const int hostSeat = PositionOfNetPlayerIndex(FindNetPlayer(kNSpHostID));
        if (hostSeat >= 1) gDealer = TSeat(hostSeat);
      }
      const TSeat first = NextPlayer(gDealer);
      GetNetPlayerName(NetPlayerIndexOfPosition(first), name, sizeof name);
      const bool blindNil = gGameRules.allowBlindNilBids;
      if (first == 1)
        frmNetCommon->ShowTableMessage(blindNil
                                           ? "Dealing cards, you must decide about Blind Nil first."
                                           : "Dealing cards, your bid.");
      else
        frmNetCommon->ShowTableMessagef(blindNil ? "Dealing cards, %s must decide about Blind Nil"
                                                 : "Dealing cards, %s bids first.",
                                        name);
    } else if (index == gMyNetPlayerIndex) {
      frmNetCommon->ShowTableMessage(gNetPlayerCount < 4 ? "Waiting for other players to join."
                                                         : "Waiting for other players to be ready.");
    } else {
      GetNetPlayerName(index, name, sizeof name);
      // Names the nearest thing still missing: first this player's own ready, then more players,
      // then the others' ready.
      const char* format = !NetPlayerReady(gMyNetPlayerIndex)
                               ? "%s is ready. Click anywhere when ready."
                           : gNetPlayerCount < 4 ? "%s is ready. Waiting for other players to join."
                                                 : "%s is ready. Waiting for other players to be ready.";
      frmNetCommon->ShowTableMessagef(format, name);
    }
  }
  // Only a hand about to start is dealt: a ready arriving during play never deals again.
  if (!allReady || !IsNetworkHost() ||
      (gGamePhase != kPhaseGathering && gGamePhase != kPhaseBetweenHands))
    return;
  TNetGameServices& svc = NetServices();
  // The roster goes out before the first deal of a lobby game; later hands start from
  // kPhaseBetweenHands and skip it.
  if (gGamePhase == kPhaseGathering && gNetGameFromLobby) {
    if (const auto summary = svc.BuildPlayerSummary()) Lobby().SendGameRoster(*summary);
  }
  svc.HostDeal();
}

// --- Deal ----------------------------------------------------------------------------------------

void HandleDealMessage(const TDealRecord& deal) {
  gGamePhase = kPhaseDeal;
  // As the host's deal does, so the ready and passing texts follow this hand.
  ResetPassing();
  ClearHumanReady();
  // The message carries player ids because seat numbers differ between machines. The dealer
  // follows from the first bidder, the reverse of NextPlayer(gDealer) in the ready text.
  gCurrentBidder = SeatOfNetPlayer(deal.firstBidderId);
  gDealer = PreviousPlayer(gCurrentBidder);
  for (int i = 0; i < 4; ++i) {
    const TSeat seat = SeatOfNetPlayer(deal.ids[i]);
    // An unknown id or an invalid hand leaves that seat's cards as they were.
    if (seat && HandIsValid(deal.hands[i])) gHands[seat] = deal.hands[i];
  }
  NetServices().ShowDealtHand();
}

// --- Blind nil and bids --------------------------------------------------------------------------

void SendBlindNilDecision(std::int32_t id, bool blindNil) {
  // The local step also runs without a network game; only the sending is skipped.
  if (gNetGame) NSHSendBlindNilMessage(gNetGame, kNSpAllPlayers, blindNil ? 1 : 0, id);
  HandleBlindNilMessage(id, blindNil);
}

void HandleBlindNilMessage(std::int32_t id, bool blindNil) {
  const TSeat seat = SeatOfNetPlayer(id);
  if (!seat) return;
  TNetGameServices& svc = NetServices();
  // Seat 1 is this machine's own player, so only the other three seats speak.
  if (seat != 1) svc.PuppetSpeak(seat, blindNil ? 90 : 1210, 0);
  svc.SetBlindNilDecision(seat, blindNil);
}

void SendBid(std::int32_t id, TBid bid) {
  if (gNetGame) NSHSendBidMessage(gNetGame, kNSpAllPlayers, id, bid);
  HandleBidMessage(id, bid);
}

void HandleBidMessage(std::int32_t id, TBid bid) {
  const TSeat seat = SeatOfNetPlayer(id);
  if (!seat) return;
  TNetGameServices& svc = NetServices();
  svc.SetBid(seat, bid);
  // The line number follows from the bid: a bid of 3 speaks 130.
  if (seat != 1) svc.PuppetSpeak(seat, 100 + 10 * bid, 0);
}

// --- Card passing --------------------------------------------------------------------------------

void SubmitPass(const TPassRecord& pass) {
  if (!gNetGame) return;
  // The host collects all passes, so its own goes straight to the handler and the others travel to
  // it.
  if (IsNetworkHost())
    HandlePassCardsMessage(pass);
  else
    NSHSendPassCardsMessage(gNetGame, kNSpHostID, pass);
}

void HandlePassCardsMessage(const TPassRecord& pass) {
  if (!IsNetworkHost()) return;
  const int passer = FindNetPlayer(pass.passerId), recipient = FindNetPlayer(pass.recipientId);
  if (passer < 0 || recipient < 0) return;
  const TSeat seat = TSeat(PositionOfNetPlayerIndex(passer));
  // Updates the host's copy of the passer's hand; the host's own pass is left out here.
  if (pass.passerId != kNSpHostID) RemovePassedCards(gHands[seat], pass.cards);
  SetNetPlayerPassDone(passer, 1);
  // Stored on the recipient's record, not the passer's, because HandOutPassedCards goes through
  // the records by who receives. The last pass to come in triggers the handing out, so this must
  // come before the AllPassDone test.
  SetNetPlayerPassedCards(recipient, pass.cards);
  RecordPassedCards(seat, pass.cards);
  if (AllPassDone()) HandOutPassedCards();
}

// Three cases: this machine's player takes the cards directly, another human is sent them, and a
// computer player gets no message because HandOutPassedCards has already updated its hand.
void DeliverPassedCards(std::int32_t id, const TPass& cards) {
  if (!gNetGame) return;
  if (id == OwnId())
    HandlePassedCardsMessage(cards);
  else if (!IsComputerId(id))
    NSHSendPassedCardsMessage(gNetGame, id, cards);
}

void HandlePassedCardsMessage(const TPass& cards) { NetServices().ReceivePassedCards(cards); }

// Called once the received cards are taken in. The host reports to itself directly; the others
// report to the host.
void FinishPassing() {
  if (!gNetGame) return;
  if (IsNetworkHost())
    HandlePassDoneMessage(OwnId());
  else
    NSHSendPassDoneMessage(gNetGame, kNSpHostID);
}

void HandlePassDoneMessage(NSpPlayerID id) {
  // Play begins once, from the passing: a late report finds it begun.
  if (!IsNetworkHost() || gGamePhase != kPhasePassing) return;
  const int index = FindNetPlayer(id);
  if (index < 0) return;
  SetNetPlayerReady(index, 1);
  if (!AllReady()) return;
  TNetGameServices& svc = NetServices();
  svc.ShowBidTally();
  // Set before play begins, so any further report fails the phase test above and cannot begin it
  // twice.
  gGamePhase = kPhasePlay;
  svc.HostBeginPlay();
}

// --- Play ----------------------------------------------------------------------------------------

void HandlePlayBeginMessage(const TPlayBeginRecord& begin) {
  const TSeat leader = SeatOfNetPlayer(begin.leaderId);
  // An unknown leader leaves the turn, trick and phase untouched. Otherwise all of them are set
  // before the services redraw from them.
  if (!leader) return;
  gCurrentPlayer = gTrickLeader = leader;
  gSpadesBroken = begin.spadesBroken ? 1 : 0;
  gTrickNumber = begin.trickNumber;
  gGamePhase = kPhasePlay;
  TNetGameServices& svc = NetServices();
  svc.UpdateScorePad();
  svc.ShowBidTally();
  svc.ShowNetTurnStatus(true);
}

// Replaces hands only; the phase, the turn and the bids stay as they are.
void HandleHandInfoMessage(const TDealRecord& hands) {
  for (int i = 0; i < 4; ++i) {
    const TSeat seat = SeatOfNetPlayer(hands.ids[i]);
    if (seat && HandIsValid(hands.hands[i])) gHands[seat] = hands.hands[i];
  }
}

void HandlePlayCardMessage(std::int32_t id, std::int16_t slot) {
  const TSeat seat = SeatOfNetPlayer(id);
  if (seat) NetServices().PlayChosenCard(seat, slot);
}

// --- Rating --------------------------------------------------------------------------------------

void SendRatingPoints(std::int32_t points) {
  // A negative total travels as the same 32 bits: -1 is sent as 4294967295.
  if (gNetGame) NSHSendRatingPointsMessage(gNetGame, kNSpAllPlayers, std::uint32_t(points));
}

void HandleRatingPointsMessage(NSpPlayerID from, std::int32_t points) {
  // The points go to the sender's own record, so no player can report for another.
  SetNetPlayerRating(FindNetPlayer(from), points);
}

// --- Receive rows --------------------------------------------------------------------------------
// The checks table has judged each message's length, sender and phase already.

void ReceiveDealMessage(const NSpMessageHeader& m) {
  TDealRecord deal;
  if (!ReadDealMessage(&m, &deal) || IsNetworkHost()) return;
  // Checked as a whole because HandleDealMessage skips unknown seats one by one, which would mix
  // new hands with old ones. The host dealt the hand itself and takes no deal.
  if (!AreTheTablesPlayers(deal.ids) || !SeatOfNetPlayer(deal.firstBidderId)) return;
  HandleDealMessage(deal);
}

void ReceiveHandInfoMessage(const NSpMessageHeader& m) {
  TDealRecord hands;
  if (!ReadDealMessage(&m, &hands) || IsNetworkHost() || !AreTheTablesPlayers(hands.ids)) return;
  HandleHandInfoMessage(hands);
}

void ReceivePlayBeginMessage(const NSpMessageHeader& m) {
  TPlayBeginRecord begin;
  if (!ReadPlayBeginMessage(&m, &begin) || IsNetworkHost() || !SeatOfNetPlayer(begin.leaderId))
    return;
  HandlePlayBeginMessage(begin);
}

void ReceiveBlindNilMessage(const NSpMessageHeader& m) {
  std::int32_t id = 0;
  bool blindNil = false;
  if (!ReadBlindNilMessage(&m, &id, &blindNil)) return;
  const TSeat seat = SeatOfNetPlayer(id);
  // Accepted only from whoever decides for the current bidder, and only while that seat has no
  // bid, so a decision cannot replace one already made.
  if (!seat || seat != gCurrentBidder || !SenderActsFor(m.from, seat) || gBids[seat] != kBidNone)
    return;
  HandleBlindNilMessage(id, blindNil);
}

void ReceiveBidMessage(const NSpMessageHeader& m) {
  std::int32_t id = 0;
  TBid bid = kBidNone;
  if (!ReadBidMessage(&m, &id, &bid)) return;
  const TSeat seat = SeatOfNetPlayer(id);
  // The same turn and sender tests as for blind nil, but BidAllowed judges the earlier bid, since
  // a blind nil on record may still be confirmed.
  if (!seat || seat != gCurrentBidder || !SenderActsFor(m.from, seat) || !BidAllowed(seat, bid))
    return;
  HandleBidMessage(id, bid);
}

void ReceivePlayCardMessage(const NSpMessageHeader& m) {
  std::int32_t id = 0;
  std::int16_t slot = -1;
  if (!ReadPlayCardMessage(&m, &id, &slot)) return;
  const TSeat seat = SeatOfNetPlayer(id);
  // The slot is judged against this machine's copy of the seat's hand, so the copies must agree
  // with the player's own hand.
  if (!seat || seat != gCurrentPlayer || !SenderActsFor(m.from, seat) ||
      !IsLegalPlay(gHands[seat], slot))
    return;
  HandlePlayCardMessage(id, slot);
}

void ReceivePassCardsMessage(const NSpMessageHeader& m) {
  TPassRecord pass;
  // The passer must be the sender, so nobody can pass for another seat.
  if (!ReadPassCardsMessage(&m, &pass) || !IsNetworkHost() || pass.passerId != m.from) return;
  const int passer = FindNetPlayer(pass.passerId);
  // Once, and only from a seat whose team passes (the others were marked done).
  if (passer < 0 || NetPlayerPassDone(passer)) return;
  const TSeat seat = TSeat(PositionOfNetPlayerIndex(passer));
  // Cards go to the partner only, and in exactly the number the team passes this hand.
  if (pass.recipientId != NetPlayerIdAt(PartnerOf(seat))) return;
  if (!PassOfCount(pass.cards, PassCountOf(seat))) return;
  // Each card must be in the host's copy of the hand, which HandlePassCardsMessage is about to
  // take it from.
  for (TCard c : pass.cards)
    if (c != kNoCard && !HasCard(gHands[seat], c)) return;
  HandlePassCardsMessage(pass);
}

void ReceivePassedCardsMessage(const NSpMessageHeader& m) {
  TPass cards;
  if (!ReadPassedCardsMessage(&m, &cards) || IsNetworkHost()) return;
  // Partners share a team, so this player's own count is also the number the partner passed.
  if (!PassOfCount(cards, PassCountOf(1))) return;
  // The partner's own cards, not yet taken in here.
  for (TCard c : cards)
    if (c != kNoCard && (!HasCard(gHands[3], c) || HasCard(gHands[1], c))) return;
  HandlePassedCardsMessage(cards);
}

void ReceivePassDoneMessage(const NSpMessageHeader& m) {
  const int index = FindNetPlayer(m.from);
  // Counts only after every pass is in. HandOutPassedCards clears ready for those who got cards,
  // so a ready player has nothing to report or has reported already.
  if (!IsNetworkHost() || index < 0 || !AllPassDone() || NetPlayerReady(index)) return;
  TPass cards;
  GetNetPlayerPassedCards(index, cards);
  // A player who was passed no cards has nothing to take in, so the report is dropped.
  if (cards[0] == kNoCard) return;
  HandlePassDoneMessage(m.from);
}
