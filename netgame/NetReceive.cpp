// SPDX-License-Identifier: MIT
// The receive queue, the dispatch through the checks table, and the whole-game handlers.
#include "netgame/NetReceive.h"

#include <cstring>
#include <deque>
#include <map>

#include "engine/Tables.h"
#include "netgame/GameNetworking.h"
#include "netgame/LobbyLink.h"
#include "netgame/NetChat.h"
#include "netgame/NetCommon.h"
#include "netgame/NetGameServices.h"
#include "netgame/NetPictures.h"
#include "netgame/NetPlayers.h"
#include "netgame/NetRoster.h"
#include "netgame/PeerProtocol.h"
#include "netgame/Roles.h"

namespace {

// Takes the library's messages into one queue, hands them on in arrival order while the game can
// act, and changes the whole game on restart, end, new rules or a new location. A poll first
// empties the library, charging each peer message to its sender's share, then dispatches from the
// front until the game flow is busy, a termination is pending or nothing is left. Dispatch applies
// the length, sender and phase checks before it looks for a handler row. The queue owns a message
// from Enqueue until Release, which also gives the share back.
struct TQueued {
  // The game the message came from, to which it is released even when gNetGame has moved on.
  NSpGameReference game;
  NSpMessageHeader* message;
};

std::deque<TQueued> gNetMessageQueue;
// Peer messages queued or in handling, by sender. Library messages are not counted, so the sign
// tests in Enqueue and Release must agree.
std::map<NSpPlayerID, std::size_t> gQueuedBySender;

void Release(const TQueued& q) {
  if (q.message->what >= 0) {
    // Looked up with find, so a count already cleared by PurgeNetMessageQueue does no harm; an
    // entry at 0 is erased to keep departed senders from piling up.
    auto it = gQueuedBySender.find(q.message->from);
    if (it != gQueuedBySender.end() && --it->second == 0) gQueuedBySender.erase(it);
  }
  // Comes last, because what and from are read out of the message above.
  NSpMessage_Release(q.game, q.message);
}

// A peer that fills its share of the queue is treated as lost: the host drops it from the game
// (every machine then hears it left); a joiner flooded by the host counts the game as ended.
// Anything else it sent beyond its share is dropped.
void Overflowed(NSpPlayerID from) {
  if (IsNetworkHost() && from != kNSpHostID)
    NSpPlayer_Remove(gNetGame, from);
  else if (!IsNetworkHost() && from == kNSpHostID && frmNetCommon)
    frmNetCommon->TerminatePending = 1;
}

// The library's own messages count only against the whole queue.
bool Enqueue(NSpMessageHeader* m) {
  const bool fromLibrary = m->what < 0;
  const bool full = gNetMessageQueue.size() >= kMaxQueuedMessages;
  if (fromLibrary) {
    if (full) return false;
  } else {
    std::size_t& mine = gQueuedBySender[m->from];
    // Judged before the whole queue, so a flooding peer is dealt with even when the queue is full.
    // With 256 of its messages waiting, the 257th is refused.
    if (mine >= kMaxQueuedPerSender) {
      Overflowed(m->from);
      return false;
    }
    if (full) return false;
    ++mine;
  }
  gNetMessageQueue.push_back({gNetGame, m});
  return true;
}

// --- Handler rows --------------------------------------------------------------------------------

void OnRestart(const NSpMessageHeader& m) { HandleGameRestartMessage(m.from); }
void OnTerminated(const NSpMessageHeader&) { HandleGameTerminatedMessage(); }

void OnReady(const NSpMessageHeader& m) { HandlePlayerReadyMessage(m.from); }

void OnRating(const NSpMessageHeader& m) {
  std::int32_t points = 0;
  if (ReadRatingPointsMessage(&m, &points)) HandleRatingPointsMessage(m.from, points);
}

void OnRemove(const NSpMessageHeader& m) {
  std::int32_t id = 0;
  if (ReadPlayerRemoveMessage(&m, &id)) HandlePlayerRemoveMessage(id);
}

void OnAddComputer(const NSpMessageHeader& m) {
  TComputerPlayerRecord record;
  if (ReadAddComputerMessage(&m, &record)) HandleComputerPlayerJoinedMessage(record);
}

void OnChat(const NSpMessageHeader& m) {
  std::string text;
  if (ReadChatMessage(&m, &text)) HandleChatMessage(m.from, text);
}

struct THandlerRow {
  std::int32_t what;
  void (*handle)(const NSpMessageHeader&);
};

// Every message a handler takes; the rest is released unread. The checks table has already
// judged each one's length and sender.
constexpr THandlerRow kHandlers[] = {
    {kGameRestartMessage, OnRestart},
    {kPassCardsMessage, ReceivePassCardsMessage},
    {kPassedCardsMessage, ReceivePassedCardsMessage},
    {kPassDoneMessage, ReceivePassDoneMessage},
    {kPlayBeginMessage, ReceivePlayBeginMessage},
    {kPlayCardMessage, ReceivePlayCardMessage},
    {kDealMessage, ReceiveDealMessage},
    {kHandInfoMessage, ReceiveHandInfoMessage},
    {kBlindNilMessage, ReceiveBlindNilMessage},
    {kBidMessage, ReceiveBidMessage},
    {kRulesMessage, HandleGameRulesMessage},
    {kLocationMessage, HandleLocationMessage},
    {kPlayerListMessage, HandlePlayerListMessage},
    {kPlayerProfileMessage, HandlePlayerProfileMessage},
    {kPlayerReadyMessage, OnReady},
    {kPlayerRemoveMessage, OnRemove},
    {kPlayerAddComputerMessage, OnAddComputer},
    {kRatingPointsMessage, OnRating},
    {kChatMessage, OnChat},
    {kGlimletImageMessage, HandleGlimletImageMessage},
    {kPlayerWantsCEPuppetMessage, HandleWantsCEPuppetMessage},
    {kPlayerCEPuppetMessage, HandleCEPuppetMessage},
    {kNSpPlayerJoined, HandleHumanPlayerJoinedMessage},
    {kNSpPlayerLeft, HandleHumanPlayerDroppedMessage},
    {kNSpGameTerminated, OnTerminated},
};

std::string NameOf(NSpPlayerID id) {
  char name[64] = "";
  // An id not at the table gives index -1 and so the empty text.
  GetNetPlayerName(FindNetPlayer(id), name, sizeof name);
  return name;
}

}  // namespace

