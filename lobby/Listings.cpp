// SPDX-License-Identifier: MIT
// The hosted game's record and its listing in the room, the listings of others as game rows,
// the end of a lobby game with the busy state, and the reports to the server.
#include <cstring>

#include "lobby/Mainserver.h"
#include "lobby/Quillvane.h"

using namespace lobby;

namespace {

// Keeps the hosted game's record in step with the room. A change to HostedGameRecord is sent out
// and then shown in the local list, where rows are matched by hostId. Ending a game runs the other
// way: EndLobbyGame disposes of it, SetNotBusy clears the busy state, and SendGameRemoved tells
// the room and drops the local row. Without a lobby connection nothing is sent, and the listing
// messages also need a current room.
enum : int { kHumanSeat = 0, kComputerSeat = 2 };

// A negative count gives an empty list and a large one is cut at kMaxSummaryEntries. Entries are
// copied as raw bytes, so both types must keep the same field layout; the assertion checks only
// their size.
std::vector<TLobbySummaryEntry> SummaryEntries(const TPlayerSummary& summary) {
  static_assert(sizeof(TPlayerSummaryEntry) == sizeof(TLobbySummaryEntry));
  const int n = std::clamp(summary.count, 0, kMaxSummaryEntries);
  std::vector<TLobbySummaryEntry> entries;
  entries.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    std::memcpy(&entries[std::size_t(i)], &summary.entries[i], sizeof(TLobbySummaryEntry));
    // Clears whatever the caller left in the reserved bytes, so it does not travel with the
    // message.
    std::memset(entries[std::size_t(i)].reserved, 0, sizeof entries[0].reserved);
  }
  return entries;
}

}  // namespace

void TfrmQuillVane::SetHostedGameStatus(std::uint8_t joinable) {
  if (!HostedGame) return;
  HostedGameRecord.joinable = joinable;
  SendGameListing(0);
  ShowGameListing(HostedGameRecord);
}

void TfrmQuillVane::AddHostedGameSeat(int kind) { ChangeHostedGameSeats(kind, +1); }

void TfrmQuillVane::RemoveHostedGameSeat(int kind) { ChangeHostedGameSeats(kind, -1); }

void TfrmQuillVane::ChangeHostedGameSeats(int kind, int change) {
  if (!HostedGame || (kind != kHumanSeat && kind != kComputerSeat)) return;
  // The record is packed: its fields are read and written by value, never through a reference.
  const bool computers = kind == kComputerSeat;
  const std::uint16_t seats =
      computers ? HostedGameRecord.computerSeats : HostedGameRecord.humanSeats;
  // Taking one from an empty count would wrap the 16-bit field from 0 to 65535. The change becomes
  // 0 instead, and the unchanged listing is still sent and shown.
  if (change < 0 && seats == 0) change = 0;
  if (computers)
    HostedGameRecord.computerSeats = std::uint16_t(seats + change);
  else
    HostedGameRecord.humanSeats = std::uint16_t(seats + change);
  SendGameListing(0);
  ShowGameListing(HostedGameRecord);
}

// A target of 0 addresses the whole current room, any other id just that player.
void TfrmQuillVane::SendGameListing(NSpPlayerID target) {
  if (!LobbyGame || RoomList.GetCurrentGroupId() == -1) return;
  LobbyMessage m =
      BuildGameListing(HostedGameRecord, target ? target : RoomList.GetCurrentGroupId());
  SendLobbyMessage(m);
}

void TfrmQuillVane::ShowGameListing(const TLobbyGameRecord& record) {
  int row = 0;
  if (frmMainServer->FindGameListingRow(record.hostId, row))
    frmMainServer->UpdateGameListingRow(record, row);
  else
    frmMainServer->AddGameListingRow(record);
  frmMainServer->gQSvGameListHandleChange();
}

void TfrmQuillVane::RemoveGameListing(NSpPlayerID hostId) {
  int row = 0;
  if (!frmMainServer->FindGameListingRow(hostId, row)) return;
  frmMainServer->DeleteGameListingRow(row);
  frmMainServer->gQSvGameListHandleChange();
}

