// SPDX-License-Identifier: MIT
// Lobby chat: the chat line with its commands, the lobby's text sender and the registered send of
// every lobby message, flood control, the mute list, pages, and the keys typed elsewhere in the
// lobby window that belong to the chat line.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <cstring>

#include "engine/TextMaps.h"
#include "lobby/LobbyText.h"
#include "lobby/Mainserver.h"
#include "lobby/PackedTime.h"
#include "lobby/Quillvane.h"
#include "netgame/NetSenders.h"

using namespace lobby;

namespace {

// Turns what is typed into lobby messages or local transcript lines. ProcessChatLine tries the
// staff commands, then the commands aimed at a player, then plain room chat;
// FindPlayerByNamePrefix resolves the target, and SendLobbyText applies flood control before
// building the message. The flood times and the mute list are state of the core form that lasts
// between lines. TChatKeys feeds the same chat line from the window's other widgets.
constexpr std::size_t kChatLineLength = 476;
// A fifth line within this many units of the line four before it is refused...
constexpr std::int64_t kFloodWindowUnits = 3;
// ...and the block then ends this many units after the latest refused attempt, so the window
// passes that end before a line goes through again.
constexpr int kFloodBlockUnits = 7;
// The factor 2 converts units to seconds, so the notice says 2 * (7 + 3) = 20.
constexpr long kFloodBlockSeconds = 2 * (kFloodBlockUnits + kFloodWindowUnits);
// Names are at most 31 characters, and a blank may follow one.
constexpr std::size_t kNameKeyLength = 32;

// The commands whose target is a player named after them, and what each does with it.
enum class TTargetCommand { kMessage, kMute, kUnmute, kPage };
// Each start includes its trailing blank, so what follows begins with the player's name, and a
// bare "/mute" falls through to the unrecognized command reply.
struct TChatCommand {
  const char* start;
  TTargetCommand command;
};
constexpr TChatCommand kTargetCommands[] = {
    {"/msg ", TTargetCommand::kMessage}, {"/tell ", TTargetCommand::kMessage},
    {"/mute ", TTargetCommand::kMute},   {"/unmute ", TTargetCommand::kUnmute},
    {"/page ", TTargetCommand::kPage},
};

// Printable characters typed into the window's lists, room chooser and transcript, and the
// Ctrl+M (or Ctrl+Enter) that addresses the selected player, reach the chat line.
class TChatKeys : public QObject {
 public:
  // The window is the parent, so Qt deletes this filter together with it. The widgets must exist
  // before this runs.
  TChatKeys(TfrmMainServer& window) : QObject(&window), window_(window) {
    window.gQSvTypeTEHandle->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(window.gQSvPlayerListHandle),
                       static_cast<QWidget*>(window.gQSvGameListHandle),
                       static_cast<QWidget*>(window.RoomList1),
                       static_cast<QWidget*>(window.MessageBox1)})
      w->installEventFilter(this);
  }

 protected:
  // Returning true swallows the key; false lets the watched widget handle it as usual. That is how
  // arrow keys still move through the lists and other Ctrl shortcuts keep working there.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const bool tellKey =
        ctrl && (key->key() == Qt::Key_M || key->key() == Qt::Key_Return ||
                 key->key() == Qt::Key_Enter);
    if (watched == window_.gQSvTypeTEHandle) return tellKey && window_.PrefillTell();
    if (watched == window_.gQSvPlayerListHandle) {
      // While the chat line is disabled, the player list keeps all its keys, the tell key
      // included.
      if (!window_.gQSvTypeTEHandle->isEnabled()) return false;
      if (ctrl) return tellKey && window_.PrefillTell();
    }
    if (ctrl) return false;
    return window_.ForwardKeyToChatLine(key->text());
  }

 private:
  TfrmMainServer& window_;
};

}  // namespace

// --- Sending ------------------------------------------------------------------------------------

OSStatus TfrmQuillVane::SendLobbyMessage(LobbyMessage& message) {
  return SendRegisteredMessage(nullptr, LobbyGame, Header(message), kNSpSendFlag_Registered);
}

// Room chat ignores the target and goes to the current group. Only room chat is tested for
// flooding, and the test itself records the line, so it must run once per line; private and staff
// messages use up no slot.
void TfrmQuillVane::SendLobbyText(const std::string& text, std::int32_t type, NSpPlayerID target) {
  if (!LobbyGame || RoomList.GetCurrentGroupId() == -1) return;
  if (type == kLobbyRoomChatMessage && IsChatFlooding()) {
    frmMainServer->AddLobbyChatLine("*** Please do not flood. Chat disabled for " +
                                    std::to_string(kFloodBlockSeconds) + " seconds. ***");
    return;
  }
  const NSpPlayerID to = type == kLobbyRoomChatMessage ? RoomList.GetCurrentGroupId() : target;
  // An officer action names its target as the server knows it: the word filter would name
  // somebody else.
  const bool officerAction = type >= kLobbyKickMessage && type <= kLobbyDemoteMessage;
  LobbyMessage m = BuildText(type, to, text, officerAction ? TextForm::kMacRoman : TextForm::kChat);
  SendLobbyMessage(m);
}

