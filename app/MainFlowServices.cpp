// SPDX-License-Identifier: MIT
#include "app/MainFlowServices.h"

#include <QApplication>

#include "app/Gamehelpers.h"
#include "app/GamehelpersServices.h"
#include "app/Main.h"
#include "app/Scorepad.h"
#include "app/TestHooks.h"
#include "engine/Tables.h"
#include "netgame/NetCommon.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/ScorePadFigures.h"

// Carries the game flow's requests to the forms that draw, score and chat, and hands back the last
// input message in the flow's own structure. A request usually ends in one call on a global form
// pointer, on the global score figures or on the main window. A form pointer may be null: a
// command is then dropped and a query answers with a fixed fallback, so the flow can run without
// that form. No state is cached between calls.
TFlowMessage TMainFlowServices::LastMessage() {
  const TMessageRecord& m = window_.LastMessage;
  TFlowMessage out;
  out.kind = static_cast<int>(m.message);
  out.x = m.x;
  out.y = m.y;
  // Only the low eight bits reach the flow as a key, so a wParam of 0x141 would give 0x41. The
  // main window records timer and mouse messages with a wParam of 0, and they read as key 0.
  out.key = static_cast<int>(m.wParam & 0xFF);
  return out;
}

void TMainFlowServices::Beep() { QApplication::beep(); }

void TMainFlowServices::ScheduleBlink(TSeat seat) {
  if (frmPlayers) frmPlayers->ScheduleBlink(seat);
}
int TMainFlowServices::GetExpression(TSeat seat) {
  return frmPlayers ? frmPlayers->GetExpression(seat) : 0;
}
void TMainFlowServices::SetExpression(TSeat seat, int expression) {
  if (frmPlayers) frmPlayers->SetExpression(seat, expression);
}
// Seat 1 is "You" whatever frmPlayers holds. Other seats ask the form first and use the fixed
// table when it is absent or gives a null or empty name, so seat 3 without a form is "Partner". A
// seat above 4 has no table entry and gets an empty name.
std::string TMainFlowServices::SeatName(TSeat seat) {
  static const char* const kNames[5] = {"", "You", "Left", "Partner", "Right"};
  const char* name = seat != 1 && frmPlayers ? frmPlayers->GetSeatName(seat, 0) : nullptr;
  return name && *name ? name : seat <= 4 ? kNames[seat] : "";
}

// The painter: every call goes to the one location form.
#define LOCATION_OR(fallback) \
  if (!frmLocation) return fallback;
