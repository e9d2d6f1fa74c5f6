// SPDX-License-Identifier: MIT
// The lobby client's core, a form that is never shown: the whole lobby state, its settings and
// saved logins, signing on and off the game server (with backup servers and the server's
// redirections), the asynchronous handler with its event ring, the idle loop with the keep-alive,
// the dispatch of every message the server connection receives, the rooms and the presence in
// them, the chat commands with flood control, mutes and pages, the icon and banner cache, and the
// reports of games the lobby handed over. The network game reaches it only
// through the lobby seam (netgame/LobbyLink.h); the lobby window and the dialogs call into it.
#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Utilities.h"
#include "lobby/LobbyProtocol.h"
#include "lobby/LobbySettings.h"
#include "lobby/Rooms.h"
#include "netgame/LobbyLink.h"
#include "platform/netsprocket/NetSprocket.h"

class TfrmMainServer;
class TfrmSignOn;

inline constexpr int kGroupEventRingSize = 128;
inline constexpr int kPendingStandingCapacity = 64;
inline constexpr int kMuteListCapacity = 100;
inline constexpr int kChatFloodSlots = 4;

// NetSprocket player types of a sign-on.
enum : std::int32_t { kMemberPlayerType = 0, kGuestPlayerType = 1 };

// Kinds of the event that ends a connection, besides the message types that cause one.
enum : std::int32_t { kLogOnTimedOut = 0 };

class TfrmQuillVane : public QWidget {
  Q_OBJECT
 public:
  // The settings store holds the lobby's key; the program passes its own.
  explicit TfrmQuillVane(TSettingsStore& store, QWidget* parent = nullptr);
  ~TfrmQuillVane() override;
  void FormCreate();

  // --- Connection, settings and sign-on ------------------------------------------------------
  // version: four bytes (major, minor, stage, build) or null. 0, -2 (networking too old), -4 (bad
  // game name) or a NetSprocket error.
  int InitLobby(const char* gameName, std::uint32_t creatorCode, const std::uint8_t* version,
                int context, bool observersAllowed, int maxPlayers);
  void LoadLobbySettings();
  void SaveLobbySettings();
  bool FindLoginRecord(const char* userName, int& index) const;
  // Mode 0 forget the password, 1 remember it, 2 after a password change (remember as before).
  void SaveLoginRecord(int mode);
  void AppendLoginRecord(const TLobbyLoginRecord& record);
  bool SignOn(const char* name, const char* password, bool showDialog, bool lobbyActionsOn);
  void SetSignOnPassword(const char* password, bool toDialog);
  bool ConnectToLobbyServer();
  bool JoinLobbyServer(const std::string& address);
  void HandleServerRefusal(const std::string& text);
  void SetDefaultServerAddress(const std::string& text);
  void StoreBackupServers(const std::vector<std::string>& addresses);
  int SignOff();
  int DisconnectLobby();
  int ShutDownLobby();
  void OpenLobbyWindow();
  void ShowLobbyWindow();
  void HideLobbyWindow();
  void CloseLobbyWindow();
  void EnableLobbyActions();
  void DisableLobbyActions();
  void EnableLobbySounds() { LobbySoundsEnabled = 1; }
  void DisableLobbySounds() { LobbySoundsEnabled = 0; }
  int ShowNetSprocketError(OSStatus code);
  void ShowNetSprocketErrorText(const std::string& text);
  // The server-message dialog (every lobby notice and error).
  void ShowServerMessage(const std::string& text);

  // --- Asynchronous handler, idle loop and keep-alive ---------------------------------------
  static bool LobbyMessageHandler(NSpGameReference game, NSpMessageHeader* message, void* context);
  bool HandleAsyncLobbyMessage(NSpGameReference game, NSpMessageHeader* message);
  void LobbyIdle();
  void KeepAliveTick();
  void SendKeepAlive();
  void SendPingReply(NSpPlayerID player);
  void SendGhostReply(NSpGameReference game);
  void RunLobbyTimers();
  void PaintBanner();
  int OpenWebPage(const std::string& address);

  // --- Message dispatch ---------------------------------------------------------------------
  void PollLobbyMessages();
  void HandleSignOnAccepted(const NSpMessageHeader* message);
  void HandlePasswordChangeRequest();
  void SendNewPassword(const char* text);
  void ShowPendingAdminMessage();
  void SetGameTypeCodes(const lobby::GameTypes& types);
  void SetGameTypeIcons(const std::vector<lobby::GameIcon>& icons);
  void SetGameTypeNames(const lobby::GameTypeNames& names);
  void RoomList1Change(int choice);

