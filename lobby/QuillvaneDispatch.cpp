// SPDX-License-Identifier: MIT
// The lobby's receive loop: every message of the server connection, checked against the table
// of senders, handled, and the end of the connection when the server, the library or the log-on
// timer says so. Also the handlers without another home: the sign-on acceptance, the password
// change, the admin notice, the game-type tables and the room change the user asks for.
#include <QLabel>
#include <cstring>

#include "engine/TextMaps.h"
#include "lobby/LobbyChecks.h"
#include "lobby/Mainserver.h"
#include "lobby/Newpassword.h"
#include "lobby/PackedTime.h"
#include "lobby/Quillvane.h"

using namespace lobby;

namespace {

// Ends the connection.
struct TFatal {
  bool set = false;
  std::int32_t kind = kLogOnTimedOut;
  std::string text;  // at most 255 characters
  // The loop and the timer in PollLobbyMessages both stop once set is true, so the first cause to
  // end the connection is the one reported.
  void Set(std::int32_t k, std::string t) {
    set = true;
    kind = k;
    text = t.substr(0, 255);
  }
};

constexpr const char* kNetworkUnavailable =
    "The Quillvane network has become temporarily unavailable.  You may continue any current "
    "games you may be playing.";

// The longest chat line taken from another player, before anything is done with it: the
// longest a sender's chat line makes ("<" name "> " and 476 characters).
constexpr std::size_t kChatLimit = 512;

// The chat line as shown: the sender's claimed name (between open and close, at the start) gives
// way to the name the server knows for the sender.
std::string ChatLine(const std::string& body, const std::string& sender, char open, char close) {
  // The claimed name is cut only when the body starts with open and has close plus a blank later
  // on. With sender Ann, "<Bob> hi" finds the close at 4, keeps the text from 6 and becomes "<Ann>
  // hi"; a body without that prefix is kept whole behind the real name.
  std::string rest = body;
  if (!rest.empty() && rest[0] == open) {
    const std::size_t end = rest.find(std::string(1, close) + " ", 1);
    if (end != std::string::npos) rest = rest.substr(end + 2);
  }
  return std::string(1, open) + sender + close + " " + rest;
}

}  // namespace

bool TfrmQuillVane::AcceptFromNetwork(const NSpMessageHeader* m) const {
  // The callback takes its context as void*, so constness is cast away here and put back inside
  // the callback, which only asks whether a player is in the current room. PollLobbyMessages and
  // the asynchronous handler both go through this check.
  return AcceptLobbyMessage(
      m,
      [](NSpPlayerID player, void* core) {
        return static_cast<const TfrmQuillVane*>(core)->IsPlayerInCurrentRoom(player);
      },
      const_cast<TfrmQuillVane*>(this));
}

