// SPDX-License-Identifier: MIT
// The ready handshake and the rating points.
#include "netgame/GameNetworking.h"

#include "engine/Rules.h"
#include "engine/Tables.h"
#include "netgame/NetCommon.h"
#include "netgame/NetPlayers.h"
#include "netgame/NetSenders.h"
#include "netgame/Roles.h"

void SendPlayerReady() {
  if (!gNetGame) return;
  NSHSendPlayerReadyMessage(gNetGame, kNSpAllPlayers);
  HandlePlayerReadyMessage(NSpPlayer_GetMyID(gNetGame));
}

void HandlePlayerReadyMessage(NSpPlayerID id) {
  const int index = FindNetPlayer(id);
  if (index < 0) return;
  const bool wasReady = NetPlayerReady(index);
  SetNetPlayerReady(index, 1);
  bool allReady = gNetPlayerCount == 4;
  for (int i = 0; i < gNetPlayerCount && allReady; ++i) allReady = NetPlayerReady(i);
  if (gGamePhase >= 13 || (wasReady && NetPlayerSkill(index) == 0)) return;
  char name[64] = "";
  if (allReady) {
    if (gGamePhase == 5) {
      const int hostSeat = PositionOfNetPlayerIndex(FindNetPlayer(kNSpHostID));
      if (hostSeat >= 1) gDealer = TSeat(hostSeat);
    }
    const TSeat first = NextPlayer(gDealer);
    GetNetPlayerName(NetPlayerIndexOfPosition(first), name, sizeof name);
    const bool blindNil = gGameRules.allowBlindNilBids;
    if (first == 1)
      frmNetCommon->ShowTableMessage(blindNil ? "Dealing cards, you must decide about Blind Nil first."
                                              : "Dealing cards, your bid.");
    else
      frmNetCommon->ShowTableMessagef(
          blindNil ? "Dealing cards, %s must decide about Blind Nil" : "Dealing cards, %s bids first.",
          name);
  } else if (index == gMyNetPlayerIndex) {
    frmNetCommon->ShowTableMessage(gNetPlayerCount < 4 ? "Waiting for other players to join."
                                                       : "Waiting for other players to be ready.");
  } else {
    GetNetPlayerName(index, name, sizeof name);
    const char* format = !NetPlayerReady(gMyNetPlayerIndex)
                             ? "%s is ready. Click anywhere when ready."
                         : gNetPlayerCount < 4 ? "%s is ready. Waiting for other players to join."
                                               : "%s is ready. Waiting for other players to be ready.";
    frmNetCommon->ShowTableMessagef(format, name);
  }
}

void HandleRatingPointsMessage(NSpPlayerID from, std::int32_t points) {
  SetNetPlayerRating(FindNetPlayer(from), points);
}