  // --- Game listings, points and results ----------------------------------------------------
  void SetHostedGameStatus(std::uint8_t joinable);
  void AddHostedGameSeat(int kind);
  void RemoveHostedGameSeat(int kind);
  void ChangeHostedGameSeats(int kind, int change);
  void SendGameListing(NSpPlayerID target);
  void ShowGameListing(const lobby::TLobbyGameRecord& record);
  void RemoveGameListing(NSpPlayerID hostId);
  static void InitGameListing(lobby::TLobbyGameRecord& record);
  int EndLobbyGame(NSpGameReference& game);
  void SetNotBusy();
  void SendGameRemoved();
  int ReportPoints(std::int32_t points);
  void SendPointsMessage(const char* userName, std::int32_t points);
  int SendGameRoster(const TPlayerSummary& summary);
  int SendGameResults(const TPlayerSummary& summary, std::uint32_t extraLength,
                      const std::uint8_t* extra);
  // This machine's address on its way to the lobby server (dotted text).
  bool GetLocalIPAddress(char (&text)[16]) const;
  // The address is the one the server sees: nothing translates it.
  bool IsLocalAddressPublic(const char* text) const;
  // The host and join-password dialogs; false when cancelled.
  bool AskHostGameDetails(const char* suggestedName, std::string& password);
  bool AskGamePassword(std::string& password);
  void FillHostedGameRecord();
  bool FindGameTypeIndex(std::uint32_t code, int& index) const;
  bool GetGameTypeName(std::uint32_t code, char (&name)[32]) const;

  // --- Rooms and presence -------------------------------------------------------------------
  int EnumerateRooms();
  OSStatus EnterRoom(int i);
  OSStatus ListRoomPlayers();
  void ProcessRoomEvents();
  void OnPlayerEnteredGroup(const lobby::TLobbyGroupEvent& event);
  void OnPlayerLeftGroup(const lobby::TLobbyGroupEvent& event);
  void AddRoomPlayer(NSpPlayerID id, bool isMe);
  void RemovePlayer(NSpPlayerID id, bool disconnected);
  void SendPlayerStanding(NSpPlayerID to);
  bool TakePendingStanding(NSpPlayerID id, std::int16_t& rank, std::uint32_t& points);
  // False when the queue is full: the standing is dropped.
  bool QueuePendingStanding(const lobby::TLobbyStandingMessage& standing);
  void RefreshRoomList();
  void EnableRoomList(bool on);
  void PlayLobbySound(int id);
  void PlayWaveResource(int id);
  // The current room's player count (at least 1 for the room I am in), -1 without one.
  int CurrentRoomPlayerCount() const;
  bool IsMember() const;
  bool IsPlayerInCurrentRoom(NSpPlayerID player) const;
  // The checks table applied to a message of the server connection (LobbyChecks.h).
  bool AcceptFromNetwork(const NSpMessageHeader* message) const;

  // --- Lobby text -----------------------------------------------------------------------------
  // Room chat (512) goes to the current room; every other type to target. Text is Windows text.
  void SendLobbyText(const std::string& text, std::int32_t type, NSpPlayerID target);
  // The registered send of every lobby message; its failures are shown.
  OSStatus SendLobbyMessage(lobby::LobbyMessage& message);

  // --- Chat commands, flood control, mutes and pages ------------------------------------------
  // The player whose name (followed by a blank when blank is set) begins text, ignoring case;
  // the longest such name wins. 0 when none, with the reason in the transcript.
  NSpPlayerID FindPlayerByNamePrefix(const std::string& text, std::size_t& matchLength,
                                     bool blank);
  // False when the list is full: the player is not muted.
  bool SetPlayerMuted(NSpPlayerID id, bool mute);
  bool IsPlayerMuted(NSpPlayerID id, int* index = nullptr) const;
  void SendPage(NSpGameReference game, NSpPlayerID id);
  // Room chat and pages: true refuses the line (and extends the block).
  bool IsChatFlooding();
  void ShowPageReceived(NSpGameReference game, NSpPlayerID sender);

  // --- Profiles (Profile.cpp) ----------------------------------------------------------------
  void SendProfileRequest(NSpPlayerID id);

  // --- Icon and banner cache ------------------------------------------------------------------
  void HandleBannerOffer(const lobby::BannerOffer& offer);
  void StoreGameIcon(const lobby::ImageData& icon);
  void StoreBannerImage(const lobby::ImageData& banner);
  void RequestGameIcon(NSpGameReference game, std::int16_t id);
  void RequestBanner(NSpGameReference game, std::int16_t id);
  bool LoadGameIcon(std::int16_t id);
  bool LoadBanner(std::int16_t id);

