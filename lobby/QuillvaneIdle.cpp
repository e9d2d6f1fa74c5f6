// SPDX-License-Identifier: MIT
// The asynchronous handler, the event ring, the idle loop, the keep-alive and the lobby's timers.
#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <cstring>

#include "engine/TextMaps.h"
#include "lobby/Mainserver.h"
#include "lobby/PackedTime.h"
#include "lobby/Profile.h"
#include "lobby/Quillvane.h"

using namespace lobby;

namespace {

constexpr std::uint64_t kAdminNoticeDelay = 120;  // ticks after the lobby window was shown
constexpr std::uint64_t kBannerDelay = 60;        // ticks after the banner became available

void CopyText(const std::string& text, char* field, std::size_t size) {
  StrCopy(text.c_str(), field, size);
}

}  // namespace

// The library calls a plain function, so the form travels as the context pointer and must outlive
// the registration.
bool TfrmQuillVane::LobbyMessageHandler(NSpGameReference game, NSpMessageHeader* message,
                                        void* context) {
  return static_cast<TfrmQuillVane*>(context)->HandleAsyncLobbyMessage(game, message);
}

// Returning true leaves the message in the queue for PollLobbyMessages, false consumes it here.
// This can run outside the idle loop, so it shows nothing itself: it sets flags, fills ProfileData
// or adds to the ring, and LobbyIdle acts on them.
bool TfrmQuillVane::HandleAsyncLobbyMessage(NSpGameReference game, NSpMessageHeader* m) {
  if (!game || game != LobbyGame || !m) return true;
  switch (m->what) {
    case kLobbyKeepAliveMessage:
      return false;
    case kLobbyAlternateServerMessage:
      if (AcceptFromNetwork(m)) AlternateServer = 1;
      return false;
    case kLobbyGameTypesMessage:
    case kLobbyGameIconsMessage:
      // The arrival of either table is taken as proof of the log-on. The message still goes to the
      // queue, because PollLobbyMessages has to read its contents.
      if (AcceptFromNetwork(m)) LobbyLoggedOn = 1;
      return true;
    case kLobbyMemberProfileMessage:
    case kLobbyGuestProfileMessage: {
      // Only the reply to the request outstanding is taken; an unsolicited one shows nothing.
      const std::int32_t wanted = ProfileRequestId;
      if (ProfileReplyArrived || wanted == 0 || !AcceptFromNetwork(m))
        return false;
      TLobbyProfileData& p = ProfileData;
      if (m->what == kLobbyMemberProfileMessage) {
        MemberProfile reply;
        if (!ReadMemberProfile(m, &reply) || std::int32_t(reply.playerId) != wanted) return false;
        // The record is reused for every reply, so it is cleared first; nothing of the previous
        // player's profile may show through.
        std::memset(&p, 0, sizeof p);
        p.playerId = std::int32_t(reply.playerId);
        for (std::size_t i = 0; i < reply.rank.size(); ++i) {
          p.rank[i] = reply.rank[i];
          p.points[i] = reply.points[i];
          p.wins[i] = reply.wins[i];
          p.losses[i] = reply.losses[i];
        }
        // The flag is kept apart from the text because an empty address is replaced by a
        // placeholder, which must not be taken for a real one.
        p.emailSupplied = !reply.email.empty();
        CopyText(reply.email.empty() ? "<Not supplied>" : reply.email, p.email, sizeof p.email);
        p.webPageSupplied = !reply.webPage.empty();
        CopyText(reply.webPage.empty() ? "<Not supplied>" : reply.webPage, p.webPage,
                 sizeof p.webPage);
        CopyText(reply.notes.empty() ? "<Not supplied>" : reply.notes, p.notes, sizeof p.notes);
        MacRomanToWindows(p.notes);
        CopyText(reply.ipAddress, p.ipAddress, sizeof p.ipAddress);
      } else {
        std::uint32_t id = 0, n = 0;
        std::string ip;
        if (!ReadGuestProfile(m, &id, &n, &ip) || std::int32_t(id) != wanted) return false;
        std::memset(&p, 0, sizeof p);
        p.playerId = std::int32_t(id);
        CopyText(ip, p.ipAddress, sizeof p.ipAddress);
        for (char* field : {p.email, p.webPage, p.notes})
          CopyText("<Not available for Guest>", field, sizeof p.email);
      }
      // Both flags are set after the data is complete, so LobbyIdle never sees the pending flag
      // with a half-filled record. From here on a second reply is refused until another request is
      // outstanding.
      ProfileReplyArrived = 1;
      ProfileShowPending = 1;
      return false;
    }
    case kNSpPlayerAddedToGroup:
    case kNSpPlayerRemovedFromGroup: {
      TLobbyGroupEvent event;
      if (!AcceptFromNetwork(m) || !ReadGroupEvent(m, &event)) return false;
      // While joining, an event about myself in a group above -10 means the join is complete. It
      // only clears the flag and is not queued; LobbyIdle lists the room's players afterwards.
      if (LobbyJoining && event.playerId == NSpPlayer_GetMyID(game) && event.groupId > -10) {
        LobbyJoining = 0;
        return false;
      }
      const bool keep = event.groupId == kBusyGroup ||
                        (event.groupId > -10 && RoomList.FindRoomIndex(event.groupId) >= 0 &&
                         event.groupId == RoomList.GetCurrentGroupId());
      if (!keep) return false;
      const std::int16_t write = GroupEventWrite.load(std::memory_order_relaxed);
      // One slot always stays empty to tell full from empty, so the ring holds 127 events. After
      // index 127 the next is 0, and if the reader still stands at 0 the ring is full.
      const std::int16_t next = std::int16_t((write + 1) % kGroupEventRingSize);
      // A full ring drops the newest event rather than overwrite one not yet read.
      if (next == GroupEventRead.load(std::memory_order_acquire)) return false;
      GroupEventRing[write] = event;
      // The index is published only after the slot is written; the release order keeps a reader
      // that acquires the index from seeing an unfinished event.
      GroupEventWrite.store(next, std::memory_order_release);
      return false;
    }
    default:
      return true;
  }
}

