// SPDX-License-Identifier: MIT
// Rooms and presence: the room list, finding and entering a room, the membership events of the
// ring turned into player rows, lines and sounds, standings that come before their player's row,
// the room chooser's entries and the lobby sounds.
#include "lobby/Rooms.h"

#include <QComboBox>
#include <cstring>

#include "engine/Tables.h"
#include "engine/TextMaps.h"
#include "lobby/LobbyWait.h"
#include "lobby/Mainserver.h"
#include "lobby/PackedTime.h"
#include "lobby/Quillvane.h"
#include "platform/resources/ResourceModule.h"
#include "scene/SoundEffects.h"

using namespace lobby;

namespace {

// The library answers a group round trip within five seconds.
constexpr auto kGroupHoldBound = std::chrono::seconds(8);

// Runs one add or remove through CallWithHold with an eight-second bound, passing kNSpTimeoutErr
// as the result for a call that outlasts it. The library answers within five seconds, so its own
// answer has three seconds to spare. A null game is refused before any waiting starts. The lambda
// captures its arguments by value, so the call does not depend on this frame.
OSStatus GroupCall(bool add, NSpGameReference game, NSpGroupID group, NSpPlayerID player) {
  if (!game) return kNSpInvalidGameRefErr;
  return CallWithHold<OSStatus>(
      [=] {
        return add ? NSpGroup_AddPlayer(game, group, player)
                   : NSpGroup_RemovePlayer(game, group, player);
      },
      kGroupHoldBound, kNSpTimeoutErr);
}

}  // namespace

std::string LobbyPlayerName(const NSpPlayerInfo& info) {
  char name[32];
  // name[0] is the length byte and the text starts at name[1]. Capping at 31 leaves room for the
  // terminator: a length byte of 40 copies at most 31 characters.
  const std::size_t n = std::min<std::size_t>(info.name[0], 31);
  // Counts characters written, not read, so dropped ones leave no gap: "A", a tab and "B" become
  // "AB". It never passes n, so the terminator fits too.
  std::size_t kept = 0;
  // A control character would let a name pose as a line of its own in the transcript.
  for (std::size_t i = 0; i < n; ++i)
    if (const std::uint8_t c = info.name[1 + i]; c >= 0x20 && c != 0x7F) name[kept++] = char(c);
  name[kept] = 0;
  // Converted in place, after the terminator is written. Bytes of 0x80 and above passed the filter
  // unchanged and are mapped here.
  MacRomanToWindows(name);
  return name;
}

// Empty without a game or when the lookup fails. The text is copied out before the info is
// released, because the info belongs to the library.
std::string LobbyPlayerName(NSpGameReference game, NSpPlayerID player) {
  NSpPlayerInfoPtr info = nullptr;
  if (!game || NSpPlayer_GetInfo(game, player, &info) != 0) return {};
  const std::string name = LobbyPlayerName(*info);
  NSpPlayer_ReleaseInfo(game, info);
  return name;
}

OSStatus LobbyAddToGroup(NSpGameReference game, NSpGroupID group, NSpPlayerID player) {
  return GroupCall(true, game, group, player);
}

OSStatus LobbyRemoveFromGroup(NSpGameReference game, NSpGroupID group, NSpPlayerID player) {
  return GroupCall(false, game, group, player);
}

// --- The room list ----------------------------------------------------------------------------

int TLobbyRoom::GetPlayerCount(NSpGameReference game) const {
  NSpGroupInfoPtr info = nullptr;
  if (!game || NSpGroup_GetInfo(game, groupId_, &info) != 0) return -1;
  // Read before the release; info must not be touched after it.
  const int n = int(info->playerCount);
  NSpGroup_ReleaseInfo(game, info);
  return n;
}

// Group id 0 marks a room that has not been matched to a group yet. EnumerateRooms sets the game
// and the ids again.
void TLobbyRoomList::Reset() {
  count = kLobbyRoomCount;
  current_ = -1;
  for (TLobbyRoom& r : rooms_) r.SetGroupId(0);
  game_ = nullptr;
}

int TLobbyRoomList::GetRoomPlayerCount(int i) const {
  if (!game_ || i < 0 || i >= kLobbyRoomCount) return -1;
  return rooms_[i].GetPlayerCount(game_);
}

// -1 means only that the index is out of range; a valid room that has not been enumerated gives 0.
NSpGroupID TLobbyRoomList::GetRoomGroupId(int i) const {
  return i >= 0 && i < kLobbyRoomCount ? rooms_[i].GetGroupId() : -1;
}

void TLobbyRoomList::SetRoomGroupId(int i, NSpGroupID id) {
  if (i >= 0 && i < kLobbyRoomCount) rooms_[i].SetGroupId(id);
}