void TMainFlowServices::RedrawTable() {
  // An empty argument turns the macro into a bare return, which suits the void methods. Methods
  // with a result pass the value to give when there is no form.
  LOCATION_OR();
  frmLocation->RedrawTable();
}
void TMainFlowServices::PlayLocationSound(int n) {
  LOCATION_OR();
  // The cast keeps the low eight bits, so n must lie in 0 to 255 to arrive unchanged; 256 would
  // arrive as 0.
  frmLocation->PlayLocationSound(static_cast<std::uint8_t>(n));
}
void TMainFlowServices::ShowStatusText(const std::string& text) {
  // Comes before the form check so that a network game's text is traced even when there is no
  // location form to show it.
  if (!IsSoloGame()) TraceTableText(text);  // the game's end at a network table
  LOCATION_OR();
  frmLocation->ShowStatusText(text.c_str());
}
void TMainFlowServices::HideStatusText() {
  LOCATION_OR();
  frmLocation->HideStatusText();
}
void TMainFlowServices::ForgetStatusText() {
  LOCATION_OR();
  frmLocation->ForgetStatusText();
}
void TMainFlowServices::ShowBidTally() {
  LOCATION_OR();
  frmLocation->ShowBidTally();
}
void TMainFlowServices::ShowOrnamentFrame(int frame) {
  LOCATION_OR();
  frmLocation->ShowOrnamentFrame(frame);
}
void TMainFlowServices::SetScorePadPlace(int place) {
  LOCATION_OR();
  frmLocation->SetScorePadPlace(static_cast<std::uint8_t>(place));
}
void TMainFlowServices::HideScorePad() {
  LOCATION_OR();
  frmLocation->HideScorePad();
}
TRect TMainFlowServices::HandSlotRect(int slot) {
  // The braces give a value-initialised TRect, so a caller without a form still gets a rectangle
  // and no sign of failure.
  LOCATION_OR({});
  return frmLocation->HandSlotRect(slot);
}
void TMainFlowServices::ShowHandCard(TCard card, int slot) {
  LOCATION_OR();
  frmLocation->ShowHandCard(card, slot);
}
void TMainFlowServices::HideHandCard(int slot) {
  LOCATION_OR();
  frmLocation->HideHandCard(slot);
}
void TMainFlowServices::SetAllHandSlotsVisible(bool visible) {
  LOCATION_OR();
  frmLocation->SetAllHandSlotsVisible(visible);
}
void TMainFlowServices::HighlightHandCard(int slot) {
  LOCATION_OR();
  frmLocation->HighlightHandCard(slot);
}
void TMainFlowServices::ShowCardAt(TCard card, int x, int y) {
  LOCATION_OR();
  frmLocation->ShowCardAt(card, x, y);
}
void TMainFlowServices::EraseCardAt(int x, int y) {
  LOCATION_OR();
  frmLocation->EraseCardAt(x, y);
}
void TMainFlowServices::ShowPlayedCard(TSeat seat, TCard card) {
  LOCATION_OR();
  frmLocation->ShowPlayedCard(seat, card);
}
void TMainFlowServices::RedrawPlayedCardAreas() {
  LOCATION_OR();
  frmLocation->RedrawPlayedCardAreas();
}
void TMainFlowServices::RedrawAllTrickPiles() {
  LOCATION_OR();
  frmLocation->RedrawAllTrickPiles();
}
void TMainFlowServices::EraseAllTrickPiles() {
  LOCATION_OR();
  frmLocation->EraseAllTrickPiles();
}
void TMainFlowServices::ShowBlindNilPrompt(int state) {
  LOCATION_OR();
  frmLocation->ShowBlindNilPrompt(state);
}
void TMainFlowServices::HideBlindNilPrompt() {
  LOCATION_OR();
  frmLocation->HideBlindNilPrompt();
}
TRect TMainFlowServices::BlindNilPromptRect(int state) {
  LOCATION_OR({});
  return frmLocation->BlindNilPromptRect(state);
}
bool TMainFlowServices::IsBidPanelShown() {
  LOCATION_OR(false);
  return frmLocation->IsBidPanelShown();
}
void TMainFlowServices::SetBidPanelShown(bool shown) {
  LOCATION_OR();
  frmLocation->SetBidPanelShown(shown);
}
void TMainFlowServices::RedrawBidPanel() {
  LOCATION_OR();
  frmLocation->RedrawBidPanel();
}
void TMainFlowServices::HideBidPanel() {
  LOCATION_OR();
  frmLocation->HideBidPanel();
}
TRect TMainFlowServices::BidPanelRect() {
  LOCATION_OR({});
  return frmLocation->BidPanelRect();
}
TRect TMainFlowServices::BidButtonHitRect(int button) {
  LOCATION_OR({});
  return frmLocation->BidButtonHitRect(button);
}
TRect TMainFlowServices::PassCardSlotRect(int place) {
  LOCATION_OR({});
  return frmLocation->PassCardSlotRect(place);
}
void TMainFlowServices::ShowPassCards(const TPass& cards, int count, bool withSound) {
  LOCATION_OR();
  // Only a pointer to the first card goes on, so count must stay within the size of TPass; the
  // form cannot learn that size from the pointer.
  frmLocation->ShowPassCards(cards.data(), count, withSound);
}
void TMainFlowServices::ErasePassCards(int count) {
  LOCATION_OR();
  frmLocation->ErasePassCards(count);
}
int TMainFlowServices::GetPassButtonState() {
  // 0 stands for no form here. It differs from the two states TrackPassButton draws: 3 with the
  // pointer on the button, 2 with it off.
  LOCATION_OR(0);
  return frmLocation->GetPassButtonState();
}
void TMainFlowServices::ShowPassButton(int state) {
  LOCATION_OR();
  frmLocation->ShowPassButton(state);
}
void TMainFlowServices::HidePassButton() {
  LOCATION_OR();
  frmLocation->HidePassButton();
}
TRect TMainFlowServices::PassButtonRect() {
  LOCATION_OR({});
  return frmLocation->PassButtonRect();
}
#undef LOCATION_OR

// The figures are a global object, not a form, so this setter and the three after it need no null
// check. None of them calls UpdateScorePad, which is a separate step for the caller.
void TMainFlowServices::SetTeamScore(int team, std::int16_t value) {
  gScorePadFigures.SetTeamScore(team, value);
}
void TMainFlowServices::SetTeamSandbags(int team, std::int16_t value) {
  gScorePadFigures.SetTeamSandbags(team, value);
}
void TMainFlowServices::SetPlayerBid(TSeat seat, TBid bid) {
  gScorePadFigures.SetPlayerBid(seat, bid);
}
void TMainFlowServices::SetPlayerTricks(TSeat seat, std::int16_t tricks) {
  gScorePadFigures.SetPlayerTricks(seat, tricks);
}

// The Score Pad window keeps the history; it also mirrors the figures above.
void TMainFlowServices::UpdateScorePad() {
  if (frmStatistics) frmStatistics->UpdateScorePad();
}
void TMainFlowServices::ClearScoreHistory() {
  if (frmStatistics) frmStatistics->ClearScoreHistory();
}
bool TMainFlowServices::ScoreHistoryEmpty() {
  // No window counts as an empty history: lines added while frmStatistics is null are dropped and
  // this stays true.
  return frmStatistics ? frmStatistics->ScoreHistoryEmpty() : true;
}
void TMainFlowServices::AddScoreHistoryLine(int us, int them) {
  if (frmStatistics) frmStatistics->AddScoreHistoryLine(us, them);
}
void TMainFlowServices::AddScoreHistoryRule() {
  if (frmStatistics) frmStatistics->AddScoreHistoryRule();
}
void TMainFlowServices::AddScoreHistoryDoubleRule() {
  if (frmStatistics) frmStatistics->AddScoreHistoryDoubleRule();
}

void TMainFlowServices::LayoutWithoutChat() { window_.LayoutWithoutChat(); }
void TMainFlowServices::LayoutWithChat() { window_.LayoutWithChat(); }
void TMainFlowServices::ShowChatWindow() { window_.LayoutChat(true); }
void TMainFlowServices::ShowTableMessage(const std::string& text) {
  if (frmNetCommon) frmNetCommon->ShowTableMessage(text.c_str());
}
// The argument is ignored, so every value asks for the same refresh. The call is static and works
// even when frmGameHelpers is null.
void TMainFlowServices::RefreshPlugInList(int) { TfrmGameHelpers::RefreshPlugInList(); }
