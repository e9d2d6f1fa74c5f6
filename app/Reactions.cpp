// SPDX-License-Identifier: MIT
// The computer players' remarks on cards, tricks and hand results, and the Score Pad's history
// lines for a finished hand.
#include "app/GameFlow.h"
#include "engine/Rules.h"
#include "engine/Scoring.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"

namespace {

// Chooses what the computer players say or show after a card, a trick or a hand. Each Classify
// function weighs bids, tricks and random chances and returns a reaction number or kNoReaction;
// its caller turns that number into a seat, a group and a mood and hands them to svc_. ReactToCard
// leaves the reacting seat in CardReactionSeat, and ReactToTrick stays silent when its own choice
// is that same seat, so the card must be handled before the trick. Seats 1 and 3 play against 2
// and 4, and seat 1 is never given a remark of its own.
bool IsOpponent(TSeat seat) { return seat == 2 || seat == 4; }
bool IsHighSpade(TCard card) { return card >= 9 && card <= 11; }  // jack, queen, king

struct TCardReaction {
  int group, mood;
};
// Indexed by class 0..6; the reacting seat is the partner for 0..2 and the card's seat after.
constexpr TCardReaction kCardReactions[7] = {{-20, 2}, {30, 1}, {-20, 2}, {10, 2},
                                             {30, 1},  {10, 2}, {30, 1}};

}  // namespace

// Rules are tried in order and, from the third on, each tests for kNoReaction, so the first hit
// stands and later chances are not even drawn. Swapping rules changes how often each reaction
// comes up.
int TGameFlow::ClassifyCardReaction(TSeat s, const TTrick& trick) {
  if (s > 4) return kNoReaction;
  int reaction = kNoReaction;
  const TCard card = trick[s];
  const bool opponent = IsOpponent(s);
  if (opponent && card == kAceOfRuvezo && gBids[s] < 1) reaction = 5;
  // No kNoReaction test here: a lucky draw replaces the 5 set just above with 4.
  if (opponent && card == kAceOfRuvezo && Chance(5)) reaction = 4;
  if (reaction == kNoReaction && trick[3] == kAceOfRuvezo && gBids[3] < 1) reaction = 2;
  if (reaction == kNoReaction && trick[3] == kAceOfRuvezo && Chance(5)) reaction = 1;
  const bool aceOut = TrickHasCard(trick, kAceOfRuvezo);
  if (reaction == kNoReaction && s == 3 && gBids[3] > 0 && aceOut && IsHighSpade(trick[3]) &&
      Chance(15))
    reaction = 0;
  if (reaction == kNoReaction && opponent && gBids[s] > 0 && aceOut && IsHighSpade(card) &&
      Chance(15))
    reaction = 3;
  // Bids of 4 and 3 with 2 tricks taken by each partner leave 2 + 1 = 3 still to win, just enough
  // for this reaction.
  if (reaction == kNoReaction && opponent && TrickComplete(trick) &&
      TrickWinner(trick, gTrickLeader) == s && gBids[1] > 0 && gBids[3] > 0 &&
      (gBids[1] - gTricksTaken[1]) + (gBids[3] - gTricksTaken[3]) >= 3 && Chance(75))
    reaction = 6;
  return reaction;
}

// CardReactionSeat is cleared first, so a card without a reaction leaves 0, which matches no
// speaker in ReactToTrick.
void TGameFlow::ReactToCard(TSeat seat, const TTrick& trick) {
  CardReactionSeat = 0;
  const int reaction = ClassifyCardReaction(seat, trick);
  if (reaction < 0 || reaction > 6) return;
  const TSeat who = reaction <= 2 ? TSeat{3} : seat;
  svc_.StartPuppetGesture(who, kCardReactions[reaction].group, kCardReactions[reaction].mood);
  CardReactionSeat = who;
}

