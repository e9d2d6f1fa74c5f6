// SPDX-License-Identifier: MIT
// The game flow of a solo hand: which step runs next, from the deal through the blind-nil
// question, bidding, the nil card exchange, trick play, scoring and game over, with undo,
// auto-finish and the computer players' reactions. The main window owns one and calls GameStep
// for every timer tick, table click and table key; a step never blocks waiting for input.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/FlowServices.h"
#include "engine/Cards.h"
#include "engine/Tables.h"

// Auto-finish: the computer plays the local seat (gDemonstration lives with the engine tables).
extern std::uint8_t gAutoFinish;

// One completed trick, as it stood before it was taken.
struct TUndoRecord {
  TTrick trick{};
  TSeat leader = 0;
  std::int16_t trickNumber = 0;
  std::int16_t userSlot = 0;
  std::uint8_t spadesBroken = 0;
  std::int16_t tricksTaken[5] = {};
};

// Reaction classes: 0..6 cards, 7..21 tricks, 22..30 hand results.
inline constexpr int kNoReaction = 31;

class TGameFlow {
 public:
  explicit TGameFlow(TFlowServices& services) : svc_(services) {}

  // --- Controller ------------------------------------------------------------------------------
  bool GameStep();
  bool CanAct();
  void ResetStep();
  void NewSoloGame();
  void ResetGame();
  void ResetHand();
  void NextHand();
  void DealHand();
  void DealStep();
  void SaveDealtHands(const THand* hands);

  // --- Blind nil, bidding, passing -------------------------------------------------------------
  bool BlindNilStep();
  bool BiddingStep();
  bool PassingStep();
  std::int16_t GetBlindNilDecision(TSeat seat, bool& handled);
  void SoloBlindNilDecided(TSeat seat, std::int16_t decision);
  bool SoloBlindNilDone();
  TBid GetBid(TSeat seat, bool& handled);
  void SoloBidMade(TSeat seat, TBid bid);
  void SetBid(TSeat seat, TBid bid);
  bool NextBidder();
  void SoloBiddingDone();
  void DecidePassing();
  bool SoloPassingStart();
  void SoloPassConfirmed();
  bool SoloPassExchange();
  bool ReadBlindNilInput(bool& decided, bool& yes, int& sound);
  TBid ReadBidInput(bool& handled);
  bool ReadPassInput(bool& confirmed);
  void ShowBidPrompt();
  bool ShowBidButtons();
  void HideBidButtons();
  void SelectPassCard(int slot);
  void UnselectPassCard(int place);

  // --- Trick play, scoring, game over ----------------------------------------------------------
  bool PlayStep();
  void StartPlay();
  TSeat FirstLeader();
  int GetCardToPlay(TSeat seat, bool& handled);
  int ReadCardClick(bool& handled);
  // The hand slot holding a card that lies topmost at a table point; -1 for none.
  int HandSlotAt(int x, int y);
  void PlayChosenCard(TSeat seat, int slot);
  bool SoloCardPlayed(TSeat seat);
  void MoveCardToTrick(TSeat seat);
  void CompleteTrick();
  bool WaitAfterTrick();
  bool SoloTrickWon();
  void TakeTrick(TSeat winner);
  void ScoreHand();
  bool WaitAfterHandResult();
  bool FinishHand();
  void GameOver();
  void EndGame();
  void ShowGameEnded(std::int8_t phase);
  void SetTurnText(bool clearPrefix);
  void ShowTurnPrompt();

  // --- Network game: the table's side of it (FlowNetwork.cpp) -----------------------------------
  // Starts or restarts a network game at the table: the chat area, totals 0, the Score Pad's
  // new-game lines, an empty hand.
  void StartNetGame();
  void ResetNetHand();
  // The host's deal once every player is ready; the start of the deal on every machine.
  void HostDeal();
  void ShowDealtHand();
  // The entries every machine records a decision through; each moves the step to sub-step 1.
  void SetBlindNilDecision(TSeat seat, bool blindNil);
  // The steps after a decision: the next decider or bidder, or the passing or play.
  bool NetBlindNilStep(TSeat seat);
  void NetBiddingStep();
  void NetPassingStart();
  bool NetPassingStep();
  void ReceivePassedCards(const TPass& cards);
  void NetPassExchange();
  void HostBeginPlay();
  bool NetCardPlayed(TSeat seat);
  void NetTrickComplete();
  bool NetTrickWon();
  void ShowNetTurnStatus(bool newHand);
  void ShowNetTrickWinner(TSeat seat);
  // The local player's rating after a rated game, from the other players' ratings.
  void UpdateRating(bool won);
  // A network game's card as it leaves this machine ("chosen") and as it is drawn in the trick
  // ("drawn"), by player id and hand slot; set only to time the network (RUVEZO_TIMING).
  static std::function<void(const char* event, std::int32_t id, int slot)> cardTiming;

