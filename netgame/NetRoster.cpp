// SPDX-License-Identifier: MIT
// The table roster: joining, leaving, removal, computer players, player lists and profiles.
#include "netgame/NetRoster.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/Rules.h"
#include "engine/Tables.h"
#include "engine/TextMaps.h"
#include "engine/Utilities.h"
#include "netgame/GameNetworking.h"
#include "netgame/LobbyLink.h"
#include "netgame/NetCommon.h"
#include "netgame/NetGameServices.h"
#include "netgame/NetPictures.h"
#include "netgame/NetPlayers.h"
#include "netgame/NetSenders.h"
#include "netgame/Roles.h"

namespace {

// Changes the table as players join, leave, are removed or send profiles, and spreads the host's
// version of it. A joiner sends its profile to the host, which stores it and answers with the full
// list, the location, the rules and its own picture; receivers rebuild their rows from the list.
// When the host adds or removes a player, it sends the message first and then runs the same
// handler as the receivers. UpdateNetPlayerPuppets follows such changes, since it maps rows to
// seats, marks missing puppets and starts fetches.
enum : int { kSeatHuman = 0, kSeatComputer = 2 };

// Returns a copy, which stays right after a removal has shifted the rows.
std::string NameAt(int index) {
  char name[64] = "";
  GetNetPlayerName(index, name, sizeof name);
  return name;
}

std::string PuppetAt(int index) {
  char puppet[64] = "";
  GetNetPlayerPuppet(index, puppet, sizeof puppet);
  return puppet;
}

bool OwnReady() { return NetPlayerReady(gMyNetPlayerIndex) != 0; }

// The hosted game's listing follows the table while the lobby handed the game over.
bool HostOfLobbyGame() { return IsNetworkHost() && gNetGameFromLobby; }
void LobbyStatus() {
  // The argument is true while a seat is open: 3 players give true, 4 give false.
  if (gNetGameFromLobby) Lobby().SetHostedGameStatus(gNetPlayerCount < 4);
}

// With four at the table the host deals first.
void HostDeals() {
  // The dealer is stored as a seat on this machine's screen: with the host in row 0, the host
  // computes seat 1 and a machine at index 1 computes seat 4. Without a row for the host the seat
  // is 0 and the dealer stays as it was.
  const int seat = PositionOfNetPlayerIndex(FindNetPlayer(kNSpHostID));
  if (gNetPlayerCount == 4 && seat >= 1) gDealer = TSeat(seat);
}

// The three texts that depend on whether this machine is ready and whether the table is full.
void ShowArrivalText(const char* name, const char* notReady, const char* waitingToJoin,
                     const char* waitingReady) {
  // Own readiness decides first, so a user who still has to click is told so even when seats are
  // open.
  const char* format = !OwnReady()               ? notReady
                       : gNetPlayerCount < 4     ? waitingToJoin
                                                 : waitingReady;
  frmNetCommon->ShowTableMessagef(format, name);
}

bool IdInUse(std::int32_t id) { return FindNetPlayer(id) >= 0; }

}  // namespace

// --- Entries -------------------------------------------------------------------------------------

int AddHumanPlayerEntry(NSpPlayerID id, const std::string& name) {
  const int index = gNetPlayerCount;
  if (index >= kMaxNetPlayers) return -1;
  // The row is filled while it lies past the count, where writes are allowed but reads are not;
  // the count goes up last, so readers see a finished row.
  InitNetPlayer(index);
  SetNetPlayerID(index, id);
  SetNetPlayerName(index, name.c_str());
  // Initials and puppet are placeholders until the player's profile or the host's list brings the
  // real ones.
  SetNetPlayerInitials(index, "???");
  SetNetPlayerPuppet(index, "???");
  for (int side = 0; side < 3; ++side) SetNetPlayerPuppetId(index, side, 0);
  SetNetPlayerSkill(index, 0);
  SetNetPlayerStyle(index, 0);
  SetNetPlayerRating(index, 0);
  SetNetPlayerReady(index, 0);
  SetNetPlayerPassDone(index, 1);
  ++gNetPlayerCount;
  // The slot has to exist before his picture arrives, or the picture would not be kept.
  AddGlimletPictureKey(id);
  return index;
}

