// SPDX-License-Identifier: MIT
// The two send routines and the sender of each peer message.
#include "netgame/NetSenders.h"

#include <cstdio>

#include "netgame/NetGameServices.h"

namespace {

// A lost connection fails every send the timers go on making; the user hears of it once.
bool gFailureShown = false;

// The range is tested on the addressee of a message. A human's id is 1 or more, so it never falls
// in -4..-2.
bool ForComputerPlayer(NSpPlayerID to) { return to >= -4 && to <= -2; }

// The message comes in by value, so the pointer from PeerHeader stays good for the whole call. A
// missing game or a computer addressee returns 0, which a caller cannot tell from a send that went
// out. Failures from here reach the user through the error box.
OSStatus Send(NSpGameReference game, TPeerMessage message, NSpFlags flags) {
  if (!game || ForComputerPlayer(PeerHeader(message)->to)) return 0;
  return NSHSendMessage(game, PeerHeader(message), flags);
}

// Same filter as Send, but the failure goes to the plain message box. Since a null game ends here,
// the null-reference text in SendRegisteredMessage appears only for code that calls that routine
// directly.
OSStatus SendRegistered(NSpGameReference game, TPeerMessage message) {
  if (!game || ForComputerPlayer(PeerHeader(message)->to)) return 0;
  return SendRegisteredMessage(nullptr, game, PeerHeader(message), kNSpSendFlag_Registered);
}

}  // namespace

std::string SendFailureText(std::int32_t what, OSStatus error) {
  const auto u = std::uint32_t(what);
  // Swaps the four bytes, so the text shows the type in both byte orders. Type 133 is 0x00000085
  // and becomes 0x85000000, which prints as -2063597568/133.
  const auto reversed = std::int32_t((u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) |
                                     (u << 24));
  char text[200];
  std::snprintf(text, sizeof text,
                "A network interruption has occurred, you may have become disconnected.  "
                "(NSpMessage_Send of message type %d/%d returned %d)",
                reversed, what, error);
  return text;
}

// Both send routines share the one flag, so this re-arms the error box and the plain box together.
void ResetSendFailureNotice() { gFailureShown = false; }

// Does not test the game reference itself; the senders below have already done so through Send.
OSStatus NSHSendMessage(NSpGameReference game, NSpMessageHeader* message, NSpFlags flags) {
  const OSStatus error = NSpMessage_Send(game, message, flags);
  // The flag is set only when a box can really be shown, so a failure before the services are
  // installed does not use up the one notice. It is set before the box opens, so another send
  // failing meanwhile opens no second box.
  if (error != 0 && !gFailureShown && NetGameServicesInstalled()) {
    gFailureShown = true;
    NetServices().ShowErrorBox(SendFailureText(message->what, error));
  }
  return error;
}

OSStatus SendRegisteredMessage(void*, NSpGameReference game, NSpMessageHeader* message,
                               NSpFlags flags) {
  // This path leaves gFailureShown alone, so the text comes up on each call without a game, and a
  // later real failure can still be announced.
  if (!game) {
    if (NetGameServicesInstalled())
      NetServices().ShowMessage(
          "A network interruption has occurred, you may have become disconnected.  "
          "(NSpMessage_Send had null server reference)");
    return 1;
  }
  const OSStatus error = NSpMessage_Send(game, message, flags);
  if (error != 0 && !gFailureShown && NetGameServicesInstalled()) {
    gFailureShown = true;
    NetServices().ShowMessage(SendFailureText(message->what, error));
  }
  return error;
}

// The one sender that adds the self-send flag.
void NSHSendGameRestartMessage(NSpGameReference game, NSpPlayerID to) {
  // The sender handles its own copy, as every other machine does.
  Send(game, BuildHeaderOnlyMessage(kGameRestartMessage, to),
       kNSpSendFlag_Registered | kNSpSendFlag_SelfSend);
}

void NSHSendPlayBeginMessage(NSpGameReference game, NSpPlayerID to, const TPlayBeginRecord& begin) {
  Send(game, BuildPlayBeginMessage(to, begin), kNSpSendFlag_Registered);
}

void NSHSendPlayCardMessage(NSpGameReference game, NSpPlayerID to, std::int32_t id,
                            std::int16_t slot) {
  Send(game, BuildPlayCardMessage(to, id, slot), kNSpSendFlag_Registered);
}

void NSHSendChatMessage(NSpGameReference game, NSpPlayerID to, const std::string& text) {
  Send(game, BuildChatMessage(to, text), kNSpSendFlag_Registered);
}

void NSHSendDealMessage(NSpGameReference game, NSpPlayerID to, const TDealRecord& deal) {
  Send(game, BuildDealMessage(to, deal), kNSpSendFlag_Registered);
}

