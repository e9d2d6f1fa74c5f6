// SPDX-License-Identifier: MIT
// Score Pad figures and label rules.
#include "scene/ScorePadFigures.h"

#include "engine/Tables.h"

// Holds the one shared set of score figures and turns bids and tricks into label texts and a red
// flag. Setters ignore a team outside 0 to 1 or a seat outside 1 to 4, and getters answer zero or
// kBidNone for them. Labels are worked out afresh from the stored numbers at each call.
TScorePadFigures gScorePadFigures;

namespace {
bool ValidTeam(int team) { return team == 0 || team == 1; }
bool ValidSeat(TSeat seat) { return seat >= 1 && seat <= 4; }
}  // namespace

void TScorePadFigures::SetTeamScore(int team, std::int16_t value) {
  if (ValidTeam(team)) score_[team] = value;
}
std::int16_t TScorePadFigures::GetTeamScore(int team) const {
  return ValidTeam(team) ? score_[team] : 0;
}
void TScorePadFigures::SetTeamSandbags(int team, std::int16_t value) {
  if (ValidTeam(team)) bags_[team] = value;
}
std::int16_t TScorePadFigures::GetTeamSandbags(int team) const {
  return ValidTeam(team) ? bags_[team] : 0;
}
void TScorePadFigures::SetPlayerBid(TSeat seat, TBid bid) {
  if (ValidSeat(seat)) bid_[seat] = bid == kBidBlindNilDeclined ? kBidNone : bid;
}
TBid TScorePadFigures::GetPlayerBid(TSeat seat) const {
  return ValidSeat(seat) ? bid_[seat] : kBidNone;
}
void TScorePadFigures::SetPlayerTricks(TSeat seat, std::int16_t tricks) {
  if (ValidSeat(seat)) tricks_[seat] = tricks;
}
std::int16_t TScorePadFigures::GetPlayerTricks(TSeat seat) const {
  return ValidSeat(seat) ? tricks_[seat] : 0;
}

TScorePadLabel TScorePadFigures::PlayerLabel(TSeat seat, int phase) const {
  TScorePadLabel label;
  if (!ValidSeat(seat)) return label;
  const int t = tricks_[seat], b = bid_[seat];
  // Once bidding is over, bid 4 with 3 tricks is red for falling short, and a nil with 1 trick is
  // red for taking any.
  label.red = phase != kPhaseBidding && ((b < 1 && t > 0) || b > t);
  if (b < -1) return label;
  std::string word = b == 0 ? "nil" : b == -1 ? "blind" : std::to_string(b);
  if (phase == kPhaseIdle && b <= 0) word = " ";
  // In play, bid 4 with 2 tricks reads "2/4" and a nil without tricks "0/nil"; in other phases the
  // bid stands alone.
  label.text = phase == kPhasePlay ? std::to_string(t) + "/" + word : word;
  return label;
}

TScorePadLabel TScorePadFigures::TeamLabel(int team, int phase) const {
  TScorePadLabel label;
  if (!ValidTeam(team)) return label;
  const TSeat a = team == 0 ? 1 : 2, c = team == 0 ? 3 : 4;
  const int t1 = tricks_[a], t2 = tricks_[c], b1 = bid_[a], b2 = bid_[c];
  // Only positive bids make the contract; a nil or blind nil adds nothing to it.
  const int contract = (b1 > 0 ? b1 : 0) + (b2 > 0 ? b2 : 0);
  // Bids 3 and 0 make a contract of 3: tricks 2 and 0 fall short, while 3 and 1 are red because
  // the nil bidder took one.
  label.red = (b1 < 1 && t1 > 0) || (b2 < 1 && t2 > 0) || t1 + t2 < contract;
  label.text = " ";
  if (b1 >= -1 && b2 >= -1 && phase == kPhasePlay) {
    // With a contract of zero nothing follows the slash, so two nils without tricks read "0/".
    label.text = std::to_string(t1 + t2) + "/" + (contract > 0 ? std::to_string(contract) : "");
  }
  return label;
}

std::string TScorePadFigures::NameLabel(const std::string& name) {
  return name.substr(0, 5) + " :";
}