int AddComputerPlayerEntry(const TComputerPlayerRecord& record) {
  const int index = gNetPlayerCount;
  if (index >= kMaxNetPlayers) return -1;
  TNetGameServices& svc = NetServices();
  // The record carries a display name. The file for it is looked up on this machine, and the
  // initials and gender come from that file.
  const std::string file = svc.PuppetFileOfName(record.puppet);
  InitNetPlayer(index);
  SetNetPlayerID(index, record.id);
  SetNetPlayerName(index, record.puppet);
  SetNetPlayerInitials(index, svc.PuppetInitials(file).c_str());
  SetNetPlayerPuppet(index, file.c_str());
  SetNetPlayerPuppetKind(index, svc.PuppetGender(file));
  for (int side = 0; side < 3; ++side) SetNetPlayerPuppetId(index, side, 0);
  // A computer skill also sets ready, which is why no ready is stored here.
  SetNetPlayerSkill(index, record.skill);
  SetNetPlayerStyle(index, record.style);
  SetNetPlayerRating(index, 0);
  SetNetPlayerPassDone(index, 0);
  ++gNetPlayerCount;
  return index;
}

void FillOwnRecord(NSpPlayerID id) {
  NSpPlayerInfoPtr info = nullptr;
  if (NSpPlayer_GetInfo(gNetGame, id, &info) != 0 || !info) return;
  char name[sizeof info->name];
  // Copied out because info goes back to the library on the next line. The copy is then turned
  // from a Pascal string into a C string, and after that from Mac Roman into the Windows character
  // set.
  std::memcpy(name, info->name, sizeof name);
  NSpPlayer_ReleaseInfo(gNetGame, info);
  PascalToCString(name, sizeof name);
  MacRomanToWindows(name);
  TNetGameServices& svc = NetServices();
  const TNetSettings s = svc.Settings();
  const int own = gMyNetPlayerIndex;
  SetNetPlayerID(own, id);
  SetNetPlayerName(own, name);
  SetNetPlayerInitials(own, s.playerInitials.c_str());
  SetNetPlayerPuppet(own, s.playerPuppetFile.c_str());
  SetNetPlayerPuppetKind(own, s.personaGender);
  for (int side = 0; side < 3; ++side) SetNetPlayerPuppetId(own, side, svc.OwnPuppetId(side));
  SetNetPlayerSkill(own, 0);
  SetNetPlayerStyle(own, 0);
  SetNetPlayerRating(own, OwnStartingRating());
  SetNetPlayerReady(own, 0);
}

std::int32_t OwnStartingRating() { return gNetGameFromLobby ? Lobby().MemberRating() : 0; }

// --- Host operations -----------------------------------------------------------------------------

void AddComputerPlayerMenuClick(int item) {
  if (!gNetworkAvailable) return;
  const std::string file = NetServices().AddPlayerFile(item);
  if (!file.empty()) AddComputerPlayer(file);
}