// Runs from LobbyIdle and drains the queue that HandleAsyncLobbyMessage lets messages through to.
// A message that ends the connection only fills fatal; signing off waits until that message is
// released and the loop is left.
void TfrmQuillVane::PollLobbyMessages() {
  TFatal fatal;
  // Also without the lobby connection, so a join pending when it went is ended.
  if (frmMainServer->PendingJoinGame) {
    NSpGameReference none = nullptr;
    int code = kGameReadyNone;
    frmMainServer->PollJoinResult(none, code);
  }
  if (NSpGameReference game = LobbyGame) {
    // A handler can sign off in the middle of the loop, as HandleSignOnAccepted does when no room
    // can be entered, so the reference is compared again before another message is fetched.
    while (!fatal.set && LobbyGame == game) {
      NSpMessageHeader* m = NSpMessage_Get(game);
      if (!m) break;
      if (AcceptFromNetwork(m)) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(m);
        switch (m->what) {
          case kNSpJoinApproved:
            // Approval and denial share this flag, so only the first answer counts; a repeated
            // approval would otherwise restart the log-on clock. The flag also lets SendKeepAlive
            // begin sending.
            if (JoinAnswered) break;
            JoinAnswered = 1;
            // Approval is not yet a log-on. The timer runs until the asynchronous handler has set
            // LobbyLoggedOn and cleared LobbyJoining, which is checked after the message loop.
            gLogOnTimerRunning = 1;
            gLogOnStartTime = PackedNow();
            break;
          case kNSpJoinDenied: {
            if (JoinAnswered) break;
            JoinAnswered = 1;
            // The reason is a length byte at offset 28 with its characters from 29. The count is
            // held to what the message carries: a length byte of 40 in a 49-byte message gives 20
            // characters. Going through c_str() then ends the text at the first zero byte.
            const std::size_t n = std::min<std::size_t>(bytes[28], m->messageLen - 29);
            fatal.Set(kNSpJoinDenied,
                      std::string(reinterpret_cast<const char*>(bytes + 29), n).c_str());
            break;
          }
          case kNSpPlayerLeft: {
            const NSpPlayerID id = reinterpret_cast<const NSpPlayerLeftMessage*>(m)->playerID;
            // The server reports my own departure in the same way as another player's. Mine ends
            // the connection, anyone else's only takes that player out of the lobby as
            // disconnected.
            if (id == NSpPlayer_GetMyID(game))
              fatal.Set(kNSpPlayerLeft, "You have unexpectedly disconnected from VarnoWorld.");
            else
              RemovePlayer(id, true);
            break;
          }
          case kNSpGameTerminated:
            fatal.Set(kNSpGameTerminated, kNetworkUnavailable);
            break;
          case kNSpError:
            // Only a result of 1 ends the connection; after any other result the loop goes on with
            // the next message.
            if (ShowNetSprocketError(reinterpret_cast<const NSpErrorMessage*>(m)->error) == 1)
              fatal.Set(kNSpError, kNetworkUnavailable);
            break;
          case kLobbyRoomChatMessage:
          case kLobbyPrivateChatMessage: {
            std::string body;
            const std::string sender = LobbyPlayerName(game, m->from);
            // A line is dropped without a trace when its sender is muted, has no name the server
            // knows, or sent text that cannot be read.
            if (IsPlayerMuted(m->from) || sender.empty() ||
                !ReadText(m, TextForm::kChat, kChatLimit + 1, &body))
              break;
            const bool privately = m->what == kLobbyPrivateChatMessage;
            // Control characters go before the name is replaced, so they cannot hide a claimed
            // name from ChatLine. Private lines have asterisks on both sides of the name, as in
            // "*Ann* hi".
            frmMainServer->AddLobbyChatLine(ChatLine(WithoutControlCharacters(body), sender,
                                                     privately ? '*' : '<', privately ? '*' : '>'));
            PlayLobbySound(privately && PrivateMessageSound ? 31770 : 31767);
            break;
          }
          case kLobbyGameListingMessage: {
            TLobbyGameRecord record;
            // A listing counts only when it names its own sender as host, so a player cannot list
            // a game for someone else. Removal below is keyed by the sender for the same reason.
            if (ReadGameListing(m, &record) && record.hostId == m->from) ShowGameListing(record);
            break;
          }
          case kLobbyGameRemovedMessage:
            RemoveGameListing(m->from);
            break;
          case kLobbyPingMessage:
            SendPingReply(m->from);
            break;
          case kLobbyAdminBroadcastMessage: {
            std::string text;
            if (ReadText(m, TextForm::kIncoming, sizeof AdminText, &text)) {
              // Only the latest notice is held: one that arrives before the last was shown
              // replaces it and restarts the delay. RunLobbyTimers shows it later, outside this
              // loop.
              StrCopy(text.c_str(), AdminText, sizeof AdminText);
              AdminTextTick = TickCount60();
            }
            break;
          }
          case kLobbySignOnAcceptedMessage:
            if (SignOnAccepted) break;
            SignOnAccepted = 1;
            HandleSignOnAccepted(m);
            break;
          case kLobbyEndSessionMessage:
          case kLobbyEndSessionNoticeMessage: {
            std::string text;
            // The result is not checked because the session ends whether or not a text could be
            // read.
            ReadText(m, TextForm::kRaw, 256, &text);
            fatal.Set(m->what, text);
            break;
          }
          case kLobbyChangePasswordMessage:
            HandlePasswordChangeRequest();
            break;
          case kLobbyPointsMessage: {
            Points points;
            if (ReadPoints(m, &points)) frmMainServer->SetPlayerPoints(m->from, points.points);
            break;
          }
          case kLobbyNoticeMessage: {
            std::string text;
            ReadText(m, TextForm::kRaw, 470, &text);
            frmMainServer->AddLobbyChatLine("**** " + text + " ****");
            PlayLobbySound(31767);
            break;
          }
          case kLobbyBannerOnMessage:
            // This only stamps the time; RunLobbyTimers shows and paints the banner after its
            // delay.
            BannerTick = TickCount60();
            break;
          case kLobbyBannerOffMessage:
            frmMainServer->Banner->hide();
            break;
          case kLobbyGameTypesMessage: {
            GameTypes types;
            if (ReadGameTypes(m, &types)) SetGameTypeCodes(types);
            break;
          }
          case kLobbyGhostCheckMessage:
            frmMainServer->AddLobbyChatLine("*** The captain thinks you are a ghost! ***");
            SendGhostReply(game);
            break;
          case kLobbyNewServerAddressMessage: {
            std::string address;
            if (ReadText(m, TextForm::kRaw, 16, &address)) SetDefaultServerAddress(address);
            break;
          }
          case kLobbyStandingMessage: {
            TLobbyStandingMessage standing;
            if (ReadStanding(m, &standing)) frmMainServer->SetPlayerRank(standing);
            break;
          }
          case kLobbyGameIconsMessage: {
            std::vector<GameIcon> icons;
            if (ReadGameIcons(m, &icons)) SetGameTypeIcons(icons);
            break;
          }
          case kLobbyGameTypeNamesMessage: {
            lobby::GameTypeNames names;
            if (ReadGameTypeNames(m, &names)) SetGameTypeNames(names);
            break;
          }
          case kLobbyBackupServersMessage: {
            std::vector<std::string> addresses;
            if (ReadBackupServers(m, &addresses)) StoreBackupServers(addresses);
            break;
          }
          case kLobbyPremierRoomsMessage: {
            std::uint32_t mask;
            if (ReadPremierRooms(m, &mask)) PremierRoomMask = mask;
            break;
          }
          case kLobbyPageMessage:
            if (!IsPlayerMuted(m->from)) ShowPageReceived(game, m->from);
            break;
          case kLobbyBannerOfferMessage: {
            BannerOffer offer;
            if (ReadBannerOffer(m, &offer)) HandleBannerOffer(offer);
            break;
          }
          case kLobbyIconDataMessage: {
            ImageData icon;
            if (ReadIconData(m, &icon)) StoreGameIcon(icon);
            break;
          }
          case kLobbyBannerDataMessage: {
            ImageData banner;
            if (ReadBannerData(m, &banner)) StoreBannerImage(banner);
            break;
          }
          default:
            break;  // 515, 517 have no effect
        }
      }
      NSpMessage_Release(game, m);
    }
  }

  if (gLogOnTimerRunning && !fatal.set) {
    // Both conditions come from the asynchronous handler: a game-type table or icon message has
    // arrived, and the server has put me in a group. LobbyIdle does the pending work right after
    // this method returns.
    if (LobbyLoggedOn && !LobbyJoining) {
      gLogOnTimerRunning = 0;
      LogOnWorkPending = 1;
    } else {
      const std::uint32_t now = PackedNow();
      const std::int64_t waited = PackedUnitsBetween(gLogOnStartTime, now);
      // A wait of exactly 10 units goes on and 11 ends it. A negative wait starts the count again
      // from the present time, so a clock set back cannot stretch the timeout by the amount it
      // moved.
      if (waited < 0) {
        gLogOnStartTime = now;  // the clock went back
      } else if (waited > 10) {
        gLogOnTimerRunning = 0;
        fatal.Set(kLogOnTimedOut, "The logon attempt timed out for unknown reasons.");
      }
    }
  }

  if (!fatal.set) return;
  // The connection is ended before any text is shown. The text is a copy of its own, so it
  // outlives the released message. A denied join goes to HandleServerRefusal instead of the plain
  // dialog.
  SignOff();
  if (fatal.kind == kNSpJoinDenied)
    HandleServerRefusal(fatal.text);
  else
    ShowServerMessage(fatal.text);
}