// Takes the same record as the deal, but the builder leaves out the first bidder.
void NSHSendHandInfoMessage(NSpGameReference game, NSpPlayerID to, const TDealRecord& hands) {
  Send(game, BuildHandInfoMessage(to, hands), kNSpSendFlag_Registered);
}

void NSHSendRulesMessage(NSpGameReference game, NSpPlayerID to, const TGameRules& rules) {
  Send(game, BuildRulesMessage(to, rules), kNSpSendFlag_Registered);
}

void NSHSendLocationMessage(NSpGameReference game, NSpPlayerID to, const std::string& name,
                            std::int16_t extra) {
  Send(game, BuildLocationMessage(to, name, extra), kNSpSendFlag_Registered);
}

void NSHSendBidMessage(NSpGameReference game, NSpPlayerID to, std::int32_t id, std::int16_t bid) {
  Send(game, BuildBidMessage(to, id, bid), kNSpSendFlag_Registered);
}

void NSHSendPlayerListMessage(NSpGameReference game, NSpPlayerID to, const TNetPlayerList& list) {
  Send(game, BuildPlayerListMessage(to, list), kNSpSendFlag_Registered);
}

// Goes out with the normal flag, while the other senders here ask for registered delivery.
void NSHSendRatingPointsMessage(NSpGameReference game, NSpPlayerID to, std::uint32_t points) {
  Send(game, BuildRatingPointsMessage(to, points), kNSpSendFlag_Normal);
}

void NSHSendPlayerReadyMessage(NSpGameReference game, NSpPlayerID to) {
  Send(game, BuildHeaderOnlyMessage(kPlayerReadyMessage, to), kNSpSendFlag_Registered);
}

// Takes no addressee because the builder addresses all players. The id of a computer player passes
// Send's filter, which looks at the header's addressee and not at the player named in the body.
void NSHSendPlayerRemoveMessage(NSpGameReference game, std::int32_t id) {
  Send(game, BuildPlayerRemoveMessage(id), kNSpSendFlag_Registered);
}

void NSHSendPlayerAddComputerMessage(NSpGameReference game, const TComputerPlayerRecord& record) {
  Send(game, BuildAddComputerMessage(record), kNSpSendFlag_Registered);
}

void NSHSendWantCEPuppetMessage(NSpGameReference game, NSpPlayerID to, int side,
                                std::uint32_t stamp, std::uint32_t imageIndex,
                                std::uint32_t chunkIndex) {
  // ReadWantCEPuppetMessage refuses a side above 2, so such a request is dropped here already. The
  // test has to precede the cast, which would turn a negative side into a huge unsigned number.
  if (side < 0 || side > 2) return;
  Send(game, BuildWantCEPuppetMessage(to, {stamp, std::uint32_t(side), imageIndex, chunkIndex}),
       kNSpSendFlag_Registered);
}

void NSHSendPlayerCEPuppetMessage(NSpGameReference game, NSpPlayerID to,
                                  const TCEPuppetChunk& chunk) {
  SendRegistered(game, BuildCEPuppetMessage(to, chunk));
}

void NSHSendPassCardsMessage(NSpGameReference game, NSpPlayerID to, const TPassRecord& pass) {
  SendRegistered(game, BuildPassCardsMessage(to, pass));
}

void NSHSendPassedCardsMessage(NSpGameReference game, NSpPlayerID to, const TPass& cards) {
  SendRegistered(game, BuildPassedCardsMessage(to, cards));
}

void NSHSendPassDoneMessage(NSpGameReference game, NSpPlayerID to) {
  SendRegistered(game, BuildHeaderOnlyMessage(kPassDoneMessage, to));
}

// The decision comes before the id here, but after it in BuildBlindNilMessage. Both are integers
// and convert silently, so keep the swap in mind when editing either call.
void NSHSendBlindNilMessage(NSpGameReference game, NSpPlayerID to, std::uint8_t decision,
                            std::int32_t id) {
  SendRegistered(game, BuildBlindNilMessage(to, id, decision));
}

void NSHSendPlayerProfileMessage(NSpGameReference game, NSpPlayerID to, std::uint8_t newJoin,
                                 const TPlayerProfile& profile) {
  // The caller's profile is const, so the join flag is set on a copy. Whatever newJoin the caller
  // left in the profile is overruled by the argument.
  TPlayerProfile p = profile;
  p.newJoin = newJoin;
  SendRegistered(game, BuildPlayerProfileMessage(to, p));
}

// An empty span, or one above kMaxGlimletBytes, still sends a message: the builder then produces
// the bare 48 bytes that tell the receiver there is no picture.
void NSHSendGlimletImageMessage(NSpGameReference game, NSpPlayerID to,
                                std::span<const std::uint8_t> jpeg) {
  SendRegistered(game, BuildGlimletImageMessage(to, jpeg));
}