void AddComputerPlayer(const std::string& file) {
  if (!gNetworkAvailable || !IsNetworkHost()) return;
  // Approved joins that have not arrived yet hold a seat: 2 rows and 2 pending joins leave none,
  // although the rows alone would leave two.
  if (gNetPlayerCount + frmNetCommon->PendingJoins() >= 4) return;
  TComputerPlayerRecord record;
  // Takes the first unused id of -2, -3 and -4, so with -2 at the table the new player gets -3. An
  // id still 0 after the loop means that none is left.
  for (std::int32_t id = -2; id >= -4 && record.id == 0; --id)
    if (!IdInUse(id)) record.id = id;
  if (record.id == 0) return;
  // The seat the player will get on the host's screen: the host is row 0, so with 2 rows in use
  // the new row 2 is seat 3. Levels out of range for that seat are replaced by its defaults below.
  const int seat = std::min(gNetPlayerCount + 1, 4);
  record.skill = gSeatLevels.skill[seat];
  record.style = gSeatLevels.style[seat];
  if (record.skill < 1 || record.skill > 4) record.skill = kDefaultSeatLevels.skill[seat];
  if (record.style < 1 || record.style > 3) record.style = kDefaultSeatLevels.style[seat];
  const std::string name = NetServices().PuppetDisplayName(file);
  StrCopy(name.c_str(), record.puppet, sizeof record.puppet);
  // Sent first, since the handler below waits 60 ticks before it reports the player ready.
  NSHSendPlayerAddComputerMessage(gNetGame, record);
  HandleComputerPlayerJoinedMessage(record);
}

void RemovePlayerMenuClick(std::int32_t id) { RemovePlayer(id); }

void RemovePlayerAtPosition(int seat) {
  const int index = NetPlayerIndexOfPosition(seat);
  if (index >= 0) RemovePlayer(NetPlayerID(index));
}

void RemovePlayer(std::int32_t id) {
  // The host's own id is refused because HandlePlayerRemoveMessage would take it as this machine's
  // dismissal and end the game.
  if (!gNetworkAvailable || !IsNetworkHost() || !IdInUse(id) || id == kNSpHostID) return;
  NSHSendPlayerRemoveMessage(gNetGame, id);
  HandlePlayerRemoveMessage(id);
}

void SendPlayerList(std::uint8_t kind) {
  if (!gNetworkAvailable || !gNetGame) return;
  TNetGameServices& svc = NetServices();
  TNetPlayerList list;
  list.count = gNetPlayerCount;
  list.kind = kind;
  for (int i = 0; i < gNetPlayerCount; ++i) {
    TNetPlayerListEntry& e = list.entries[i];
    TNetPlayer p{};
    GetNetPlayerRecord(i, p);
    StrCopy(p.name, e.name, sizeof e.name);
    StrCopy(p.initials, e.initials, sizeof e.initials);
    StrCopy(svc.PuppetDisplayName(p.puppet).c_str(), e.puppet, sizeof e.puppet);
    e.id = p.id;
    e.skill = p.skill;
    e.style = p.style;
    e.rating = p.rating;
    e.ready = p.ready;
    e.puppetKind = p.puppetKind;
    for (int side = 0; side < 3; ++side) e.puppetIds[side] = p.puppetIds[side];
  }
  list.puppetIdsPresent = 1;
  NSHSendPlayerListMessage(gNetGame, kNSpAllPlayers, list);
}

void PlayerConfigurationChanged(int oldHumans, int oldComputers, bool restart) {
  if (!gNetworkAvailable || !IsNetworkHost()) return;
  TNetGameServices& svc = NetServices();
  if (gNetGameFromLobby) {
    // The listing is emptied by the counts from before the change and refilled below from row 1,
    // as row 0 is the host. With one human and two computers before, and one of each now, three
    // seats are removed and two added.
    for (int i = 0; i < oldHumans; ++i) Lobby().RemoveHostedGameSeat(kSeatHuman);
    for (int i = 0; i < oldComputers; ++i) Lobby().RemoveHostedGameSeat(kSeatComputer);
  }
  // Together the two calls leave computer players ready and humans not; in the other order
  // everyone would end up ready.
  SetAllNetPlayersReady();
  ClearHumanReady();
  ResetCEPuppetRequests();
  // Sent after the ready flags are reset, because the list carries them. The restart argument
  // picks just the kind of list; this machine starts over either way.
  SendPlayerList(restart ? kListRestart : kListChanged);
  if (gNetGameFromLobby) {
    for (int i = 1; i < gNetPlayerCount; ++i)
      Lobby().AddHostedGameSeat(NetPlayerSkill(i) ? kSeatComputer : kSeatHuman);
    LobbyStatus();
  }
  gGamePhase = 5;
  svc.StartNetGame();
  svc.RedrawTable();
  frmNetCommon->ShowTableMessage("Player configuration changed. Click anywhere when ready.");
  UpdateNetPlayerPuppets();
  svc.RosterChanged();
}