// Empties the strings by their first byte only. Fields not named here, such as the seat counts,
// keep their old values.
void TfrmQuillVane::InitGameListing(TLobbyGameRecord& record) {
  record.hostAddress[0] = 0;
  record.gameName[0] = 0;
  record.hostPort = 0;
  record.hostId = 0;
  record.joinable = record.observable = record.passwordRequired = record.translated = 0;
}

// On failure the reference and the busy state stay as they were and the error is returned, so the
// caller can try again. A null game counts as already ended.
int TfrmQuillVane::EndLobbyGame(NSpGameReference& game) {
  if (!game) return 0;
  const OSStatus r = NSpGame_Dispose(game, kNSpGameFlag_ForceTerminateGame);
  if (r == 0) {
    game = nullptr;
    SetNotBusy();
  }
  return r;
}

void TfrmQuillVane::SetNotBusy() {
  // Makes a repeated call harmless to the count, which must not drop below zero.
  if (OpenGameCount == 0) return;
  --OpenGameCount;
  MyRow.busy = 0;
  if (LobbyGame && LobbyRemoveFromGroup(LobbyGame, kBusyGroup, NSpPlayer_GetMyID(LobbyGame)) != 0)
    ShowServerMessage(
        "Failed to set player not busy.  Your network connection may have been interrupted.");
  if (HostedGame) {
    SendGameRemoved();
    HostedGame = nullptr;
  }
  CurrentHostId = 0;
}

void TfrmQuillVane::SendGameRemoved() {
  if (!LobbyGame || RoomList.GetCurrentGroupId() == -1) return;
  LobbyMessage m = BuildHeaderOnly(kLobbyGameRemovedMessage, RoomList.GetCurrentGroupId());
  SendLobbyMessage(m);
  RemoveGameListing(HostedGameRecord.hostId);
}

// Guests report nothing, yet get the same 0 as a member.
int TfrmQuillVane::ReportPoints(std::int32_t points) {
  if (PlayerType == kGuestPlayerType) return 0;
  SendPointsMessage(LobbyUserName, points);
  MyRow.points = points;
  return 0;
}

// The points travel as unsigned 32-bit, so -5 goes out as 4294967291 and must be cast back to be
// read.
void TfrmQuillVane::SendPointsMessage(const char* userName, std::int32_t points) {
  if (!LobbyGame) return;
  LobbyMessage toServer =
      BuildPoints(std::uint32_t(points), LobbyCreatorCode, userName, kNSpHostOnly);
  SendLobbyMessage(toServer);
  LobbyMessage toRoom = BuildPoints(std::uint32_t(points), LobbyCreatorCode, userName,
                                    RoomList.GetCurrentGroupId());
  SendLobbyMessage(toRoom);
}

int TfrmQuillVane::SendGameRoster(const TPlayerSummary& summary) {
  if (!LobbyGame) return 1;
  LobbyMessage m = BuildGameRoster(SummaryEntries(summary));
  return SendLobbyMessage(m);
}

int TfrmQuillVane::SendGameResults(const TPlayerSummary& summary, std::uint32_t extraLength,
                                   const std::uint8_t* extra) {
  if (!frmMainServer->IsLobbyConnected() || !LobbyGame) return 1;
  const std::span<const std::uint8_t> bytes =
      extra && extraLength > 0 ? std::span<const std::uint8_t>(extra, extraLength)
                               : std::span<const std::uint8_t>();
  LobbyMessage m = BuildGameResults(SummaryEntries(summary), bytes);
  return SendLobbyMessage(m);
}

bool TfrmQuillVane::FindGameTypeIndex(std::uint32_t code, int& index) const {
  for (int i = 0; i < GameTypeCodeCount; ++i)
    if (GameTypeCodes[i] == code) {
      index = i;
      return true;
    }
  return false;
}

bool TfrmQuillVane::GetGameTypeName(std::uint32_t code, char (&name)[32]) const {
  int index = 0;
  // Codes and names have separate counts, so a known code may still have no name. The buffer is
  // then left untouched.
  if (!FindGameTypeIndex(code, index) || index >= GameTypeNameCount) return false;
  StrCopy(GameTypeNames[index], name, sizeof name);
  return true;
}
