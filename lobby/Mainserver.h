// SPDX-License-Identifier: MIT
// The lobby window: the current room's players and advertised games, the room chooser, the chat
// transcript and chat line, the buttons and the server's banner. Its two lists are the lobby's
// only store of the room's players and games: every fact is the text of a sub-item of a row,
// read back through one cell reader (GetListCell).
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "lobby/LobbyProtocol.h"
#include "platform/netsprocket/NetSprocket.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class TfrmQuillVane;

// A cell: the sub-item (0-based, not the list view's column) of a row.
struct TListCellRef {
  int column = 0;
  int row = 0;
};
inline TListCellRef MakeListCellRef(int column, int row) { return {column, row}; }

// Sub-items of a game row and of a player row.
enum TGameCell : int {
  kGameName = 0,
  kGameSeat1 = 1,  // 1..4 seat images
  kGameLock = 5,
  kGamePasswordRequired = 6,
  kGameHostAddress = 7,
  kGameHostPort = 8,
  kGameHostId = 9,  // the row's key
  kGameJoinable = 10,
  kGameObservable = 11,
  kGameHumanSeats = 12,
  kGameComputerSeats = 13,
  kGamePublicAddress = 14,  // the row's data object: 16 bytes
  kGameTranslated = 15,
  kGameCreatorCode = 16,
  kGameTypeName = 17,
  kGameCellCount = 18,
};
enum TPlayerCell : int {
  kPlayerName = 0,
  kPlayerRank = 1,  // display only
  kPlayerPoints = 2,
  kPlayerId = 3,  // the row's key
  kPlayerJoinTime = 4,
  kPlayerBusy = 5,
  kPlayerCreatorCode = 6,
  kPlayerCellCount = 7,
};

// Images of GameIconList besides the game types' own (0..15).
enum : int { kHumanSeatImage = 16, kComputerSeatImage = 17, kLockImage = 18, kGameIconCount = 19 };

class TfrmMainServer : public QWidget {
  Q_OBJECT
 public:
  TfrmMainServer(TfrmQuillVane& core, QWidget* parent);
  ~TfrmMainServer() override;
  void FormCreate();
  void FormDestroy();
  void FormShow();

  // --- The cell reader and its accessors ------------------------------------------------------
  // Converts the cell to its column's type into value (capacity bytes): text cut to capacity - 1
  // and terminated, numbers in their sizes, the address record in 16 bytes.
  bool GetListCell(void* value, std::size_t capacity, TListCellRef cell, QTreeWidget* list);
  bool IsGameJoinable(int row);
  bool IsGameObservable(int row);
  bool IsGameOfThisApplication(int row);
  bool GetGameAvailability(int row, bool& isCurrentGame);
  bool FindPlayerRow(NSpPlayerID playerId, int& row);
  bool IsPlayerBusy(int row);
  bool IsPlayerInGroup(NSpPlayerID playerId, NSpGroupID groupId) const;
  bool GetPlayerGameCreator(NSpPlayerID playerId, std::uint32_t& creatorCode) const;

  // --- Player rows ----------------------------------------------------------------------------
  // Both lists refuse rows past kMaxListRows, whatever a server reports.
  void AddPlayerRow(const lobby::TLobbyPlayerRecord& record);
  void RemovePlayerRow(NSpPlayerID playerId, bool disconnected);
  void SetPlayerBusyMark(NSpPlayerID playerId, bool busy);
  void SetPlayerPoints(NSpPlayerID sender, std::uint32_t points);
  void SetPlayerRank(const lobby::TLobbyStandingMessage& standing);
  void ClearPlayerList();
  void ClearLobbyLists();

  // --- Game rows ------------------------------------------------------------------------------
  bool FindGameListingRow(std::int32_t hostId, int& row);
  void AddGameListingRow(const lobby::TLobbyGameRecord& record);
  void UpdateGameListingRow(const lobby::TLobbyGameRecord& record, int row);
  void DeleteGameListingRow(int row);

  // --- The window -----------------------------------------------------------------------------
  bool IsLobbyConnected() const { return LobbyConnected != 0; }
  void SetLobbyConnected(bool connected);
  void InvalidateLobby();
  void RepaintRoomImage();
  void LoadRoomImage(int room);
  // Shows, raises and activates; the first time without stored bounds, centred on its owner.
  void ShowWindow();
  std::string RoomItemName(int room) const;
  void SetRoomItem(int room, const std::string& text, bool unavailable);
  void SelectRoom(int room);
  void ForumButtonClick();
  void HelpButtonClick();