// The winner's count is raised for the tests and lowered again at the end. A return added between
// the two would leave gTricksTaken one too high.
int TGameFlow::ClassifyTrickReaction(TSeat w, bool broken) {
  if (w < 1 || w > 4) return kNoReaction;
  // A trick number of 13 or more reads the last entry, index 12, instead of running past the
  // array.
  const TTrick& trick = gTricks[gTrickNumber < 13 ? gTrickNumber : 12];
  const int number = gTrickNumber;
  const int ledBy = TeamOf(gTrickLeader);
  // The trick counts as taken while the rules look at it.
  ++gTricksTaken[w];
  const int taken = gTricksTaken[w];
  const TBid bid = gBids[w];
  int reaction = kNoReaction;
  // Only the first trick taken against a bid below one counts; a second one gives taken == 2 and
  // falls through to the other rules.
  if (bid < 1 && taken == 1) {
    reaction = IsOpponent(w) ? 14 : (w == 3 ? 10 : 8);
  } else if (broken && Chance(50)) {
    reaction = TeamOf(w) == 0 ? 12 : 16;
  } else if (w == 1) {
    // With a bid of 6 and five tricks before this one, taken is 6 and the contract is filled
    // exactly now; later overtricks no longer match.
    if (bid > 5 && taken == bid) reaction = 7;
    if (reaction == kNoReaction && number >= 2 && number <= 9 && ledBy == 1 && Chance(25))
      reaction = 11;
  } else if (w == 3) {
    if (bid > 5 && taken == bid && Chance(25)) reaction = 9;
    if (reaction == kNoReaction && number >= 2 && number <= 9 && ledBy == 1 && Chance(25))
      reaction = 11;
  } else {
    if (bid > 5 && taken == bid && Chance(50)) reaction = 17;
    if (reaction == kNoReaction && number >= 2 && number <= 9 && ledBy == 0 && Chance(25))
      reaction = 15;
  }
  // The remaining rules are rare fillers, reached only when nothing about the bid or the lead gave
  // a reaction.
  if (reaction == kNoReaction && (IsSpade(trick[2]) || IsSpade(trick[4])) && Chance(3))
    reaction = 19;
  if (reaction == kNoReaction && (CardRank(trick[2]) == 12 || CardRank(trick[4]) == 12) &&
      Chance(3))
    reaction = 18;
  if (reaction == kNoReaction && Chance(3)) reaction = 21;
  --gTricksTaken[w];
  return reaction;
}

void TGameFlow::ReactToTrick(TSeat w, bool broken) {
  const int reaction = ClassifyTrickReaction(w, broken);
  TSeat who = 0;
  int group = 0, mood = 1;
  enum { kSpoken, kGesture, kMaybeGesture } form = kSpoken;
  switch (reaction) {
    case 7:
      who = 3, group = -10, form = kMaybeGesture;
      break;
    case 8:
      who = Chance(50) ? 2 : 4, form = kMaybeGesture;
      break;
    case 9:
      who = 3, form = kMaybeGesture;
      break;
    case 10:
      who = 3, group = Chance(50) ? 10 : 20, mood = 2, form = kGesture;
      break;
    case 11:
      who = 3, form = kMaybeGesture;
      break;
    case 12:
      // Seat 1 does not speak, so its partner in seat 3 answers for it.
      who = w == 1 ? 3 : w;
      break;
    case 14:
      who = w, group = Chance(50) ? 10 : 20, mood = 2, form = kGesture;
      break;
    case 15:
    case 16:
    case 17:
      who = w;
      break;
    case 18:
    case 19:
    case 21:
      who = static_cast<TSeat>(RandomRange(2, 4));
      group = 60;
      // The speaker's mood follows its side: if seat 2 won, seat 4 gets 1 and seat 3 gets 2.
      mood = (who == w || who == PartnerOf(w)) ? 1 : 2;
      break;
    default:
      return;
  }
  if (who == CardReactionSeat) return;  // it has just reacted to the last card
  if (form == kGesture || (form == kMaybeGesture && Chance(20)))
    svc_.StartPuppetGesture(who, group, mood);
  else
    svc_.PuppetSpeak(who, group, mood);
}

