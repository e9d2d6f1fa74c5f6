// SPDX-License-Identifier: MIT
// Fuzz target: arbitrary bytes as a received peer message of any type, through every reader and
// the checks table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "netgame/PeerProtocol.h"

namespace {

// The first byte picks one of these; the rest is the body after a header.
constexpr std::int32_t kTypes[] = {
    kGameRestartMessage,  kPassCardsMessage,       kPassedCardsMessage,
    kPassDoneMessage,     kPlayBeginMessage,       kPlayCardMessage,
    kDealMessage,         kChatMessage,            kHandInfoMessage,
    kTrickCompleteMessage, kRulesMessage,          kLocationMessage,
    kBlindNilMessage,     kBidMessage,             kPlayerListMessage,
    kPlayerProfileMessage, kPlayerReadyMessage,    kPlayerRemoveMessage,
    kPlayerAddComputerMessage, kRatingPointsMessage, kGlimletImageMessage,
    kPlayerWantsCEPuppetMessage, kPlayerCEPuppetMessage, kNSpPlayerJoined,
    kNSpPlayerLeft,       kNSpGameTerminated,      138,
};

}  // namespace

// Treats the first input byte as the choice of type, sender, flags and phase, and the rest as the
// message body. Each reader then runs on the same message whatever its type, so a reader also
// meets types it does not expect. Results are ignored: only a crash or a sanitizer report counts
// as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 64 * 1024) return 0;
  // Sized exactly to header plus body, so a sanitizer can notice a read past the end. Header
  // fields not set below stay zero, and a one-byte input gives an empty body.
  std::vector<std::uint8_t> m(kPeerHeaderSize + size - 1);
  std::memcpy(m.data() + kPeerHeaderSize, data + 1, size - 1);
  auto* h = reinterpret_cast<NSpMessageHeader*>(m.data());
  // With 27 types, byte 200 picks index 11, kLocationMessage, and the next line makes its sender
  // 3.
  h->what = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
  h->from = data[0] >> 6;
  // The length matches the buffer, so readers are not tried with a false one.
  h->messageLen = std::uint32_t(m.size());

  PeerSenderAccepted(h, data[0] & 1, data[0] & 2);
  // The signed cast also gives negative phases: byte 200 becomes -56.
  PeerPhaseAccepted(h, std::int8_t(data[0]));
  TPassRecord pass;
  ReadPassCardsMessage(h, &pass);
  TPass cards;
  ReadPassedCardsMessage(h, &cards);
  TPlayBeginRecord begin;
  ReadPlayBeginMessage(h, &begin);
  std::int32_t id;
  std::int16_t value;
  ReadPlayCardMessage(h, &id, &value);
  ReadBidMessage(h, &id, &value);
  TDealRecord deal;
  ReadDealMessage(h, &deal);
  std::string text;
  ReadChatMessage(h, &text);
  TGameRules rules;
  ReadRulesMessage(h, &rules);
  bool flag;
  ReadLocationMessage(h, &text, &value, &flag);
  ReadBlindNilMessage(h, &id, &flag);
  TNetPlayerList list;
  // The same bytes are read as two different receiving players.
  for (NSpPlayerID own : {1, 2}) ReadPlayerListMessage(h, own, &list);
  TPlayerProfile profile;
  ReadPlayerProfileMessage(h, &profile);
  ReadPlayerRemoveMessage(h, &id);
  TComputerPlayerRecord computer;
  ReadAddComputerMessage(h, &computer);
  ReadRatingPointsMessage(h, &id);
  TGlimletImage picture;
  ReadGlimletImageMessage(h, &picture);
  TCEPuppetRequest request;
  ReadWantCEPuppetMessage(h, &request);
  TCEPuppetChunk chunk;
  ReadCEPuppetMessage(h, &chunk);
  NSpPlayerID player;
  ReadPlayerJoinedMessage(h, &player, &text);
  ReadPlayerLeftMessage(h, &player, &text);
  return 0;
}
