// SPDX-License-Identifier: MIT
// The life of one network game on this machine: networking started and stopped with the program,
// the hand-off of a game reference (from the lobby, or the test hook), the host's join check, the
// poll the main window's and the boss screen's timers run, and the termination that brings the
// program back to solo play. One instance, frmNetCommon, made at start-up, owns this state.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "platform/netsprocket/NetSprocket.h"

// clang-format off
extern std::uint8_t gNetGameFromLobby;  // the lobby handed gNetGame over and also ends it
// clang-format on

class TfrmNetCommon {
 public:
  // Starts the networking library and the lobby; failure leaves the program in solo play.
  void InitNetworking();
  void ShutdownNetworking();
  // The hand-off: code 2 this machine hosts the game, 3 it joined; any other code does nothing.
  static void LobbyGameCallback(NSpGameReference game, int code);
  void BeginNetworkGame(NSpGameReference game, bool host, bool fromLobby);
  // The library calls this on the host for each join request, inside the poll.
  static bool JoinRequestHandler(NSpGameReference game, NSpJoinRequestMessage* request,
                                 void* context, unsigned char* outReason);
  // Approval, and the refusal's reason (at most 255 characters).
  bool HandleJoinRequest(NSpGameReference game, const NSpJoinRequestMessage& request,
                         std::string& reason);
  // Every tick of the main window's timer and of the boss screen's.
  void PollNetwork();
  // The game's share of the poll alone, without the lobby's idle work: when a message arrives.
  void PollGame();
  void TerminateNetworkGame();
  // Network > Connect while not signed on; the table click that chooses a network game.
  void NetworkCommand();
  // Network > Connect while signed on: leave the game and sign off, once confirmed.
  void ConfirmLeaveNetworkGame();
  // Network > Leave Game (confirmed by the menu command).
  void LeaveToLobby();
  // Network > Restart Game (confirmed by the menu command); this machine handles its own copy.
  void RestartNetworkGame();
  void SetLobbySound(bool on);
  // A status text on the table, at most 255 characters; an empty text changes nothing.
  void ShowTableMessage(const char* text);
  // Formats into StatusText and shows it.
  void ShowTableMessagef(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Joins approved whose arrival the table has not taken in yet: they hold a seat.
  int PendingJoins() const { return pendingJoins_; }
  void JoinArrived() {
    if (pendingJoins_ > 0) --pendingJoins_;
  }

  // A handler decided the game is over for this machine; the next poll ends it.
  std::uint8_t TerminatePending = 0;
  // Where the handlers build the table's status texts.
  char StatusText[256] = "";
  // The lobby window has not been placed yet.
  bool LobbyWindowUnplaced = true;

 private:
  void InitNetworkPlayerTable();
  int pendingJoins_ = 0;
  bool polling_ = false;
  bool lobbyIdle_ = false;
};

extern TfrmNetCommon* frmNetCommon;
// Made once at start-up, in the windows' order.
void CreateNetCommon();