void TfrmQuillVane::SendPage(NSpGameReference game, NSpPlayerID id) {
  if (!game) return;
  LobbyMessage m = BuildHeaderOnly(kLobbyPageMessage, id);
  SendRegisteredMessage(nullptr, game, Header(m), kNSpSendFlag_Registered);
}

// --- Flood control ------------------------------------------------------------------------------

bool TfrmQuillVane::IsChatFlooding() {
  const std::uint32_t now = PackedNow();
  std::uint32_t (&times)[kChatFloodSlots] = gChatFloodTimes;  // not "slots": a Qt keyword
  // Counted on the calendar, so a minute boundary neither shortens nor lengthens the window.
  if (times[0] != 0 && PackedUnitsBetween(times[0], now) < kFloodWindowUnits) {
    // Moves the oldest time into the future instead of keeping a separate flag. Refused at unit
    // 100, it becomes 107, and lines pass again from unit 110. Another attempt at 105 moves that
    // to 115.
    times[0] = PackedAfterUnits(now, kFloodBlockUnits);
    return true;
  }
  // Drops the oldest time and appends this one, so slot 0 stays the oldest. A slot still at zero
  // is unused and blocks nothing.
  std::memmove(times, times + 1, sizeof times - sizeof times[0]);
  times[kChatFloodSlots - 1] = now;
  return false;
}

// --- Players, mutes and pages -------------------------------------------------------------------

NSpPlayerID TfrmQuillVane::FindPlayerByNamePrefix(const std::string& text,
                                                  std::size_t& matchLength, bool blank) {
  matchLength = 0;
  NSpPlayerEnumerationPtr players = nullptr;
  if (!LobbyGame || NSpPlayer_GetEnumeration(LobbyGame, &players) != 0) {
    frmMainServer->AddLobbyChatLine("Can't enumerate players.");
    return 0;
  }
  // Cut to 31 characters of name plus the blank, the longest text that can match.
  const std::string key = LowerAscii(text.substr(0, kNameKeyLength));
  NSpPlayerID found = 0;
  for (std::uint32_t i = 0; i < players->count; ++i) {
    const NSpPlayerInfo* p = players->playerInfo[i];
    if (p->id == kNSpHostID) continue;  // the server itself
    const std::string name = LowerAscii(LobbyPlayerName(*p) + (blank ? " " : ""));
    // The longest name wins. With Ann and Ann Lee present, "ann lee hi" matches "ann " at 4 and
    // "ann lee " at 8, so Ann Lee is chosen and the message starts at offset 8. That offset is
    // applied to the original text, so lowercasing must not change its length.
    if (key.starts_with(name) && name.size() > matchLength) {
      matchLength = name.size();
      found = p->id;
    }
  }
  // The player records belong to the enumeration, so only the copied id is used after this.
  NSpPlayer_ReleaseEnumeration(LobbyGame, players);
  if (!found) frmMainServer->AddLobbyChatLine("Can't find specified player.");
  return found;
}

// The index is written only when the player is found, and may be null if the caller does not need
// it.
bool TfrmQuillVane::IsPlayerMuted(NSpPlayerID id, int* index) const {
  for (int i = 0; i < MuteCount; ++i)
    if (MuteList[i] == id) {
      if (index) *index = i;
      return true;
    }
  return false;
}

// False means only that the list is full. Muting someone already muted, or unmuting someone who is
// not, changes nothing and returns true.
bool TfrmQuillVane::SetPlayerMuted(NSpPlayerID id, bool mute) {
  int at = 0;
  const bool muted = IsPlayerMuted(id, &at);
  if (mute && !muted) {
    if (MuteCount >= kMuteListCapacity) return false;
    MuteList[MuteCount++] = id;
  } else if (!mute && muted) {
    // Closes the gap so that the first MuteCount entries stay contiguous. With 5 entries and the
    // second removed, 3 move down.
    std::memmove(MuteList + at, MuteList + at + 1, sizeof MuteList[0] * std::size_t(MuteCount - at - 1));
    --MuteCount;
  }
  return true;
}

void TfrmQuillVane::ShowPageReceived(NSpGameReference game, NSpPlayerID sender) {
  // Only a page from the lobby game gets a name; with an empty one, neither the line nor the sound
  // follows.
  const std::string name = game == LobbyGame ? LobbyPlayerName(game, sender) : std::string();
  if (name.empty()) return;
  frmMainServer->AddLobbyChatLine("*** " + name + " has paged you. ***");
  PlayLobbySound(31769);
}

// --- The chat line ------------------------------------------------------------------------------