// The order is the priority. Ten for Two comes before the test for bids above 8, which a joint bid
// of ten would also pass, and the results of seats 1 and 3 come before most of those of 2 and 4.
int TGameFlow::ClassifyHandResult() {
  if (gGameRules.tenForTwo && TenForTwoMade(1, 3)) return 25;
  if (TeamMadeNil(1, 3)) return 22;
  if (TeamHandScoreNegative(1, 3)) return 23;
  if (TeamMadeNil(2, 4)) return 27;
  // When the chance fails the search ends here, so the two rules below are not tried.
  if (TeamHandScoreNegative(2, 4)) return Chance(50) ? 28 : kNoReaction;
  if (gBids[1] + gBids[3] > 8) return 24;
  if (gGameRules.tenForTwo && TenForTwoMade(2, 4)) return 30;
  if (gBids[2] + gBids[4] > 8) return 29;
  return kNoReaction;
}

// A sandbag penalty outranks every other result. False means that nothing was announced and no
// expression is pending.
bool TGameFlow::AnnounceHandResult(bool usPenalized) {
  const int reaction = usPenalized ? 26 : ClassifyHandResult();
  const char* message = nullptr;
  bool favoursUs = true;
  TSeat speaker = 3;
  int group = 0;
  auto randomSpeaker = [&](int partnerGroup, int opponentGroup) {
    speaker = static_cast<TSeat>(RandomRange(2, 4));
    group = speaker == 3 ? partnerGroup : opponentGroup;
  };
  switch (reaction) {
    case 22:
      message = " We made nil!  Click to Continue...";
      break;
    case 23:
      message = " We went set!  Click to Continue...", favoursUs = false, group = 10;
      break;
    case 24:
      message = " We made it big!  Click to Continue...";
      break;
    case 25:
      message = " We made Ten for Two!  Click to Continue...";
      break;
    case 26:
      message = " We collected too many Sandbags!  Click to Continue...";
      favoursUs = false, group = 10;
      break;
    case 27:
      message = " They made nil.  Click to Continue...", favoursUs = false;
      randomSpeaker(20, 0);
      break;
    case 28:
      message = " They went set.  Click to Continue...";
      randomSpeaker(30, 10);
      break;
    case 29:
      message = " They made it big.  Click to Continue...", favoursUs = false;
      randomSpeaker(20, 0);
      break;
    case 30:
      message = " They made Ten for Two!  Click to Continue...", favoursUs = false;
      randomSpeaker(20, 0);
      break;
    default:
      PendingExpression = 0;
      return false;
  }
  for (TSeat seat = 2; seat <= 4; ++seat) {
    // Seat 3 gets 1 when the result favours its side and 2 otherwise; seats 2 and 4 get the
    // opposite. The speaker's value is only parked in PendingExpression with ActingSeat, while the
    // others change at once.
    const int expression = (seat == 3) == favoursUs ? 1 : 2;
    if (seat == speaker) {
      ActingSeat = speaker;
      PendingExpression = static_cast<std::uint8_t>(expression);
    } else {
      svc_.SetExpression(seat, expression);
    }
  }
  svc_.ShowGameMessage(message);
  if (Chance(50))
    svc_.StartPuppetGesture(speaker, group, 0);
  else
    svc_.PuppetSpeak(speaker, group, 0);
  return true;
}

// The totals under the rule are read from gTeamScores as they stand, so the hand's points and
// penalties must be added before the call.
void TGameFlow::AddScorePadLines(int usPoints, int themPoints, int usPenalty, int themPenalty) {
  svc_.AddScoreHistoryLine(usPoints, themPoints);
  if (gGameRules.sandbags && (usPenalty != 0 || themPenalty != 0))
    svc_.AddScoreHistoryLine(usPenalty, themPenalty);
  svc_.AddScoreHistoryRule();
  svc_.AddScoreHistoryLine(gTeamScores[0], gTeamScores[1]);
  svc_.UpdateScorePad();
}