  // --- State: connection and settings -------------------------------------------------------
  TLobbySettings Settings;
  QStringList HostList1;  // item 0 the default server address, item 1 the port "31765"
  char ServerAddress[16] = "";
  std::int32_t ServerPort = 0;
  char BackupServers[lobby::kMaxBackupServers][16] = {};
  std::int16_t BackupServerCount = 0;
  char LobbyGameName[32] = "";
  std::uint32_t LobbyCreatorCode = 0;
  std::int16_t MaxPlayers = 0;
  std::uint8_t ObserversAllowed = 0;
  std::uint8_t MultipleGamesAllowed = 0;
  char LobbyUserName[32] = "Rorid";
  char LobbyPassword[32] = "";  // never logged or shown
  std::int32_t PlayerType = kMemberPlayerType;
  NSpGameReference LobbyGame = nullptr;
  NumVersion ClientVersion{};
  NumVersion DataVersion{};
  lobby::TJoinCustomData PeerJoinData{};
  std::vector<TLobbyLoginRecord> LoginRecords;
  std::uint8_t UseGuestLogOn = 0;
  std::uint8_t AcceptPages = 1;
  std::uint8_t LobbyActionsEnabled = 1;
  std::uint8_t LobbySoundsEnabled = 1;
  std::uint8_t PrivateMessageSound = 1;
  TRect LobbyWindowRect{0, 0, 0, 0};
  TLobbyGameCallback OnGameReady = nullptr;

  // --- State: handler, ring, idle loop ------------------------------------------------------
  lobby::TLobbyGroupEvent GroupEventRing[kGroupEventRingSize] = {};
  std::atomic<std::int16_t> GroupEventWrite{0};
  std::atomic<std::int16_t> GroupEventRead{0};
  std::atomic<std::uint8_t> LobbyJoining{0};
  std::atomic<std::uint8_t> LobbyLoggedOn{0};
  std::atomic<std::uint8_t> AlternateServer{0};
  std::atomic<std::uint8_t> ProfileReplyArrived{1};
  std::atomic<std::uint8_t> ProfileShowPending{0};
  std::uint8_t LogOnWorkPending = 0;
  std::atomic<std::int32_t> ProfileRequestId{0};
  lobby::TLobbyProfileData ProfileData{};
  char AdminText[256] = "";
  std::uint64_t AdminTextTick = 0;
  std::uint64_t BannerTick = 0;
  std::uint32_t gLastKeepAliveTime = 0;
  std::uint8_t gLogOnTimerRunning = 0;
  std::uint32_t gLogOnStartTime = 0;

  // --- State: dispatch ------------------------------------------------------------------------
  std::uint32_t GameTypeCodes[lobby::kMaxGameTypes] = {};
  std::int32_t GameTypeCodeCount = 0;
  std::int32_t GameTypeIcons[lobby::kMaxGameTypes] = {};
  char GameTypeNames[lobby::kMaxGameTypes][32] = {};
  std::int32_t GameTypeNameCount = 0;
  std::int32_t GameTypeMenuSlot[lobby::kMaxGameTypes] = {};
  std::int32_t MenuSlotGameType[lobby::kMaxGameTypes + 1] = {};
  std::int32_t MenuSlotCount = 0;
  std::uint16_t HostingPort = 0;
  std::uint32_t PremierRoomMask = 0;
  std::uint8_t MyAddressRecord[16] = {};
  // Where the connection is in its log-on: a second acceptance, or a join answer after the first,
  // is not the server's.
  std::uint8_t JoinAnswered = 0;
  std::uint8_t SignOnAccepted = 0;

  // --- State: hosted game and busy ----------------------------------------------------------
  lobby::TLobbyGameRecord HostedGameRecord{};
  NSpGameReference HostedGame = nullptr;
  std::int32_t CurrentHostId = 0;
  std::int16_t OpenGameCount = 0;
  std::uint8_t AddressTranslated = 0;

  // --- State: rooms and presence ------------------------------------------------------------
  TLobbyRoomList RoomList;
  std::string RoomNames[kLobbyRoomCount];
  lobby::TLobbyStandingMessage PendingStandings[kPendingStandingCapacity] = {};
  std::int16_t PendingStandingCount = 0;
  lobby::TLobbyPlayerRecord MyRow{};

  // --- State: chat --------------------------------------------------------------------------
  // Kept for the whole run, whatever the sign-ons.
  NSpPlayerID MuteList[kMuteListCapacity] = {};
  std::int16_t MuteCount = 0;
  // Packed times of the last four room-chat lines let through, the oldest first; slot 0 also
  // holds the end of a flood block.
  std::uint32_t gChatFloodTimes[kChatFloodSlots] = {};

  // --- State: banner ------------------------------------------------------------------------
  char BannerLink[256] = "";  // empty: the banner opens nothing

 signals:
  // Every lobby sound that its rules let play (tests watch it).
  void lobbySoundPlayed(int id);

 private:
  bool idleRunning_ = false;
};

extern TfrmQuillVane* frmQuillVane;
