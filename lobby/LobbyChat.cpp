// SPDX-License-Identifier: MIT
// Room chat: the chat line, the lobby's text sender and the registered send of every lobby
// message. The commands, flood control, mutes and pages build on these.
#include <QLineEdit>
#include <cstdio>

#include "lobby/LobbyDialogs.h"
#include "lobby/LobbyText.h"
#include "lobby/Mainserver.h"
#include "lobby/Quillvane.h"

using namespace lobby;

namespace {

constexpr std::size_t kChatLineLength = 476;

}  // namespace

OSStatus TfrmQuillVane::SendLobbyMessage(LobbyMessage& message) {
  NSpMessageHeader* header = Header(message);
  if (!LobbyGame) {
    ShowPlainMessage(
        "A network interruption has occurred, you may have become disconnected.  "
        "(NSpMessage_Send had null server reference)");
    return 1;
  }
  const OSStatus r = NSpMessage_Send(LobbyGame, header, kNSpSendFlag_Registered);
  if (r != 0) {
    const std::uint32_t what = std::uint32_t(header->what);
    const std::uint32_t reversed = (what >> 24) | (what >> 8 & 0xFF00) | (what << 8 & 0xFF0000) |
                                   (what << 24);
    char text[256];
    std::snprintf(text, sizeof text,
                  "A network interruption has occurred, you may have become disconnected.  "
                  "(NSpMessage_Send of message type %d/%d returned %d)",
                  int(reversed), int(what), int(r));
    ShowPlainMessage(text);
  }
  return r;
}

void TfrmQuillVane::SendLobbyText(const std::string& text, std::int32_t type, NSpPlayerID target) {
  if (!LobbyGame || RoomList.GetCurrentGroupId() == -1) return;
  const NSpPlayerID to = type == kLobbyRoomChatMessage ? RoomList.GetCurrentGroupId() : target;
  LobbyMessage m = BuildText(type, to, text, TextForm::kChat);
  SendLobbyMessage(m);
}

void TfrmMainServer::ProcessChatLine() {
  const std::string line = ToWindowsText(gQSvTypeTEHandle->text()).substr(0, kChatLineLength);
  if (line.starts_with("/")) {
    AddLobbyChatLine("*** unrecognized command ***");
  } else if (line.starts_with("admin ") || line.starts_with("mod ")) {
    AddLobbyChatLine("*** Did you forget something? ***");
  } else if (core_.LobbyGame && core_.CurrentRoomPlayerCount() >= 2) {
    core_.SendLobbyText("<" + std::string(core_.LobbyUserName) + "> " + line,
                        kLobbyRoomChatMessage, 0);
  } else {
    AddLobbyChatLine("*** You can chat all you want, but there's nobody listening! ***");
  }
  gQSvTypeTEHandle->clear();
}