void TfrmMainServer::ProcessChatLine() {
  // The limit applies after conversion, so it counts bytes of Windows text rather than typed
  // QString characters.
  const std::string line = ToWindowsText(gQSvTypeTEHandle->text()).substr(0, kChatLineLength);
  const std::string me = core_.LobbyUserName;
  gQSvTypeTEHandle->clear();
  // Tested without a trailing blank, so "/admin hello" passes on " hello" with its blank.
  if (line.starts_with("/admin")) {
    const std::string text = line.substr(6);
    core_.SendLobbyText(text, kLobbyAdminBroadcastMessage, kNSpHostOnly);
    AddLobbyChatLine("*** admin send *** " + text);
    return;
  }
  if (line.starts_with("/mod")) {
    const std::string text = line.substr(4);
    core_.SendLobbyText(text, kLobbyModeratorBroadcastMessage, kNSpHostOnly);
    AddLobbyChatLine("*** moderator send *** " + text);
    return;
  }
  for (const TChatCommand& c : kTargetCommands) {
    if (!line.starts_with(c.start)) continue;
    const std::string rest = line.substr(std::strlen(c.start));
    const bool message = c.command == TTargetCommand::kMessage;
    std::size_t matched = 0;
    // For a message the name must be followed by a blank, which counts towards the match and so
    // does not end up in the text sent.
    const NSpPlayerID target = core_.FindPlayerByNamePrefix(rest, matched, message);
    // The lookup has already shown why it failed.
    if (!target) return;
    switch (c.command) {
      case TTargetCommand::kMessage: {
        const std::string text = "*" + me + "* " + rest.substr(matched);
        core_.SendLobbyText(text, kLobbyPrivateChatMessage, target);
        AddLobbyChatLine(text);
        break;
      }
      case TTargetCommand::kMute:
        AddLobbyChatLine(core_.SetPlayerMuted(target, true)
                             ? "*** Specified player is now muted. ***"
                             : "*** Your mute list is full: unmute someone first. ***");
        break;
      case TTargetCommand::kUnmute:
        core_.SetPlayerMuted(target, false);
        AddLobbyChatLine("*** Specified player is no longer muted. ***");
        break;
      case TTargetCommand::kPage:
        // Membership of this group marks who accepts pages, so it is checked before anything is
        // sent.
        if (IsPlayerInGroup(target, kPageableGroup)) {
          core_.SendPage(core_.LobbyGame, target);
          core_.PlayLobbySound(31769);
        } else {
          core_.PlayLobbySound(31768);
          AddLobbyChatLine("*** Specified player is not accepting pages. ***");
        }
        break;
    }
    return;
  }
  if (line.starts_with("/")) {
    AddLobbyChatLine("*** unrecognized command ***");
  } else if (line.starts_with("admin ") || line.starts_with("mod ")) {
    // Catches a staff command typed without its slash before the room can read it.
    AddLobbyChatLine("*** Did you forget something? ***");
  } else if (core_.LobbyGame && core_.CurrentRoomPlayerCount() >= 2) {
    // The target is 0 because SendLobbyText puts in the room's group itself.
    core_.SendLobbyText("<" + me + "> " + line, kLobbyRoomChatMessage, 0);
  } else {
    AddLobbyChatLine("*** You can chat all you want, but there's nobody listening! ***");
  }
}

// --- Keys ---------------------------------------------------------------------------------------

void TfrmMainServer::ConnectChatKeys() { chatKeys_ = new TChatKeys(*this); }

// Returns -1 unless exactly one player is selected, since a tell has one recipient.
int TfrmMainServer::SelectedPlayerRow() const {
  const QList<QTreeWidgetItem*> selected = gQSvPlayerListHandle->selectedItems();
  return selected.size() == 1 ? gQSvPlayerListHandle->indexOfTopLevelItem(selected.front()) : -1;
}

bool TfrmMainServer::PrefillTell() {
  const int row = SelectedPlayerRow();
  char name[32];
  if (row < 0 ||
      !GetListCell(name, sizeof name, MakeListCellRef(kPlayerName, row), gQSvPlayerListHandle))
    return false;
  gQSvTypeTEHandle->setFocus();
  // Replaces anything already typed. The closing blank is the one that the name lookup requires,
  // so the message can be typed straight after it.
  gQSvTypeTEHandle->setText(FromWindowsText("/tell " + std::string(name) + " "));
  gQSvTypeTEHandle->end(false);
  return true;
}

// Keys without printable text, such as arrows, are refused so that the list can use them. Accepted
// text goes at the end of the line, wherever the cursor was.
bool TfrmMainServer::ForwardKeyToChatLine(const QString& typed) {
  if (!gQSvTypeTEHandle->isEnabled() || typed.isEmpty() || !typed.front().isPrint()) return false;
  gQSvTypeTEHandle->setFocus();
  gQSvTypeTEHandle->setText(gQSvTypeTEHandle->text() + typed);
  gQSvTypeTEHandle->end(false);
  return true;
}