// Stores what the server granted before the window opens and a room is entered, since the room
// mask and my own row are used from then on. Without a starting room the whole sign-on is undone.
void TfrmQuillVane::HandleSignOnAccepted(const NSpMessageHeader* m) {
  lobby::SignOnAccepted accepted;
  if (!ReadSignOnAccepted(m, &accepted)) return;
  std::memcpy(MyAddressRecord, accepted.address, sizeof MyAddressRecord);
  MyRow.rank = accepted.rank;
  MyRow.points = accepted.points;
  PremierRoomMask = accepted.roomMask;
  OpenLobbyWindow();
  StrCopy(LobbyUserName, MyRow.name, sizeof MyRow.name);
  MyRow.playerId = NSpPlayer_GetMyID(LobbyGame);
  // Games can outlast a lobby connection, so a player who signs on again with one open is marked
  // busy at once. A failure to join the busy group is shown, but the sign-on continues.
  if (OpenGameCount > 0) {
    MyRow.busy = 1;
    if (LobbyAddToGroup(LobbyGame, kBusyGroup, MyRow.playerId) != 0)
      ShowServerMessage(
          "Failed to set player busy.  Your network connection may have been interrupted.");
  } else {
    MyRow.busy = 0;
  }
  if (AcceptPages) LobbyAddToGroup(LobbyGame, kPageableGroup, MyRow.playerId);
  const int start = EnumerateRooms();
  bool entered = false;
  if (start < 0 || start >= kLobbyRoomCount)
    ShowServerMessage("Failed to find valid starting room.");
  else if (EnterRoom(start) != 0)
    ShowServerMessage("Failed to enter first room.");
  else
    entered = true;
  if (!entered) {
    SignOff();
    return;
  }
  frmMainServer->LoadRoomImage(start);
  // A game still hosted from before is listed again. The player id belongs to this connection, so
  // hostId is renewed first; receivers drop a listing whose hostId differs from its sender.
  if (HostedGame && HostedGameRecord.gameName[0]) {
    HostedGameRecord.hostId = MyRow.playerId;
    SendGameListing(0);
    ShowGameListing(HostedGameRecord);
  }
}