void SendNewJoinerGameInfo(NSpPlayerID id) {
  if (!gNetGame) return;
  TNetGameServices& svc = NetServices();
  NSHSendLocationMessage(gNetGame, id, svc.LocationDisplayName(), svc.Settings().locationExtra);
  NSHSendRulesMessage(gNetGame, id, gGameRules);
}

// --- Every member --------------------------------------------------------------------------------

void SendMyPlayerProfile(bool newJoin) {
  if (!gNetworkAvailable || !gNetGame) return;
  TNetGameServices& svc = NetServices();
  const TNetSettings s = svc.Settings();
  TPlayerProfile p;
  p.id = NSpPlayer_GetMyID(gNetGame);
  StrCopy(s.playerInitials.c_str(), p.initials, sizeof p.initials);
  StrCopy(svc.PuppetDisplayName(s.playerPuppetFile).c_str(), p.puppet, sizeof p.puppet);
  p.rating = NetPlayerRating(gMyNetPlayerIndex);
  p.gender = s.personaGender;
  for (int side = 0; side < 3; ++side) p.puppetIds[side] = svc.OwnPuppetId(side);
  // Goes to the host alone, which passes it on in its next list. The id must be this machine's
  // own, as the handler drops a profile whose id is not its sender's.
  NSHSendPlayerProfileMessage(gNetGame, kNSpHostID, newJoin, p);
}

void UpdateNetPlayerPuppets() {
  TNetGameServices& svc = NetServices();
  svc.BeginPlugInUpdate();
  for (int i = 0; i < gNetPlayerCount; ++i) {
    if (i == gMyNetPlayerIndex) continue;
    const int seat = PositionOfNetPlayerIndex(i);
    // Seat 1 is this machine, whose puppet is not changed here. Seats 2, 3 and 4 become sides 0, 1
    // and 2.
    if (seat < 2) continue;
    bool isCE = false;
    const bool found = svc.ChangePuppetPlugInByNetPlayer(TSeat(seat), i, isCE);
    // Stored before the fetch below, because NetPlayerImagesRequested answers 1 for a row that is
    // not marked missing.
    SetNetPlayerPuppetMissing(i, !found);
    // A computer player has no machine of its own to fetch from, so this asks for a human's puppet
    // only.
    if (!found && isCE && NetPlayerSkill(i) == 0) NetworkGameMissingPlayerCEPuppet(i, seat - 2);
    // Only at a network table: after it, the solo game's own levels are back in force.
    if (NetPlayerSkill(i) && gGameMode == kGameModeNet) {
      gSeatLevels.skill[seat] = NetPlayerSkill(i);
      gSeatLevels.style[seat] = NetPlayerStyle(i);
    }
  }
  svc.UpdateScorePad();
  svc.EndPlugInUpdate();
}

void ResetCEPuppetRequests() {
  TNetGameServices& svc = NetServices();
  for (int i = 0; i < gNetPlayerCount; ++i)
    if (NetPlayerSkill(i) == 0 && svc.IsCEPuppet(PuppetAt(i))) SetNetPlayerImagesRequested(i, 0);
}

// --- Handlers ------------------------------------------------------------------------------------