  // --- Joining and hosting --------------------------------------------------------------------
  void JoinButtonClick();
  void HostButtonClick();
  void gQSvGameListHandleDblClick();
  void gQSvGameListHandleChange();
  // Host while the lobby's game actions are on; Join as the selection allows.
  void UpdateGameButtons();
  // game: the joined game (its answer still to come), or null.
  void JoinSelectedGame(NSpGameReference& game, NSpPlayerType type);
  // reason: at most 255 characters; empty when a dialog has said why already.
  bool ConnectToSelectedGame(NSpGameReference& game, std::string& reason, NSpPlayerType type);
  bool HostNewGame(NSpGameReference& game);
  // Starts (code 3), polls (no game, code 1) and ends the pending join; then hands over.
  void PollJoinResult(NSpGameReference& game, int& code);
  // The pending join given up without a word (the lobby shuts down).
  void DropPendingJoin();

  // --- Chat -----------------------------------------------------------------------------------
  void ProcessChatLine();
  // skipWhenCrowded: dropped in a room of more than 25 players (arrivals and departures).
  void AppendChatText(const std::string& text, bool skipWhenCrowded);
  void AddLobbyChatLine(const std::string& text) { AppendChatText(text, false); }
  // Keys of the chat line and of the controls that pass typing on to it (LobbyChat.cpp).
  void ConnectChatKeys();
  // The row of the one selected player, -1 unless exactly one is selected.
  int SelectedPlayerRow() const;
  // "/tell " and the selected player's name in the chat line; false without one selected.
  bool PrefillTell();
  // A printable character typed elsewhere goes on the end of the chat line; false otherwise.
  bool ForwardKeyToChatLine(const QString& typed);

  // --- Profiles -------------------------------------------------------------------------------
  // A double click on a player row asks for that player's profile (Profile.h).
  void gQSvPlayerListHandleDblClick();

  // --- Icons and banner (LobbyImages.cpp) -----------------------------------------------------
  // Game type `type`'s picture in GameIconList and in the rows that show it.
  void ReplaceGameIcon(int type, const QPixmap& picture);
  void ConnectBanner();
  void BannerMouseMove();
  void BannerClick();

  // --- Controls and state ---------------------------------------------------------------------
  QLabel* Image1 = nullptr;
  QLabel* Banner = nullptr;
  QLabel* RoomImage = nullptr;
  QComboBox* RoomList1 = nullptr;
  QTreeWidget* gQSvPlayerListHandle = nullptr;
  QTreeWidget* gQSvGameListHandle = nullptr;
  QLineEdit* gQSvTypeTEHandle = nullptr;
  QPlainTextEdit* MessageBox1 = nullptr;
  QToolButton* HelpButton = nullptr;
  QToolButton* ForumButton = nullptr;
  QToolButton* JoinButton = nullptr;
  QToolButton* HostButton = nullptr;
  std::vector<QPixmap> RoomImageList;
  std::vector<QIcon> GameIconList;
  QPixmap BannerPicture;

  NSpGameReference PendingJoinGame = nullptr;
  std::uint32_t gPendingJoinStartTime = 0;  // packed date-time
  std::int32_t PendingJoinCode = 0;         // handed over when the join is approved
  std::uint8_t ClickInProgress = 0;
  std::uint8_t LobbyConnected = 0;

 signals:
  // What the window shows changed (the test hooks and tests follow these).
  void lineAppended(const QString& line);
  void playerListChanged();
  void gameListChanged();
  void roomListChanged();
  void connectedChanged(bool connected);
  // Game type `type`'s picture came from the cache or the server.
  void gameIconChanged(int type);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QColor PlayerRowColour(int row);
  QColor GameRowColour(int row);
  void WriteCell(QTreeWidget* list, int row, int column, const QString& text);
  void SetSeatCells(int row, const lobby::TLobbyGameRecord& record);
  void ShowRowColours();
  bool BeginClick();

  TfrmQuillVane& core_;
  bool placed_ = false;
  QObject* chatKeys_ = nullptr;     // the event filters of the chat keys and of the banner
  QObject* bannerMouse_ = nullptr;
};

extern TfrmMainServer* frmMainServer;