void TfrmQuillVane::HandlePasswordChangeRequest() {
  // Any result but 1 sends nothing and leaves the saved login as it was.
  if (frmNewPassword->exec() != 1) return;
  SendNewPassword(LobbyPassword);
  SaveLoginRecord(2);
}

void TfrmQuillVane::SendNewPassword(const char* text) {
  if (!LobbyGame) return;
  LobbyMessage m = BuildText(kLobbyNewPasswordMessage, kNSpHostOnly, text, TextForm::kMacRoman);
  SendLobbyMessage(m);
}

void TfrmQuillVane::ShowPendingAdminMessage() {
  // Without a visible lobby window the text stays stored; emptying it at the end is what marks the
  // notice as shown.
  if (!AdminText[0] || !frmMainServer->isVisible()) return;
  PlayLobbySound(31768);
  ShowServerMessage(AdminText);
  AdminText[0] = 0;
}

void TfrmQuillVane::SetGameTypeCodes(const GameTypes& types) {
  GameTypeCodeCount = types.count;
  for (int i = 0; i < types.count; ++i) {
    GameTypeCodes[i] = types.codes[i];
    // The port follows from the position of this game in the server's table, ten ports per entry.
    // With server port 31765 and position 2 it is 31765 + 20 - 7331 = 24454. If the code is not in
    // the table, HostingPort keeps its value.
    if (types.codes[i] == LobbyCreatorCode)
      HostingPort = std::uint16_t(ServerPort + 10 * i - 7331);
  }
}

void TfrmQuillVane::SetGameTypeNames(const lobby::GameTypeNames& names) {
  GameTypeNameCount = std::int32_t(std::min<std::size_t>(names.names.size(), kMaxGameTypes));
  MenuSlotCount = 0;
  for (int i = 0; i < GameTypeNameCount; ++i) {
    StrCopy(names.names[std::size_t(i)].c_str(), GameTypeNames[i], sizeof GameTypeNames[i]);
    const std::int32_t slot = names.menuSlots[std::size_t(i)];
    GameTypeMenuSlot[i] = slot;
    // Slots count from 1, which is why MenuSlotGameType has one element more than there are types.
    // A type with a slot outside the range keeps its name but gets no menu entry.
    if (slot >= 1 && slot <= kMaxGameTypes) {
      MenuSlotGameType[slot] = i;
      ++MenuSlotCount;
    }
  }
}

void TfrmQuillVane::RoomList1Change(int choice) {
  if (frmMainServer->PendingJoinGame) {
    frmMainServer->SelectRoom(RoomList.GetCurrentIndex());
    ShowServerMessage(
        "Please be patient, we're waiting for the previous game join request to be answered.");
    return;
  }
  if (choice < 0 || choice >= kLobbyRoomCount || choice == RoomList.GetCurrentIndex()) return;
  RefreshRoomList();
  // Bit n of the mask reserves room n: a mask of 5 reserves rooms 0 and 2. The range check above
  // keeps a negative choice out of the shift.
  if ((PremierRoomMask >> choice & 1) && !IsMember()) {
    ShowServerMessage("Sorry, that room is reserved for premier members.");
    return;
  }
  if (RoomList.GetRoomPlayerCount(choice) >= kFullRoomCount) {
    ShowServerMessage("Sorry, that room is full right now.  Try back later.");
    return;
  }
  frmMainServer->LoadRoomImage(choice);
  EnterRoom(choice);
}