void HandleHumanPlayerJoinedMessage(const NSpMessageHeader& m) {
  NSpPlayerID id = 0;
  std::string name;
  if (!ReadPlayerJoinedMessage(&m, &id, &name)) return;
  TNetGameServices& svc = NetServices();
  const NSpPlayerID own = NSpPlayer_GetMyID(gNetGame);
  if (id != own) {
    // The approved join has arrived, whatever becomes of it here.
    if (IsNetworkHost()) frmNetCommon->JoinArrived();
    // The host's list may already have brought this player, and a second row for one id would
    // break the lookups by id.
    if (IdInUse(id)) return;
    const int index = AddHumanPlayerEntry(id, name);
    if (index < 0) return;
    // A joiner adds the row silently; the arrival text comes to it with the host's list.
    if (IsNetworkHost()) {
      if (gNetGameFromLobby) {
        LobbyStatus();
        Lobby().AddHostedGameSeat(kSeatHuman);
      }
      ShowArrivalText(name.c_str(), "%s has joined the game. Click anywhere when ready.",
                      "%s has joined the game. Waiting for other players to join.",
                      "%s has joined the game. Waiting for other players to be ready.");
      svc.OnNetPlayerJoined(index);
    }
  } else if (!IsNetworkHost()) {
    // A joiner meets its own arrival here and answers with its profile, which makes the host send
    // the list. The host fills its own row itself in the branch below.
    SendMyPlayerProfile(true);
  } else {
    FillOwnRecord(own);
    frmNetCommon->ShowTableMessage("Waiting for other players to join. Click anywhere when ready.");
  }
  svc.RosterChanged();
}

void HandleHumanPlayerDroppedMessage(const NSpMessageHeader& m) {
  NSpPlayerID id = 0;
  std::string name;
  if (!ReadPlayerLeftMessage(&m, &id, &name)) return;
  const int index = FindNetPlayer(id);
  // A player the host has already removed has no row any more, so his leaving afterwards changes
  // nothing.
  if (index < 0 || index == gMyNetPlayerIndex) return;
  TNetGameServices& svc = NetServices();
  if (HostOfLobbyGame()) Lobby().RemoveHostedGameSeat(kSeatHuman);
  RemoveGlimletPictureKey(id);
  RemoveNetPlayer(id);
  LobbyStatus();
  svc.OnNetPlayerListChanged();
  // At phase 5 the table goes on waiting and the ready flags stay. In any other phase the game
  // ends: it goes back to phase 5 and the humans have to click again.
  if (gGamePhase == 5) {
    frmNetCommon->ShowTableMessagef(OwnReady() ? "%s has left the game. Waiting for other players to join."
                                               : "%s has left the game. Click anywhere when ready.",
                                    name.c_str());
  } else {
    gGamePhase = 5;
    ClearHumanReady();
    svc.StartNetGame();
    frmNetCommon->ShowTableMessagef(
        "The game is over because %s has left. Click anywhere when ready.", name.c_str());
  }
  // Comes before the update so that it can ask again for puppets whose side has changed: on the
  // host, when row 1 leaves, the player of row 2 moves from side 1 to side 0.
  ResetCEPuppetRequests();
  UpdateNetPlayerPuppets();
  svc.RosterChanged();
}

