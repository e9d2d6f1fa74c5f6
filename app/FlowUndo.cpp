// SPDX-License-Identifier: MIT
// Taking back the last trick or the whole bidding of a solo hand, and the auto-finish in which
// the computer plays out the local player's cards.
#include "app/GameFlow.h"
#include "app/Settings.h"
#include "engine/CardMemory.h"
#include "engine/Rules.h"
#include "engine/Tables.h"

// Takes back solo play from a stack of records. The lowest record stands for the whole bidding,
// and those above it hold completed tricks. ReserveUndoBid claims an entry without filling it,
// PushUndo adds a trick together with a card-memory snapshot, and UndoLast pops one entry and
// rebuilds hands, trick, counts and display from it. Auto-finish borrows the demonstration flag
// and the game speed, so UndoLast ends it before handing the turn back to the local player.
void TGameFlow::ReserveUndoBid() {
  if (UndoRecordCount < static_cast<std::int16_t>(UndoRecords.size())) ++UndoRecordCount;
}

void TGameFlow::PushUndo(const TTrick& trick, std::int16_t trickNumber, std::int16_t userSlot,
                         TSeat leader) {
  // A full stack returns before PushCardMemory, so snapshots and trick records stay paired for
  // UndoLast.
  if (UndoRecordCount < 0 || UndoRecordCount >= static_cast<std::int16_t>(UndoRecords.size()))
    return;
  PushCardMemory();
  TUndoRecord& record = UndoRecords[UndoRecordCount];
  record.trick = trick;
  record.leader = leader;
  record.trickNumber = trickNumber;
  record.userSlot = userSlot;
  record.spadesBroken = gSpadesBroken;
  for (int seat = 1; seat <= 4; ++seat) record.tricksTaken[seat] = gTricksTaken[seat];
  ++UndoRecordCount;
}

// Fills the first empty slot and sorts, so slot numbers noted earlier may no longer fit; a hand
// with no empty slot stays unchanged.
void TGameFlow::ReturnCardToHand(THand& hand, TCard card) {
  if (card == kNoCard) return;
  const int slot = FindCard(hand, kNoCard);
  if (slot > 12) return;
  hand[slot] = card;
  SortHand(hand);
}

void TGameFlow::UndoLast() {
  if (UndoRecordCount < 1) return;
  const int n = --UndoRecordCount;
  ResetStep();
  if (gAutoFinish) StopAutoFinish();
  const TUndoRecord& record = UndoRecords[n];
  // The trick number can reach 13 after the last trick, hence the clamp to index 12.
  TTrick& current = gTricks[gTrickNumber < 13 ? gTrickNumber : 12];

  // Cards played into a trick after the last completed one go back first.
  if (n == 0 || record.trickNumber < gTrickNumber) {
    // With equal trick numbers the table still shows the recorded trick itself, whose cards are
    // returned further down.
    for (TSeat seat = 1; seat <= 4; ++seat) {
      const TCard card = current[seat];
      if (card == kNoCard) continue;
      // The local card goes back to the slot it was played from, which keeps the hand's order
      // without sorting.
      if (seat == 1 && UserCardSlot >= 0 && UserCardSlot <= 12 &&
          gHands[1][UserCardSlot] == kNoCard)
        gHands[1][UserCardSlot] = card;
      else
        ReturnCardToHand(gHands[seat], card);
    }
    current = kEmptyTrick;
  }

  if (n == 0) {
    gGamePhase = kPhaseBidding;
    gCurrentBidder = NextPlayer(gDealer);
    for (TSeat seat = 1; seat <= 4; ++seat) {
      // DealtHands was saved at the deal, so this also reverses any exchanged cards.
      gHands[seat] = DealtHands[seat];
      gBids[seat] = kBidNone;
      svc_.SetPlayerBid(seat, kBidNone);
    }
    // The passes it takes back must not stay in the computer players' memory.
    ResetCardMemory();
    gPassSelection = kEmptyPass;
    svc_.SetBidPanelShown(false);
  } else {
    // Steps back only if play had already moved on to the next trick.
    if (record.trickNumber < gTrickNumber) --gTrickNumber;
    // Matches the push made in PushUndo; the bidding entry has no snapshot and resets the memory
    // instead.
    PopCardMemory();
    gTrickLeader = record.leader;
    TTrick& trick = gTricks[gTrickNumber];
    trick = record.trick;
    const TCard mine = record.trick[1];
    if (record.userSlot >= 0 && record.userSlot <= 12 && mine != kNoCard)
      gHands[1][record.userSlot] = mine;
    trick[1] = kNoCard;
    // Seats that played after the local player take their cards back.
    for (TSeat seat = 2; seat <= 4; ++seat) {
      bool after = false;
      // Play runs 1, 2, 3, 4 and round again. With leader 3 the order is 3, 4, 1, 2, so only seat
      // 2 takes its card back, while 3 and 4 stay on the table.
      switch (record.leader) {
        case 1:
          after = true;
          break;
        case 2:
          after = false;
          break;
        case 3:
          after = seat == 2;
          break;
        default:
          after = seat != 4;
          break;
      }
      if (!after) continue;
      ReturnCardToHand(gHands[seat], trick[seat]);
      trick[seat] = kNoCard;
    }
    for (int seat = 1; seat <= 4; ++seat) {
      gTricksTaken[seat] = record.tricksTaken[seat];
      svc_.SetPlayerTricks(static_cast<TSeat>(seat), gTricksTaken[seat]);
    }
    gSpadesBroken = record.spadesBroken;
    gCurrentPlayer = 1;
    svc_.HideStatusText();
    SetTurnText(true);
    for (int team = 0; team < 2; ++team) svc_.SetTeamSandbags(team, gTeamBags[team]);
  }
  for (int slot = 0; slot < 13; ++slot)
    if (gHands[1][slot] != kNoCard) svc_.ShowHandCard(gHands[1][slot], slot);
  // Advice is kept for one turn, and the turn has just changed.
  ForgetTutorAdvice();
  svc_.UpdateScorePad();
  svc_.ClearCardHighlight();
  svc_.RedrawTable();
}

void TGameFlow::StartAutoFinish() {
  // Refusing while a demonstration runs also keeps a second start from saving speed 0 as the
  // user's speed.
  if (gDemonstration || gGamePhase != kPhasePlay || gTrickNumber > 11) return;
  svc_.HideScorePad();
  svc_.ShowGameMessage("Click to Stop...");
  SavedGameSpeed = gGameSpeed;
  gGameSpeed = 0;
  gDemonstration = 1;
  gAutoFinish = 1;
}

void TGameFlow::StopAutoFinish() {
  if (!gAutoFinish) return;  // the saved speed belongs to a running auto-finish only
  gGameSpeed = SavedGameSpeed;
  gDemonstration = 0;
  gAutoFinish = 0;
}
