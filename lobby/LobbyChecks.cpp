// SPDX-License-Identifier: MIT
#include "lobby/LobbyChecks.h"

#include "lobby/LobbyProtocol.h"

using namespace lobby;

namespace {

// Decides whether an incoming lobby message may be handled, by its type, its sender and its
// length. The table gives each accepted type the kind of sender it may come from;
// AcceptLobbyMessage looks the type up, tests the sender and then requires a minimum length. A
// type missing from the table is refused, so a new message needs a row here before it can get
// through. Lookup is by value, so the order of rows does not matter.
constexpr TLobbyCheck kLobbyChecks[] = {
    {kNSpJoinApproved, TLobbySender::kLibrary},
    {kNSpJoinDenied, TLobbySender::kLibrary},
    {kNSpPlayerLeft, TLobbySender::kLibrary},
    {kNSpGameTerminated, TLobbySender::kLibrary},
    {kNSpError, TLobbySender::kLibrary},
    {kNSpPlayerAddedToGroup, TLobbySender::kLibrary},
    {kNSpPlayerRemovedFromGroup, TLobbySender::kLibrary},
    {kLobbyRoomChatMessage, TLobbySender::kRoomMember},     // 512
    {kLobbyGameListingMessage, TLobbySender::kRoomMember},  // 513
    {kLobbyGameRemovedMessage, TLobbySender::kMember},      // 514: the sender's own listing
    {kLobbyKeepAliveMessage, TLobbySender::kMember},        // 515: dropped
    {kLobbyPingMessage, TLobbySender::kMember},             // 516
    {kLobbyPingReplyMessage, TLobbySender::kMember},        // 517: no effect
    {kLobbyAdminBroadcastMessage, TLobbySender::kServer},   // 519
    {kLobbySignOnAcceptedMessage, TLobbySender::kServer},   // 525
    {kLobbyEndSessionMessage, TLobbySender::kServer},       // 526
    {kLobbyAlternateServerMessage, TLobbySender::kServer},  // 527
    {kLobbyChangePasswordMessage, TLobbySender::kServer},   // 528
    {kLobbyPointsMessage, TLobbySender::kMember},           // 531: the sender's own points
    {kLobbyNoticeMessage, TLobbySender::kServer},           // 536
    {kLobbyEndSessionNoticeMessage, TLobbySender::kServer}, // 537
    {kLobbyBannerOnMessage, TLobbySender::kServer},         // 538
    {kLobbyBannerOffMessage, TLobbySender::kServer},        // 539
    {kLobbyGameTypesMessage, TLobbySender::kServer},        // 540
    {kLobbyGhostCheckMessage, TLobbySender::kServer},       // 541
    {kLobbyNewServerAddressMessage, TLobbySender::kServer}, // 543
    {kLobbyBannerOfferMessage, TLobbySender::kServer},      // 544
    {kLobbyStandingMessage, TLobbySender::kMember},         // 547: the sender's own, or mine from 1
    {kLobbyGameIconsMessage, TLobbySender::kServer},        // 548
    {kLobbyGameTypeNamesMessage, TLobbySender::kServer},    // 551
    {kLobbyMemberProfileMessage, TLobbySender::kServer},    // 553
    {kLobbyGuestProfileMessage, TLobbySender::kServer},     // 557
    {kLobbyPrivateChatMessage, TLobbySender::kMember},      // 558
    {kLobbyPageMessage, TLobbySender::kMember},             // 563
    {kLobbyBackupServersMessage, TLobbySender::kServer},    // 565
    {kLobbyPremierRoomsMessage, TLobbySender::kServer},     // 571
    {kLobbyIconDataMessage, TLobbySender::kServer},         // 573, from the server: icon data
    {kLobbyBannerDataMessage, TLobbySender::kServer},       // 574
};

// Lengths for the library's own messages, which AcceptLobbyMessage checks here instead of through
// MinimumLength.
std::size_t SystemMinimumLength(std::int32_t what) {
  switch (what) {
    case kNSpJoinDenied:
      // At least one byte must follow the header, so that the start of the body can be read.
      return sizeof(NSpMessageHeader) + 1;
    case kNSpPlayerLeft:
      return 36;
    case kNSpError:
      return sizeof(NSpErrorMessage);
    case kNSpPlayerAddedToGroup:
    // Both group messages are held to the size of the added-to-group structure.
    case kNSpPlayerRemovedFromGroup:
      return sizeof(NSpPlayerAddedToGroupMessage);
    // Types without a case here, such as an approved join, need only the header.
    default:
      return sizeof(NSpMessageHeader);
  }
}

}  // namespace

// The result points into the constant table, so it stays valid and must not be freed; null means
// the type is not listed.
const TLobbyCheck* FindLobbyCheck(std::int32_t what) {
  for (const TLobbyCheck& c : kLobbyChecks)
    if (c.what == what) return &c;
  return nullptr;
}

// The pointer must lead to a complete header, because the type and sender are read before the
// length is compared. The context is handed to the callback unchanged.
bool AcceptLobbyMessage(const NSpMessageHeader* m, bool (*inCurrentRoom)(NSpPlayerID, void*),
                        void* context) {
  if (!m) return false;
  const TLobbyCheck* check = FindLobbyCheck(m->what);
  if (!check) return false;
  switch (check->sender) {
    case TLobbySender::kLibrary:
      // A player's forged copy carries that player's id.
      return (m->from == 0 || m->from == kNSpHostID) && m->messageLen >= SystemMinimumLength(m->what);
    case TLobbySender::kServer:
      if (m->from != kNSpHostID) return false;
      break;
    // No sender test applies here; only the length can still refuse the message.
    case TLobbySender::kMember:
      break;
    case TLobbySender::kRoomMember:
      // Without a callback, room membership cannot be established, so the message is refused.
      if (!inCurrentRoom || !inCurrentRoom(m->from, context)) return false;
      break;
  }
  // Reached by the server, member and room member kinds once their sender test has passed. A
  // message shorter than its type requires is refused before a handler reads fields beyond its
  // end.
  return m->messageLen >= MinimumLength(m->what);
}