void HandlePlayerRemoveMessage(std::int32_t id) {
  const int index = FindNetPlayer(id);
  if (index < 0) return;
  TNetGameServices& svc = NetServices();
  // The own row is not taken out. The count goes to 0 and the game ends for this machine, so the
  // shifting below does not run.
  if (index == gMyNetPlayerIndex) {
    frmNetCommon->TerminatePending = 1;
    gNetPlayerCount = 0;
    ClearGlimletPictures();
    ResetNetPlayerPuppets();
    svc.ShowGameEnded(0);
    const char* text = "The host has removed you from the game.";
    frmNetCommon->ShowTableMessage(text);
    if (IsSignedOnToLobby()) Lobby().ShowLobbyWindow();
    svc.RosterChanged();
    svc.ShowMessage(text);
    return;
  }
  // Name and kind are read before the removal, after which the same index means the next player or
  // an unused row.
  const std::string name = NameAt(index);
  const bool human = NetPlayerSkill(index) == 0;
  if (human) RemoveGlimletPictureKey(id);
  RemoveNetPlayerAt(index);
  if (gNetGameFromLobby) {
    LobbyStatus();
    if (IsNetworkHost()) Lobby().RemoveHostedGameSeat(human ? kSeatHuman : kSeatComputer);
  }
  SetAllNetPlayersReady();
  ClearHumanReady();
  ResetCEPuppetRequests();
  if (gGamePhase == 5) {
    ShowArrivalText(name.c_str(), "%s has been removed from the game. Click anywhere when ready.",
                    "%s has been removed from the game. Waiting for other players to join.",
                    "%s has been removed from the game. Waiting for other players to be ready.");
  } else {
    gGamePhase = 5;
    svc.StartNetGame();
    frmNetCommon->ShowTableMessagef(
        "%s has been removed from the game. The game will start over. Click when ready.",
        name.c_str());
  }
  UpdateNetPlayerPuppets();
  svc.OnNetPlayerListChanged();
  svc.RosterChanged();
}

void HandlePlayerProfileMessage(const NSpMessageHeader& m) {
  TPlayerProfile p;
  if (!ReadPlayerProfileMessage(&m, &p)) return;
  // A profile speaks only for its sender.
  if (p.id != m.from) return;
  const int index = FindNetPlayer(p.id);
  if (index < 0) return;
  TNetGameServices& svc = NetServices();
  SetNetPlayerInitials(index, p.initials);
  SetNetPlayerPuppet(index, p.puppet);
  SetNetPlayerRating(index, p.rating);
  // For the older form the kind is derived from the puppet's name instead of the gender field.
  SetNetPlayerPuppetKind(index, p.olderForm ? svc.GenderByPuppetName(p.puppet)
                                            : std::uint8_t(p.gender));
  for (int side = 0; side < 3; ++side)
    SetNetPlayerPuppetId(index, side, p.puppetIdsPresent ? p.puppetIds[side] : 0);
  if (IsNetworkHost()) {
    svc.OnNetPlayerUpdated();
    if (p.newJoin) {
      // The list goes first, because a joiner makes the picture slots while handling it and a
      // picture for a player without a slot is not kept.
      SendPlayerList(kListPlayerJoined);
      SendNewJoinerGameInfo(p.id);
      SendMyGlimletTo(p.id);
    } else {
      // A later change of profile reaches the others as a quiet list, which is meant to update
      // rows without an arrival text or a restart.
      SendPlayerList(kListQuiet);
    }
  }
  UpdateNetPlayerPuppets();
  svc.RosterChanged();
}

