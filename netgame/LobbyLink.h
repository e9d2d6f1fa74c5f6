// SPDX-License-Identifier: MIT
// The lobby as the network game and the main window reach it: start-up and shutdown, sign-on,
// the lobby window, and the reports of a game the lobby handed over. The lobby library
// implements it; the program installs a factory for it, and the network start-up creates the
// lobby through it only once networking is up. Until then, and in programs without a lobby,
// a stand-in answers as a lobby that is never signed on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/GamehelpersServices.h"

struct NSpGamePrivate;

// The hand-off codes.
enum : int {
  kGameReadyNone = 1,    // nothing to hand over: a join pending or failed, a click without a game
  kGameReadyHosted = 2,  // the game this machine now hosts
  kGameReadyJoined = 3,  // the game this machine has joined
};
using TLobbyGameCallback = void (*)(NSpGamePrivate* game, int code);

class TLobbyLink {
 public:
  virtual ~TLobbyLink() = default;

  // version: the program's four version bytes (major, minor, stage, build), null when absent.
  // 0 on success.
  virtual int InitLobby(const char* gameName, std::uint32_t creatorCode,
                        const std::uint8_t* version, int context, bool observersAllowed,
                        int maxPlayers) = 0;
  virtual void SetGameCallback(TLobbyGameCallback callback) = 0;
  virtual void ShutDownLobby() = 0;
  virtual void EnableLobbySounds() = 0;
  virtual void DisableLobbySounds() = 0;
  // Every network poll, in and out of games.
  virtual void LobbyIdle() = 0;

  virtual bool IsConnected() = 0;
  virtual void SignOn(const char* userName, const char* password, bool showDialog,
                      bool actionsEnabled) = 0;
  virtual void SignOff() = 0;
  virtual std::string GetLobbyUserName() = 0;
  // Empty unless the user chose to remember the password of this login, so the game's settings
  // keep it only then. Never logged or shown; only copied back into the remembered password.
  virtual std::string GetLobbyPassword() = 0;

  virtual void ShowLobbyWindow() = 0;
  virtual void HideLobbyWindow() = 0;
  virtual bool LobbyWindowVisible() = 0;
  virtual void MoveLobbyWindow(int left, int top) = 0;
  // The lobby's host and join actions, off while a network game runs.
  virtual void DisableLobbyActions() = 0;
  virtual void EnableLobbyActions() = 0;

  // Ends a game the lobby handed over; the reference becomes null on success. 0 or an error.
  virtual int EndLobbyGame(NSpGamePrivate*& game) = 0;
  // The rating this user plays a lobby game with: a member's points in the lobby (a new member's
  // start from 1600); 0, unrated, for a guest or without a sign-on.
  virtual std::int32_t MemberRating() = 0;
  virtual int ReportPoints(std::int32_t points) = 0;
  virtual int SendGameRoster(const TPlayerSummary& summary) = 0;
  virtual int SendGameResults(const TPlayerSummary& summary) = 0;
  // The hosted game's listing: joinable while fewer than four sit; seat kind 0 human, 2 computer.
  virtual void SetHostedGameStatus(bool joinable) = 0;
  virtual void AddHostedGameSeat(int kind) = 0;
  virtual void RemoveHostedGameSeat(int kind) = 0;
};

// A lobby that never signs on: every report and window call is accepted and does nothing. Tests
// derive their lobbies from it and override what they watch.
class TLobbyStandIn : public TLobbyLink {
 public:
  int InitLobby(const char*, std::uint32_t, const std::uint8_t*, int, bool, int) override {
    return 0;
  }
  void SetGameCallback(TLobbyGameCallback) override {}
  void ShutDownLobby() override {}
  void EnableLobbySounds() override {}
  void DisableLobbySounds() override {}
  void LobbyIdle() override {}
  bool IsConnected() override { return false; }
  void SignOn(const char*, const char*, bool, bool) override {}
  void SignOff() override {}
  std::string GetLobbyUserName() override { return {}; }
  std::string GetLobbyPassword() override { return {}; }
  void ShowLobbyWindow() override {}
  void HideLobbyWindow() override {}
  bool LobbyWindowVisible() override { return false; }
  void MoveLobbyWindow(int, int) override {}
  void DisableLobbyActions() override {}
  void EnableLobbyActions() override {}
  int EndLobbyGame(NSpGamePrivate*&) override { return 0; }
  std::int32_t MemberRating() override { return 0; }
  int ReportPoints(std::int32_t) override { return 0; }
  int SendGameRoster(const TPlayerSummary&) override { return 0; }
  int SendGameResults(const TPlayerSummary&) override { return 1; }
  void SetHostedGameStatus(bool) override {}
  void AddHostedGameSeat(int) override {}
  void RemoveHostedGameSeat(int) override {}
};

using TLobbyFactory = std::unique_ptr<TLobbyLink> (*)();

// Set by the program's start-up wiring before networking starts; null keeps the stand-in.
void SetLobbyFactory(TLobbyFactory factory);
// Creates the lobby from the factory (the network start-up, once NetSprocket runs); without a
// factory the stand-in stays. Returns the lobby now in use.
TLobbyLink& CreateLobby();
// Back to the stand-in (network shutdown); the lobby made by CreateLobby is destroyed.
void DestroyLobby();
// The lobby in use: the one CreateLobby made, else the stand-in.
TLobbyLink& Lobby();