// The zero test matters after Reset, when every room holds 0: without it, a search for 0 would
// return room 0.
int TLobbyRoomList::FindRoomIndex(NSpGroupID group) const {
  for (int i = 0; i < kLobbyRoomCount; ++i)
    if (rooms_[i].GetGroupId() == group && group != 0) return i;
  return -1;
}

NSpGroupID TLobbyRoomList::GetCurrentGroupId() const {
  return current_ >= 0 && current_ < kLobbyRoomCount ? rooms_[current_].GetGroupId() : -1;
}

// If leaving succeeds but the add fails, no room is current and GetCurrentGroupId returns -1.
OSStatus TLobbyRoomList::EnterRoomGroup(int i) {
  if (!game_) return -1;
  if (i < 0 || i >= kLobbyRoomCount) return kNSpInvalidGroupIDErr;
  if (current_ >= 0) LeaveRoomGroup();
  const OSStatus r = LobbyAddToGroup(game_, rooms_[i].GetGroupId(), NSpPlayer_GetMyID(game_));
  if (r == 0) current_ = std::int16_t(i);
  return r;
}

// current_ is cleared only after the removal succeeds, because GetCurrentGroupId needs it to name
// the group and a failed call must leave the room current.
OSStatus TLobbyRoomList::LeaveRoomGroup() {
  if (!game_) return -1;
  const OSStatus r = LobbyRemoveFromGroup(game_, GetCurrentGroupId(), NSpPlayer_GetMyID(game_));
  if (r == 0) current_ = -1;
  return r;
}

// --- Rooms and presence -----------------------------------------------------------------------

int TfrmQuillVane::EnumerateRooms() {
  // Set before anything can fail, so the room list follows LobbyGame even when that is null. The
  // result is the first room with space, or -1 when the groups cannot be read, are fewer than
  // eight or are all full.
  RoomList.SetGame(LobbyGame);
  NSpGroupEnumerationPtr groups = nullptr;
  if (!LobbyGame || NSpGroup_GetEnumeration(LobbyGame, &groups) != 0) return -1;
  int start = -1;
  // Rooms are matched by position: group i of the enumeration becomes room i. With fewer than
  // eight groups the stored ids stay as they were.
  if (groups->count >= std::uint32_t(kLobbyRoomCount)) {
    for (int i = 0; i < kLobbyRoomCount; ++i) RoomList.SetRoomGroupId(i, groups->groups[i]->id);
    // Stops at the first room below the limit: counts of 40, 40 and 12 give index 2.
    for (int i = 0; i < kLobbyRoomCount && start < 0; ++i)
      if (int(groups->groups[i]->playerCount) < kFullRoomCount) start = i;
  }
  NSpGroup_ReleaseEnumeration(LobbyGame, groups);
  return start;
}

// The lists are cleared before the attempt, so a failed entry leaves them empty. On success the
// chooser is disabled, and the user's own arrival event enables it again in OnPlayerEnteredGroup.
OSStatus TfrmQuillVane::EnterRoom(int i) {
  frmMainServer->ClearLobbyLists();
  const OSStatus r = RoomList.EnterRoomGroup(i);
  if (r == 0) {
    ListRoomPlayers();
    EnableRoomList(false);
  }
  return r;
}

// May overlap with arrival events for the same players, since AddRoomPlayer ignores anyone who
// already has a row.
OSStatus TfrmQuillVane::ListRoomPlayers() {
  NSpGroupInfoPtr info = nullptr;
  const OSStatus r = LobbyGame ? NSpGroup_GetInfo(LobbyGame, RoomList.GetCurrentGroupId(), &info)
                               : kNSpInvalidGameRefErr;
  if (r != 0) return r;
  const NSpPlayerID me = NSpPlayer_GetMyID(LobbyGame);
  for (std::uint32_t i = 0; i < info->playerCount; ++i)
    AddRoomPlayer(info->players[i], info->players[i] == me);
  NSpGroup_ReleaseInfo(LobbyGame, info);
  return 0;
}

// The reading side of the event ring. The read index is loaded relaxed because this side advances
// it; the acquire load of the write index makes a slot's contents visible if the writer publishes
// with release.
void TfrmQuillVane::ProcessRoomEvents() {
  std::int16_t read = GroupEventRead.load(std::memory_order_relaxed);
  while (read != GroupEventWrite.load(std::memory_order_acquire)) {
    TLobbyGroupEvent& event = GroupEventRing[read];
    if (event.header.what == kNSpPlayerAddedToGroup)
      OnPlayerEnteredGroup(event);
    else if (event.header.what == kNSpPlayerRemovedFromGroup)
      OnPlayerLeftGroup(event);
    // The event is a reference into the ring, so the slot is given back, by the release store
    // below, only after its handler has finished with it.
    event.header.what = 0;
    read = std::int16_t((read + 1) % kGroupEventRingSize);
    GroupEventRead.store(read, std::memory_order_release);
  }
}