void HandlePlayerListMessage(const NSpMessageHeader& m) {
  TNetPlayerList list;
  const NSpPlayerID own = NSpPlayer_GetMyID(gNetGame);
  if (!ReadPlayerListMessage(&m, own, &list)) return;
  TNetGameServices& svc = NetServices();
  // This machine knows its own puppet and levels better than the host.
  TNetPlayer mine{};
  // Saved before the loop, which can write another player into this row and give this machine a
  // different one.
  GetNetPlayerRecord(gMyNetPlayerIndex, mine);
  ResetCEPuppetRequests();
  gNetPlayerCount = std::int16_t(list.count);
  for (int i = 0; i < list.count; ++i) {
    const TNetPlayerListEntry& e = list.entries[i];
    SetNetPlayerID(i, e.id);
    SetNetPlayerName(i, e.name);
    SetNetPlayerInitials(i, e.initials);
    SetNetPlayerPassDone(i, 1);
    SetNetPlayerPuppetKind(
        i, list.olderForm ? svc.GenderByPuppetName(e.puppet) : std::uint8_t(e.puppetKind));
    for (int side = 0; side < 3; ++side) SetNetPlayerPuppetId(i, side, e.puppetIds[side]);
    if (e.id == own) {
      // The host's order decides the index. When it moves, the seats of all other players turn
      // with it, so seats are worked out again after the loop.
      gMyNetPlayerIndex = std::int16_t(i);
      SetNetPlayerPuppet(i, mine.puppet);
      SetNetPlayerSkill(i, mine.skill);
      SetNetPlayerStyle(i, mine.style);
      SetNetPlayerRating(i, mine.rating);
    } else {
      SetNetPlayerPuppet(i, e.puppet);
      SetNetPlayerSkill(i, e.skill);
      SetNetPlayerStyle(i, e.style);
      SetNetPlayerRating(i, e.rating);
      if (e.skill == 0) AddGlimletPictureKey(e.id);
    }
    // Stored after the skill, because SetNetPlayerReady forces 1 while the row holds a computer
    // skill. A row that had skill 3 and now gets a human with ready 0 would otherwise come out
    // ready.
    SetNetPlayerReady(i, e.ready);
  }
  const std::string hostName = list.entries[0].name;
  switch (list.kind) {
    case kListPlayerJoined: {
      // New players are appended to the table, so the last entry is taken as the newcomer.
      const TNetPlayerListEntry& newcomer = list.entries[list.count - 1];
      if (newcomer.id == own)
        frmNetCommon->ShowTableMessage(list.count == 4
                                           ? "Click anywhere when ready."
                                           : "Waiting for others to join. Click anywhere when ready.");
      else
        ShowArrivalText(newcomer.name, "%s has joined the game. Click anywhere when ready.",
                        "%s has joined the game. Waiting for others to join.",
                        "%s has joined the game. Waiting for other players to be ready.");
      // The newcomer sends its picture to everyone, and each other receiver of the list sends its
      // own to the newcomer alone, so those who already have a picture do not get it again.
      SendMyGlimletTo(newcomer.id == own ? kNSpAllPlayers : newcomer.id);
      HostDeals();
      svc.SetChangesAllowed(true);
      break;
    }
    case kListChanged:
      frmNetCommon->ShowTableMessagef("%s changed the player configuartion.", hostName.c_str());
      break;
    case kListRestart:
      SetNetPlayerReady(gMyNetPlayerIndex, 0);
      // Formatted before gGamePhase becomes 5, since the wording depends on the old phase, and
      // shown after the new start and the redraw.
      std::snprintf(frmNetCommon->StatusText, sizeof frmNetCommon->StatusText,
                    gGamePhase == 5
                        ? "%s changed the player configuration. Click anywhere when ready."
                        : "%s changed the player configuration, the game will restart. Click "
                          "anywhere when ready.",
                    hostName.c_str());
      gGamePhase = 5;
      svc.StartNetGame();
      HostDeals();
      svc.RedrawTable();
      frmNetCommon->ShowTableMessage(frmNetCommon->StatusText);
      break;
    default:
      break;
  }
  svc.OnNetPlayerListReceived();
  UpdateNetPlayerPuppets();
  svc.RosterChanged();
}

void HandleComputerPlayerJoinedMessage(const TComputerPlayerRecord& record) {
  // The host checks its own additions the same way: an unused id, a free seat.
  if (IdInUse(record.id)) return;
  // Pending joins are counted on the host alone: there 3 rows and 1 pending join refuse the
  // addition, while a joiner goes by its rows.
  const int pending = IsNetworkHost() ? frmNetCommon->PendingJoins() : 0;
  if (gNetPlayerCount + pending >= 4 || AddComputerPlayerEntry(record) < 0) return;
  TNetGameServices& svc = NetServices();
  if (HostOfLobbyGame()) {
    LobbyStatus();
    Lobby().AddHostedGameSeat(kSeatComputer);
  }
  UpdateNetPlayerPuppets();
  svc.RosterChanged();
  svc.WaitTicks(60);
  // Runs last, with the row and its puppet in place, through the same handler that a human's ready
  // message reaches.
  HandlePlayerReadyMessage(record.id);
}
