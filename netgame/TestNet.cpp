// SPDX-License-Identifier: MIT
#include "netgame/TestNet.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "engine/TextMaps.h"
#include "engine/Utilities.h"
#include "netgame/NetCommon.h"
#include "netgame/NetGameServices.h"
#include "netgame/PeerProtocol.h"
#include "netgame/Roles.h"

namespace {

// Starts a hosted game or a join from an environment value and hands the resulting game to one
// callback. Hosting completes within StartTestNetGame, while a join leaves its game in
// gPendingJoin for PollTestNetGame to watch. That pointer holds the state of the exchange: while
// it is set an answer is awaited, and approval, failure and timeout clear it, by handing the game
// over or by disposing of it. The poll must be called repeatedly until one of them happens.
NSpGameReference gPendingJoin = nullptr;
std::uint64_t gJoinStartedAt = 0;

// Mac Roman, length-prefixed, at most 31 characters.
struct TStr31 {
  // Byte 0 is the length, so 40 characters become s[0] = 31 followed by the first 31 converted
  // bytes.
  unsigned char s[32] = {0};
  explicit TStr31(const std::string& text) {
    const std::size_t n = std::min<std::size_t>(text.size(), 31);
    s[0] = std::uint8_t(n);
    for (std::size_t i = 0; i < n; ++i) s[1 + i] = WindowsToMacRomanByte(std::uint8_t(text[i]));
  }
};

void JoinFailed(const std::string& reason) {
  if (gPendingJoin) NSpGame_Dispose(gPendingJoin, kNSpGameFlag_ForceTerminateGame);
  // Cleared so that later polls do nothing and a new join may begin.
  gPendingJoin = nullptr;
  NetServices().ShowMessage("Join Failed: " + reason);
}

}  // namespace

std::optional<TTestNetRequest> ParseTestNet(const std::string& value) {
  std::vector<std::string> parts;
  std::stringstream in(value);
  // getline yields no part after a final colon, so "host:5000:" splits into two parts and means an
  // empty password. A colon inside a password adds a part, and the value is refused.
  for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
  TTestNetRequest r;
  std::size_t portAt = 0;
  if (parts.size() >= 2 && parts.size() <= 3 && parts[0] == "host") {
    r.host = true;
    portAt = 1;
  } else if (parts.size() >= 3 && parts.size() <= 4 && parts[0] == "join" && !parts[1].empty()) {
    r.address = parts[1];
    portAt = 2;
  } else {
    return std::nullopt;
  }
  char* end = nullptr;
  const long port = std::strtol(parts[portAt].c_str(), &end, 10);
  // *end catches text behind the number, so 5000x is refused like 0 and 65536.
  if (parts[portAt].empty() || *end || port < 1 || port > 65535) return std::nullopt;
  r.port = int(port);
  if (parts.size() > portAt + 1) r.password = parts[portAt + 1];
  return r;
}

void StartTestNetGame() {
  const char* value = std::getenv("RUVEZO_TEST_NET");
  if (!value || !*value || !gNetworkAvailable || gNetGame || gPendingJoin) return;
  const auto request = ParseTestNet(value);
  TNetGameServices& svc = NetServices();
  if (!request) {
    svc.ShowMessage(std::string("RUVEZO_TEST_NET is not host:PORT[:PASSWORD] or "
                                "join:ADDRESS:PORT[:PASSWORD]: ") +
                    value);
    return;
  }
  const TStr31 name(svc.Settings().playerName), password(request->password);
  if (request->host) {
    NSpProtocolListReference list = nullptr;
    NSpProtocolList_New(NSpProtocol_CreateIP(InetPort(request->port), 0, 0), &list);
    NSpGameReference game = nullptr;
    const OSStatus error = NSpGame_Host(&game, list, 4, name.s, password.s, name.s, 0,
                                        kNSpClientServer, 0);
    // The list owns its protocol, and hosting reads both only during the call, so this is right on
    // success and on failure.
    NSpProtocolList_Dispose(list);
    if (error != 0 || !game) {
      svc.ShowMessage("Could not host a game on port " + std::to_string(request->port) + ".");
      return;
    }
    TfrmNetCommon::LobbyGameCallback(game, 2);
    return;
  }
  NSpSetConnectTimeout(10);
  NSpAddressReference address = NSpCreateIPAddressReference(
      request->address.c_str(), std::to_string(request->port).c_str());
  if (!address) {
    svc.ShowMessage("Join Failed: " + request->address + " is not an IPv4 address.");
    return;
  }
  const auto data = BuildJoinRequestData(svc.ProgramVersion(), 1);
  const OSStatus error = NSpGame_Join(&gPendingJoin, address, name.s, password.s, 0, data.data(),
                                      std::uint32_t(data.size()), 0);
  NSpReleaseAddressReference(address);
  if (error != 0) {
    gPendingJoin = nullptr;
    svc.ShowMessage("Join Failed: Connection to host failed.  Try again later.");
    return;
  }
  // The wait is counted from here, after the connection was made.
  gJoinStartedAt = TickCount60();
}

void PollTestNetGame() {
  if (!gPendingJoin) return;
  // The answer comes first; what follows it stays queued for the game.
  if (NSpMessageHeader* m = NSpMessage_Get(gPendingJoin)) {
    const std::int32_t what = m->what;
    std::string reason;
    if (what == kNSpJoinDenied) {
      const auto* denied = reinterpret_cast<const NSpJoinDeniedMessage*>(m);
      // The reason follows the 28-byte header and its own length byte. With messageLen 40 and a
      // claimed length of 20, min(20, 40 - 29) = 11 characters are read, so the text stays inside
      // the message.
      const std::size_t n = m->messageLen > 28 ? std::min<std::size_t>(denied->reason[0],
                                                                       m->messageLen - 29)
                                               : 0;
      reason.assign(reinterpret_cast<const char*>(denied->reason + 1), n);
    } else if (what == kNSpError) {
      reason = "NetSprocket Error # " +
               std::to_string(reinterpret_cast<const NSpErrorMessage*>(m)->error);
    }
    // what and reason were copied out above because m is gone after this.
    NSpMessage_Release(gPendingJoin, m);
    if (what == kNSpJoinApproved) {
      NSpGameReference game = gPendingJoin;
      // The game now belongs to the callback's side, so no later failure here may dispose of it.
      gPendingJoin = nullptr;
      TfrmNetCommon::LobbyGameCallback(game, 3);
    } else if (what == kNSpGameTerminated) {
      JoinFailed("Connection to host was unexpectedly terminated.  Try again later.");
    } else if (what == kNSpJoinDenied || what == kNSpError) {
      JoinFailed(reason);
    }
    return;
  }
  // 600 ticks, ten seconds at sixty a second, and reached only when no message is waiting.
  if (TickCount60() - gJoinStartedAt > 10 * 60)
    JoinFailed("Connection to host timed out.  Try again later.");
}
