// SPDX-License-Identifier: MIT
// Room chat: the chat line, the lobby's text sender and the registered send of every lobby
// message. The commands, flood control, mutes and pages build on these.
#include <QLineEdit>

#include "lobby/LobbyText.h"
#include "lobby/Mainserver.h"
#include "lobby/Quillvane.h"
#include "netgame/NetSenders.h"

using namespace lobby;

namespace {

constexpr std::size_t kChatLineLength = 476;

}  // namespace

OSStatus TfrmQuillVane::SendLobbyMessage(LobbyMessage& message) {
  return SendRegisteredMessage(nullptr, LobbyGame, Header(message), kNSpSendFlag_Registered);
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