void TfrmQuillVane::LobbyIdle() {
  // A modal dialog opened from here runs its own event loop, whose timers would call back in.
  if (idleRunning_) return;
  idleRunning_ = true;
  PollLobbyMessages();
  // PollLobbyMessages may have set this a moment ago. The list is cleared before ListRoomPlayers
  // fills it, and ProcessRoomEvents comes later in the pass, so queued arrivals and departures
  // apply to the new list.
  if (LogOnWorkPending) {
    LogOnWorkPending = 0;
    frmMainServer->ClearPlayerList();
    SendPlayerStanding(RoomList.GetCurrentGroupId());
    ListRoomPlayers();
    PlayLobbySound(31765);
    RefreshRoomList();
  }
  if (AlternateServer) {
    // Cleared before the dialog opens, so a message that arrives while it is open raises the flag
    // again instead of being lost.
    AlternateServer = 0;
    ShowServerMessage(
        "You are connected to an alternate server, and your Premier account is unavailable.  You "
        "might try leaving and connecting again as space may open up on the primary VarnoWorld at "
        "any time.  Our apologies for the inconvenience.");
  }
  if (ProfileShowPending) {
    ProfileShowPending = 0;
    frmProfile->ShowProfile();
  }
  ProcessRoomEvents();
  KeepAliveTick();
  RunLobbyTimers();
  idleRunning_ = false;
}

void TfrmQuillVane::KeepAliveTick() {
  const std::uint32_t now = PackedNow();
  // The subtraction is unsigned, so a clock set back wraps to a huge value and triggers a
  // keep-alive at once: 95 - 100 gives 4294967291. The time is stored even when SendKeepAlive
  // declines to send, which then waits for the next interval.
  if (now - gLastKeepAliveTime > 10) {
    SendKeepAlive();
    gLastKeepAliveTime = now;
  }
}

void TfrmQuillVane::SendKeepAlive() {
  // Before the server has answered the join there is no one to keep the connection with.
  if (!LobbyGame || !JoinAnswered) return;
  LobbyMessage m = BuildHeaderOnly(kLobbyKeepAliveMessage, kNSpHostOnly);
  SendLobbyMessage(m);
}

void TfrmQuillVane::SendPingReply(NSpPlayerID player) {
  if (!LobbyGame) return;
  LobbyMessage m = BuildHeaderOnly(kLobbyPingReplyMessage, player);
  SendLobbyMessage(m);
}

void TfrmQuillVane::SendGhostReply(NSpGameReference game) {
  if (!game) return;
  LobbyMessage m = BuildHeaderOnly(kLobbyGhostReplyMessage, kNSpHostOnly);
  SendLobbyMessage(m);
}

void TfrmQuillVane::RunLobbyTimers() {
  const std::uint64_t now = TickCount60();
  // A tick of 0 means nothing is pending. The delay counts from the notice's arrival, and a notice
  // that is due still waits until the lobby window is the active one.
  if (AdminTextTick && now - AdminTextTick > kAdminNoticeDelay && frmMainServer->isActiveWindow()) {
    AdminTextTick = 0;
    ShowPendingAdminMessage();
  }
  if (BannerTick && now - BannerTick > kBannerDelay) {
    frmMainServer->Banner->show();
    PaintBanner();
    BannerTick = 0;
  }
}

void TfrmQuillVane::PaintBanner() {
  if (!frmMainServer->isVisible() || frmMainServer->BannerPicture.isNull()) return;
  // The picture is cropped from its top left corner to the label's size, not scaled.
  frmMainServer->Banner->setPixmap(frmMainServer->BannerPicture.copy(
      0, 0, frmMainServer->Banner->width(), frmMainServer->Banner->height()));
}

int TfrmQuillVane::OpenWebPage(const std::string& address) {
  const QUrl url(QString::fromStdString(address));
  const QString scheme = url.scheme().toLower();
  // Addresses can come from other players or the server, so only web and mail schemes reach the
  // desktop. An address without a scheme is refused too, with 1, the same result as a failed
  // opening.
  if (scheme != "http" && scheme != "https" && scheme != "mailto") return 1;
  return QDesktopServices::openUrl(url) ? 0 : 1;
}