  // --- Undo and auto-finish --------------------------------------------------------------------
  void ReserveUndoBid();
  void PushUndo(const TTrick& trick, std::int16_t trickNumber, std::int16_t userSlot, TSeat leader);
  std::int16_t UndoCount() const { return UndoRecordCount; }
  void ClearUndo() { UndoRecordCount = 0; }
  void UndoLast();
  static void ReturnCardToHand(THand& hand, TCard card);
  void StartAutoFinish();
  void StopAutoFinish();

  // --- Reactions and the hand-result lines -----------------------------------------------------
  void ReactToCard(TSeat seat, const TTrick& trick);
  int ClassifyCardReaction(TSeat seat, const TTrick& trick);
  void ReactToTrick(TSeat winner, bool spadesBrokenNow);
  int ClassifyTrickReaction(TSeat winner, bool spadesBrokenNow);
  bool AnnounceHandResult(bool usPenalized);
  int ClassifyHandResult();
  void AddScorePadLines(int usPoints, int themPoints, int usPenalty, int themPenalty);

  // --- Flow fields -----------------------------------------------------------------------------
  std::int16_t PhaseStep = 0;
  TSeat ActingSeat = 255;
  std::int16_t ChosenSlot = 0;
  std::int16_t UserCardSlot = 0;
  TSeat SavedBidder = 0;
  THand ShownHand = kEmptyHand;
  THand DealtHands[5] = {kEmptyHand, kEmptyHand, kEmptyHand, kEmptyHand, kEmptyHand};
  TPass PartnerPass = kEmptyPass;
  std::int16_t HandStartScores[2] = {0, 0};
  std::int16_t HandPoints[2] = {0, 0};
  std::int16_t SandbagPenalties[2] = {0, 0};
  std::uint8_t GameIsOver = 0;
  std::string TurnText, PreviousTrickText;
  std::int16_t SavedGameSpeed = 0;
  std::uint8_t PendingExpression = 0;
  TSeat CardReactionSeat = 0;
  std::array<TUndoRecord, 14> UndoRecords{};
  std::int16_t HandNumber = 0;  // hands scored in this game
  // The network hand: the cards passed from here, the partner's waiting for a click, the
  // previous trick's winner named once at the next lead.
  TPass MyPassedCards = kEmptyPass;
  std::uint8_t PartnerPassArrived = 0;
  std::uint8_t PassTakenIn = 0;  // the partner's cards were taken in; done once dealt again
  std::string NetPreviousTrickText;
  TSeat NetLastTrickWinner = 0;
  std::int16_t UndoRecordCount = 0;

 private:
  // The tutor's advice for the turn in progress, worked out once per turn.
  static constexpr int kNoAdvice = -100;
  int tutorBidAdvice_ = kNoAdvice;
  int tutorPlayAdvice_ = kNoAdvice;
  void ForgetTutorAdvice() { tutorBidAdvice_ = tutorPlayAdvice_ = kNoAdvice; }
  void ExpressionsToPlain();
  // What the local player is asked to pass, solo or at a network table.
  std::string PassInstruction(bool network) const;
  // Cleared when the user asks so, a double rule after an earlier game, the two start totals.
  void AddNewGameScorePadLines();
  bool IsClick() const;
  TFlowServices& svc_;
};

// "Won: 2 (66.7%)" and the rest of the Solo Stats text; the empty-record text with no game.
std::string SoloStatsText();
// The status line after a solo game: "Won %d, Lost %d (%3.1f%%)".
std::string SoloResultLine();
// The won share in per cent; with no game played 100 when some win is counted, else 0.
double SoloWonPercent();
// Resets the solo statistics, as the statistics dialog's Reset asks.
void ResetSoloStats();
