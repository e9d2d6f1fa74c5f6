// SPDX-License-Identifier: MIT
// Fuzz target: arbitrary bytes as the body of a received lobby message, through every reader.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lobby/LobbyProtocol.h"

using namespace lobby;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 64 * 1024) return 0;
  // The first two bytes pick the type; the rest is the body after a header.
  std::int32_t what = kLobbyRoomChatMessage + (data[0] | data[1] << 8) % 64;
  std::vector<std::uint8_t> m(kHeaderSize + size - 2);
  std::memcpy(m.data() + kHeaderSize, data + 2, size - 2);
  auto* h = reinterpret_cast<NSpMessageHeader*>(m.data());
  h->what = what;
  h->messageLen = std::uint32_t(m.size());

  std::string text;
  ReadText(h, TextForm::kChat, 256, &text);
  ReadText(h, TextForm::kIncoming, 32, &text);
  TLobbyGameRecord record;
  ReadGameListing(h, &record);
  Points points;
  ReadPoints(h, &points);
  TLobbyStandingMessage standing;
  ReadStanding(h, &standing);
  std::uint32_t u;
  std::int16_t id;
  ReadProfileRequest(h, &u);
  ReadImageRequest(h, &id);
  Summary summary;
  ReadGameRoster(h, &summary);
  ReadGameResults(h, &summary);
  SignOnAccepted accepted;
  ReadSignOnAccepted(h, &accepted);
  GameTypes types;
  ReadGameTypes(h, &types);
  std::vector<GameIcon> icons;
  ReadGameIcons(h, &icons);
  GameTypeNames names;
  ReadGameTypeNames(h, &names);
  MemberProfile profile;
  ReadMemberProfile(h, &profile);
  std::uint32_t n;
  ReadGuestProfile(h, &u, &n, &text);
  std::vector<std::string> servers;
  ReadBackupServers(h, &servers);
  BannerOffer offer;
  ReadBannerOffer(h, &offer);
  ImageData image;
  ReadIconData(h, &image);
  ReadBannerData(h, &image);
  ReadPremierRooms(h, &u);
  TLobbyGroupEvent event;
  ReadGroupEvent(h, &event);
  ConvertReceived(h);  // last: it changes the message in place
  return 0;
}