void DispatchNetworkMessage(const NSpMessageHeader& m) {
  if (!PeerLengthAccepted(&m)) return;
  // Membership is judged now and not on arrival, so messages queued behind a player's removal are
  // judged without his row.
  if (!PeerSenderAccepted(&m, IsNetworkHost(), FindNetPlayer(m.from) >= 0)) return;
  if (!PeerPhaseAccepted(&m, gGamePhase)) return;
  for (const THandlerRow& row : kHandlers)
    if (row.what == m.what) {
      row.handle(m);
      return;
    }
}

void ReceiveNetworkMessages() {
  if (!gNetGame || !frmNetCommon) return;
  // Drained even while the game cannot act. A refused message was not queued or charged to its
  // sender, so it is released here directly.
  while (NSpMessageHeader* m = NSpMessage_Get(gNetGame))
    if (!Enqueue(m)) NSpMessage_Release(gNetGame, m);
  TNetGameServices& svc = NetServices();
  // A handler that starts an animation or a step, or ends the game, stops the loop there.
  while (!gNetMessageQueue.empty() && gNetGame && !frmNetCommon->TerminatePending && svc.CanAct()) {
    const TQueued q = gNetMessageQueue.front();
    // Taken off before dispatch, so a handler that purges the queue cannot release this message a
    // second time.
    gNetMessageQueue.pop_front();
    // A message left from an earlier game is released unhandled.
    if (q.game == gNetGame) DispatchNetworkMessage(*q.message);
    Release(q);
  }
}

void PurgeNetMessageQueue() {
  while (!gNetMessageQueue.empty()) {
    const TQueued q = gNetMessageQueue.front();
    gNetMessageQueue.pop_front();
    Release(q);
  }
  gQueuedBySender.clear();
}

std::size_t NetMessageQueueLength() { return gNetMessageQueue.size(); }

// --- Whole-game handlers -------------------------------------------------------------------------

void HandleGameRestartMessage(NSpPlayerID from) {
  if (gGamePhase == 0) return;
  TNetGameServices& svc = NetServices();
  ClearHumanReady();
  gGamePhase = 5;
  svc.StartNetGame();
  svc.RedrawTable();
  frmNetCommon->ShowTableMessagef("%s has restarted the game. Click anywhere when ready.",
                                  NameOf(from).c_str());
}

void HandleGameTerminatedMessage() {
  TNetGameServices& svc = NetServices();
  // Stops the receive loop, so whatever is still queued is not handled after the end.
  frmNetCommon->TerminatePending = 1;
  ResetNetPlayerPuppets();
  // From here the reading functions give their defaults, so the updates below find no players.
  gNetPlayerCount = 0;
  svc.ShowGameEnded(0);
  const char* text = IsNetworkHost()
                         ? "The game has been unexpectedly terminated. Are you still online?"
                         : "The host has disappeared. This game is over.";
  svc.UpdateScorePad();
  svc.RedrawTable();
  svc.RosterChanged();
  if (IsSignedOnToLobby()) Lobby().ShowLobbyWindow();
  svc.ShowMessage(text);
}

void HandleGameRulesMessage(const NSpMessageHeader& m) {
  if (IsNetworkHost()) return;
  // Read into a local first, so a refused message leaves gGameRules as it was.
  TGameRules rules;
  if (!ReadRulesMessage(&m, &rules)) return;
  TNetGameServices& svc = NetServices();
  // Kept from before the overwrite, to see below whether the sandbag rule has flipped.
  const bool sandbags = gGameRules.sandbags;
  gGameRules = rules;
  svc.SetRulesDialogRules(rules);
  if (sandbags != bool(rules.sandbags)) svc.UpdateScorePad();
  bool show = false;
  // Ask answers with the index of the button, so 0 is Yes. Above phase 5 the question is put
  // whatever the setting; at 5 or below it depends on showRulesToJoiner.
  if (gGamePhase > 5) {
    show = svc.Ask("The rules have been changed.  Would you like to see the new rules?",
                   {"Yes", "No"}) == 0;
  } else if (svc.Settings().showRulesToJoiner) {
    const int answer = svc.Ask(
        "Would you like to see the rules for this game? (click Don't Ask to prevent this "
        "message in the future)",
        {"Yes", "No", "Don't Ask"});
    // Don't Ask turns the setting off and also counts as a no for this time.
    if (answer == 2) svc.SetShowRulesToJoiner(false);
    show = answer == 0;
  }
  if (show) svc.ShowRulesDialog();
}

void HandleLocationMessage(const NSpMessageHeader& m) {
  std::string name;
  std::int16_t extra = 0;
  bool hasExtra = false;
  if (!ReadLocationMessage(&m, &name, &extra, &hasExtra)) return;
  if (IsNetworkHost() || name.empty()) return;
  TNetGameServices& svc = NetServices();
  if (svc.Settings().hostChangesLocation) svc.ChangeLocationByName(name);
}