void TfrmQuillVane::OnPlayerEnteredGroup(const TLobbyGroupEvent& event) {
  // With no current room GetCurrentGroupId returns -1, so the second test keeps an event for group
  // -1 from matching. Events of other rooms are dropped.
  const bool room = event.groupId == RoomList.GetCurrentGroupId() && event.groupId != -1;
  if (!room && event.groupId != kBusyGroup) return;
  if (event.groupId == kBusyGroup) {
    frmMainServer->SetPlayerBusyMark(event.playerId, true);
  } else {
    const bool isMe = event.playerId == NSpPlayer_GetMyID(LobbyGame);
    AddRoomPlayer(event.playerId, isMe);
    PlayLobbySound(31765);
    // The newcomer announces its standing to the whole room group, while each player already there
    // answers the newcomer alone. When B joins A, B sends to the group and A sends to B. A hosted
    // game is likewise listed to the newcomer directly.
    if (isMe) {
      SendPlayerStanding(RoomList.GetCurrentGroupId());
      EnableRoomList(true);
    } else {
      SendPlayerStanding(event.playerId);
      if (HostedGame && HostedGameRecord.gameName[0]) SendGameListing(event.playerId);
      const std::string name = LobbyPlayerName(LobbyGame, event.playerId);
      if (!name.empty())
        frmMainServer->AppendChatText("*** " + name + " has entered the room. ***", true);
    }
  }
  RefreshRoomList();
}

void TfrmQuillVane::OnPlayerLeftGroup(const TLobbyGroupEvent& event) {
  const bool room = event.groupId == RoomList.GetCurrentGroupId() && event.groupId != -1;
  if (!room && event.groupId != kBusyGroup) return;
  if (event.groupId == kBusyGroup) {
    // Leaving the busy group clears the mark but keeps the row, since the player is still in the
    // room.
    frmMainServer->SetPlayerBusyMark(event.playerId, false);
  } else if (event.playerId == NSpPlayer_GetMyID(LobbyGame)) {
    frmMainServer->AddLobbyChatLine(
        "Something that never should happen, happened.  Please inform Quillvane about this "
        "message.");
  } else {
    RemovePlayer(event.playerId, false);
  }
  RefreshRoomList();
}

void TfrmQuillVane::AddRoomPlayer(NSpPlayerID id, bool isMe) {
  int row = 0;
  // A player gets one row, whichever of the room listing and the arrival event comes first.
  if (frmMainServer->FindPlayerRow(id, row)) return;
  TLobbyPlayerRecord record{};
  std::uint32_t creator = 0;
  // Returns before TakePendingStanding, so a player who cannot be listed yet keeps any queued
  // standing for a later try.
  if (!frmMainServer->GetPlayerGameCreator(id, creator)) return;
  record.busy = frmMainServer->IsPlayerInGroup(id, kBusyGroup) ? 1 : 0;
  record.creatorCode = creator;
  if (isMe) {
    record.rank = MyRow.rank;
    record.points = MyRow.points;
    record.rankKnown = 1;
  } else {
    std::int16_t rank = 0;
    std::uint32_t points = 0;
    // A standing that came before the row is taken from the queue here. With none queued, rank and
    // points are 0 and rankKnown stays 0.
    record.rankKnown = TakePendingStanding(id, rank, points) ? 1 : 0;
    record.rank = rank;
    record.points = std::int32_t(points);
  }
  StrCopy(LobbyPlayerName(LobbyGame, id).c_str(), record.name, sizeof record.name);
  record.playerId = id;
  record.madeAt = PackedNow();
  frmMainServer->AddPlayerRow(record);
}

void TfrmQuillVane::RemovePlayer(NSpPlayerID id, bool disconnected) {
  frmMainServer->RemovePlayerRow(id, disconnected);
  RemoveGameListing(id);
}

// Guests send no standing. The target may be a player id or a room's group id.
void TfrmQuillVane::SendPlayerStanding(NSpPlayerID to) {
  if (PlayerType == kGuestPlayerType || !LobbyGame) return;
  LobbyMessage m = BuildStanding(MyRow.rank, std::uint32_t(MyRow.points), to);
  SendLobbyMessage(m);
}

bool TfrmQuillVane::TakePendingStanding(NSpPlayerID id, std::int16_t& rank,
                                        std::uint32_t& points) {
  // Zeroed first, so the outputs are defined when nothing is found.
  rank = 0;
  points = 0;
  for (int i = 0; i < PendingStandingCount; ++i) {
    if (PendingStandings[i].header.from != id) continue;
    rank = PendingStandings[i].rank;
    points = PendingStandings[i].points;
    // Closes the gap and keeps arrival order: taking A from A, B, C leaves B, C and a count of 2.
    // The oldest standing from a player is taken first.
    for (int k = i + 1; k < PendingStandingCount; ++k) PendingStandings[k - 1] = PendingStandings[k];
    --PendingStandingCount;
    return true;
  }
  return false;
}

// False means the queue is full and the standing was not kept.
bool TfrmQuillVane::QueuePendingStanding(const TLobbyStandingMessage& standing) {
  if (PendingStandingCount >= kPendingStandingCapacity) return false;
  PendingStandings[PendingStandingCount++] = standing;
  return true;
}

// Judged by the type in the session's player info, not by PlayerType, and false when that info
// cannot be read.
bool TfrmQuillVane::IsMember() const {
  NSpPlayerInfoPtr info = nullptr;
  if (!LobbyGame || NSpPlayer_GetInfo(LobbyGame, NSpPlayer_GetMyID(LobbyGame), &info) != 0)
    return false;
  const bool member = info->type == NSpPlayerType(kMemberPlayerType);
  NSpPlayer_ReleaseInfo(LobbyGame, info);
  return member;
}

bool TfrmQuillVane::IsPlayerInCurrentRoom(NSpPlayerID player) const {
  const NSpGroupID room = RoomList.GetCurrentGroupId();
  NSpGroupInfoPtr info = nullptr;
  if (room == -1 || !LobbyGame || NSpGroup_GetInfo(LobbyGame, room, &info) != 0) return false;
  bool in = false;
  for (std::uint32_t i = 0; i < info->playerCount; ++i) in = in || info->players[i] == player;
  NSpGroup_ReleaseInfo(LobbyGame, info);
  return in;
}

// The user counts as present, so an unreadable count of -1 or a count of 0 becomes 1. Without a
// current room the result is -1.
int TfrmQuillVane::CurrentRoomPlayerCount() const {
  const int current = RoomList.GetCurrentIndex();
  if (current < 0) return -1;
  return std::max(1, RoomList.GetRoomPlayerCount(current));
}

void TfrmQuillVane::RefreshRoomList() {
  if (!frmMainServer) return;
  EnableRoomList(LobbyActionsEnabled != 0);
  const int current = RoomList.GetCurrentIndex();
  const bool member = IsMember();
  for (int i = 0; i < kLobbyRoomCount; ++i) {
    int count = RoomList.GetRoomPlayerCount(i);
    if (i == current) count = std::max(count, 1);
    // The shift binds before the mask, so bit i belongs to room i: a mask of 5 marks rooms 0 and
    // 2.
    const bool membersOnly = PremierRoomMask >> i & 1;
    const bool full = count >= kFullRoomCount;
    // A guest is kept out of a members-only room, and everyone out of a full one: 40 players show
    // FULL, 39 show the number. The next line exempts the current room while lobby actions are
    // enabled, so being inside a full room does not grey it out.
    bool unavailable = (membersOnly && !member) || full;
    if (i == current && LobbyActionsEnabled) unavailable = false;
    std::string text = frmMainServer->RoomItemName(i) + (membersOnly ? " <VIP>, " : ", ") +
                       (full ? std::string("FULL") : std::to_string(count));
    frmMainServer->SetRoomItem(i, text, unavailable);
  }
  frmMainServer->SelectRoom(current);
  emit frmMainServer->roomListChanged();
}

void TfrmQuillVane::EnableRoomList(bool on) {
  if (frmMainServer) frmMainServer->RoomList1->setEnabled(on);
}

void TfrmQuillVane::PlayLobbySound(int id) {
  const bool active = frmMainServer && frmMainServer->isActiveWindow();
  // 31769 and 31770 play even when the window is inactive, 31768 needs an active window but
  // ignores the sound setting, and the rest, such as the arrival sound 31765, need both.
  bool play;
  if (id == 31769 || id == 31770)
    play = true;
  else if (id == 31768)
    play = active;
  else
    play = active && LobbySoundsEnabled;
  if (!play) return;
  PlayWaveResource(id);
  // Emitted once the sound is due, even if PlayWaveResource finds no wave to play.
  emit lobbySoundPlayed(id);
}

void TfrmQuillVane::PlayWaveResource(int id) {
  if (!gResourceModule) return;
  const auto wave = gResourceModule->Wave(std::uint32_t(id));
  if (!wave.empty()) PlayWaveOnFreeChannel(wave, kPanCentre);
}
