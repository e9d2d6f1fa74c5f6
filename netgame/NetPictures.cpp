// SPDX-License-Identifier: MIT
// Custom pictures by player, their exchange, and the fetching and caching of CE puppets.
#include "netgame/NetPictures.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "netgame/NetGameServices.h"
#include "netgame/NetPlayers.h"
#include "netgame/NetRoster.h"
#include "netgame/NetSenders.h"
#include "netgame/Roles.h"
#include "platform/pictures/ImageFiles.h"

namespace fs = std::filesystem;

TGlimletPictureSlot gGlimletPictures[4];

namespace {

// --- Custom pictures -----------------------------------------------------------------------------

TGlimletPictureSlot* SlotOf(std::int32_t key) {
  if (key == 0) return nullptr;
  for (TGlimletPictureSlot& s : gGlimletPictures)
    if (s.key == key) return &s;
  return nullptr;
}

// The id of the human player at a seat in play of a network game; 0 for anyone else.
std::int32_t HumanIdAt(TSeat seat) {
  if (gGameMode != kGameModeNet) return 0;
  const int index = NetPlayerIndexOfPosition(seat);
  if (index < 0 || NetPlayerSkill(index) != 0) return 0;
  return NetPlayerID(index);
}

// The seat of a sender at the table, or 0.
TSeat SeatOf(NSpPlayerID id) {
  const int index = FindNetPlayer(id);
  return index < 0 ? TSeat(0) : TSeat(PositionOfNetPlayerIndex(index));
}

// --- CE fetches ----------------------------------------------------------------------------------

// The one request outstanding to each owner; a chunk that answers none of them is refused.
struct TCEFetch {
  NSpPlayerID owner = 0;  // 0: none
  std::uint32_t side = 0, imageIndex = 0, chunkIndex = 0;
  bool damaged = false;  // an image of this set could not be cached
};
std::array<TCEFetch, kMaxNetPlayers> gCEFetches;

TCEFetch* FetchFrom(NSpPlayerID owner) {
  for (TCEFetch& f : gCEFetches)
    if (f.owner != 0 && f.owner == owner) return &f;
  return nullptr;
}

// A fetch from a player who has left the table is over.
TCEFetch* NewFetch(NSpPlayerID owner) {
  if (TCEFetch* f = FetchFrom(owner)) return f;
  for (TCEFetch& f : gCEFetches)
    if (f.owner == 0 || FindNetPlayer(f.owner) < 0) return &f;
  return nullptr;
}

void Ask(TCEFetch& f, std::uint32_t stamp) {
  NSHSendWantCEPuppetMessage(gNetGame, f.owner, int(f.side), stamp, f.imageIndex, f.chunkIndex);
}

// Is the chunk exactly the answer to the request outstanding with its sender, and whole?
bool Expected(const TCEPuppetChunk& c, const TCEFetch& f, TSeat seat) {
  if (seat < 2 || c.side != std::uint32_t(seat - 2) || c.side != f.side) return false;
  if (c.imageIndex != f.imageIndex || c.chunkIndex != f.chunkIndex) return false;
  if (c.imageId != CEPuppetImageId(c.imageIndex, c.side)) return false;
  if (c.bytes.empty() || c.totalLength > kMaxCEImageBytes) return false;
  const std::uint64_t start = std::uint64_t(c.chunkIndex) * kCEChunkSize;
  const std::uint64_t end = start + c.bytes.size();
  const bool more = (c.flags & kCEChunkMoreInImage) != 0;
  // Only full chunks have more after them, and the last one ends exactly at the total.
  if (more ? (c.bytes.size() != std::size_t(kCEChunkSize) || end >= c.totalLength)
           : end != c.totalLength)
    return false;
  // The end of the set is the end of its last image.
  if ((c.flags & kCEChunkLastOfSet) && (more || c.imageIndex + 1 != kCEPuppetImageCount))
    return false;
  return true;
}

// --- The cache on disk ---------------------------------------------------------------------------

// Written whole or not at all: a file that failed half-way is removed again.
bool WriteWhole(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  const std::string partial = path + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
      fs::remove(partial, ec);
      return false;
    }
  }
  fs::rename(partial, path, ec);
  if (ec) {
    fs::remove(partial, ec);
    return false;
  }
  return true;
}

void WriteCEPuppetChunkToCache(const std::string& folder, std::span<const std::uint8_t> bytes,
                               std::uint32_t chunkIndex, std::int32_t imageId) {
  const std::string path = CEChunkFile(folder, imageId, chunkIndex);
  if (!WriteWhole(path, bytes))
    NetServices().ShowMessage("Error writing CE puppet image chunk to cach: " + path);
}

void WriteCEPuppetImageToCache(const std::string& folder, std::span<const std::uint8_t> image,
                               std::int32_t imageId) {
  const std::string path = CEImageFile(folder, imageId);
  if (!WriteWhole(path, image))
    NetServices().ShowMessage("Error writing CE puppet image to cach: " + path);
}

// Chunks 0 to the last one of this fetch, in order: files left from an older, longer image
// beyond it are never joined in.
std::vector<std::uint8_t> ReadCEPuppetImageFromChunks(const std::string& folder,
                                                      std::int32_t imageId,
                                                      std::uint32_t lastChunk) {
  std::vector<std::uint8_t> image;
  for (std::uint32_t k = 0; k <= lastChunk; ++k) {
    const std::string path = CEChunkFile(folder, imageId, k);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> chunk(kCEChunkSize);
    in.read(reinterpret_cast<char*>(chunk.data()), kCEChunkSize);
    chunk.resize(std::size_t(in.gcount()));
    if (in.bad() || chunk.empty()) {
      std::error_code ec;
      fs::remove(path, ec);
      NetServices().ShowMessage("Error reconsituting CE puppet image from cache: " + path);
      continue;
    }
    image.insert(image.end(), chunk.begin(), chunk.end());
  }
  return image;
}

// False when the chunk ended an image that could not be cached.
bool StoreCEPuppetChunk(TSeat seat, int index, const TCEPuppetChunk& c) {
  const std::string folder = NetServices().CEPuppetCacheFolder(seat, index);
  if (folder.empty()) return false;
  WriteCEPuppetChunkToCache(folder, c.bytes, c.chunkIndex, c.imageId);
  if (c.flags & kCEChunkMoreInImage) return true;
  const std::vector<std::uint8_t> image = ReadCEPuppetImageFromChunks(folder, c.imageId,
                                                                      c.chunkIndex);
  // An image that lost a chunk, or does not decode whole, is never cached: a set is complete
  // only when every image in it can be shown.
  TPicture decoded;
  if (image.size() != c.totalLength || !DecodeJpeg(image, decoded, nullptr, true)) return false;
  WriteCEPuppetImageToCache(folder, image, c.imageId);
  return true;
}

}  // namespace

// --- Custom pictures -----------------------------------------------------------------------------

void ClearGlimletPictures() {
  for (TGlimletPictureSlot& s : gGlimletPictures) {
    s.key = 0;
    s.picture.reset();
  }
}

void AddGlimletPictureKey(std::int32_t id) {
  if (id == 0 || SlotOf(id)) return;
  for (TGlimletPictureSlot& s : gGlimletPictures)
    if (s.key == 0) {
      s.key = id;
      s.picture.reset();
      return;
    }
}

void RemoveGlimletPictureKey(std::int32_t id) {
  if (TGlimletPictureSlot* s = SlotOf(id)) {
    s->key = 0;
    s->picture.reset();
  }
}

void SetGlimletPicture(TSeat seat, std::unique_ptr<TPicture> picture) {
  if (TGlimletPictureSlot* s = SlotOf(HumanIdAt(seat))) s->picture = std::move(picture);
}

const TPicture* GetGlimletPicture(TSeat seat) {
  const TGlimletPictureSlot* s = SlotOf(HumanIdAt(seat));
  return s ? s->picture.get() : nullptr;
}

void SendMyGlimletToAll(std::span<const std::uint8_t> jpeg) {
  if (gNetworkAvailable && gNetGame) NSHSendGlimletImageMessage(gNetGame, kNSpAllPlayers, jpeg);
}

void SendMyGlimletTo(NSpPlayerID to) {
  if (!gNetworkAvailable || !gNetGame) return;
  const std::vector<std::uint8_t> jpeg = NetServices().MyGlimletJpeg();
  if (!jpeg.empty()) NSHSendGlimletImageMessage(gNetGame, to, jpeg);
}

void HandleGlimletImageMessage(const NSpMessageHeader& m) {
  TGlimletImage image;
  const TSeat seat = SeatOf(m.from);
  if (seat < 2 || !ReadGlimletImageMessage(&m, &image)) return;
  // A damaged picture is forgotten, never shown in part; so is one far larger than any custom
  // picture, which is at most 64 x 80.
  std::unique_ptr<TPicture> picture;
  if (image.hasPicture) {
    picture = std::make_unique<TPicture>();
    if (!DecodeJpeg(image.jpeg, *picture, nullptr, true) ||
        picture->width > kMaxGlimletPictureSide || picture->height > kMaxGlimletPictureSide)
      picture.reset();
  }
  SetGlimletPicture(seat, std::move(picture));
  TNetGameServices& svc = NetServices();
  if (svc.SeatUsesGlimlet(seat)) {
    svc.PlaySound(kCEImageReceivedWave);
    svc.RedrawTable();
  }
}

// --- CE puppets ----------------------------------------------------------------------------------

std::int32_t CEPuppetImageId(std::uint32_t imageIndex, std::uint32_t side) {
  if (imageIndex >= std::uint32_t(kCEPuppetImageCount) || side > 2) return 0;
  const std::int32_t id = gCEPuppetImageIds[imageIndex];
  return id == 6000 ? id : id + 2 * std::int32_t(side);
}

std::string CEImageFile(const std::string& folder, std::int32_t imageId) {
  return (fs::path(folder) / (std::to_string(imageId) + ".jpg")).string();
}

std::string CEChunkFile(const std::string& folder, std::int32_t imageId,
                        std::uint32_t chunkIndex) {
  return (fs::path(folder) / (std::to_string(imageId) + ".jpg." + std::to_string(chunkIndex)))
      .string();
}

void NetworkGameMissingPlayerCEPuppet(int index, int side) {
  if (!gNetworkAvailable || !gNetGame || side < 0 || side > 2) return;
  if (NetPlayerImagesRequested(index)) return;
  TCEFetch* f = NewFetch(NetPlayerID(index));
  if (!f) return;
  SetNetPlayerImagesRequested(index, 1);
  // A puppet that could never be cached is never fetched either.
  if (NetServices().CEPuppetCacheFolder(TSeat(side + 2), index).empty()) return;
  *f = {NetPlayerID(index), std::uint32_t(side), 0, 0};
  Ask(*f, 0);
}

void ForgetCEPuppetFetches() { gCEFetches = {}; }

void HandleWantsCEPuppetMessage(const NSpMessageHeader& m) {
  if (!gNetworkAvailable || !gNetGame || m.from == NSpPlayer_GetMyID(gNetGame)) return;
  TCEPuppetRequest q;
  if (!ReadWantCEPuppetMessage(&m, &q)) return;
  NSHSendCEPuppetMessage(gNetGame, m.from, q.chunkIndex, q.imageIndex, q.stamp, q.side);
}

void NSHSendCEPuppetMessage(NSpGameReference game, NSpPlayerID to, std::uint32_t chunkIndex,
                            std::uint32_t imageIndex, std::uint32_t stamp, std::uint32_t side) {
  const std::int32_t id = CEPuppetImageId(imageIndex, side);
  if (id == 0) return;
  if (imageIndex == 0 && chunkIndex == 0) stamp = std::uint32_t(TickCount60());
  NSHSendCEPuppetMessageForImage(game, to, id, chunkIndex, imageIndex, stamp, side,
                                 imageIndex + 1 == kCEPuppetImageCount);
}

bool NSHSendCEPuppetMessageForImage(NSpGameReference game, NSpPlayerID to, std::int32_t imageId,
                                    std::uint32_t chunkIndex, std::uint32_t imageIndex,
                                    std::uint32_t stamp, std::uint32_t side, bool lastImage) {
  const std::string folder = NetServices().OwnCEPuppetFolder();
  if (folder.empty()) return false;
  const std::string path = CEImageFile(folder, imageId);
  std::error_code ec;
  const std::uint64_t length = fs::file_size(path, ec);
  const std::uint64_t start = std::uint64_t(chunkIndex) * kCEChunkSize;
  if (ec || length > kMaxCEImageBytes || start >= length) return false;
  const bool more = length > start + kCEChunkSize;
  std::vector<std::uint8_t> bytes(more ? std::size_t(kCEChunkSize) : std::size_t(length - start));
  std::ifstream in(path, std::ios::binary);
  in.seekg(std::streamoff(start));
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!in || std::size_t(in.gcount()) != bytes.size()) return false;
  TCEPuppetChunk c;
  c.flags = more ? std::uint32_t(kCEChunkMoreInImage) : lastImage ? std::uint32_t(kCEChunkLastOfSet) : 0u;
  c.stamp = stamp;
  c.side = side;
  c.imageIndex = imageIndex;
  c.imageId = imageId;
  c.totalLength = std::uint32_t(length);
  c.chunkIndex = chunkIndex;
  c.bytes = bytes;
  NSHSendPlayerCEPuppetMessage(game, to, c);
  return !more;
}

void HandleCEPuppetMessage(const NSpMessageHeader& m) {
  TCEPuppetChunk c;
  TCEFetch* f = FetchFrom(m.from);
  const int index = FindNetPlayer(m.from);
  const TSeat seat = SeatOf(m.from);
  if (!f || index < 0 || !ReadCEPuppetMessage(&m, &c) || !Expected(c, *f, seat)) return;
  if (!StoreCEPuppetChunk(seat, index, c)) f->damaged = true;
  if (c.flags & kCEChunkLastOfSet) {
    const bool damaged = f->damaged;
    *f = {};
    // A set counts as cached once its last image is there: one missing a layer keeps the
    // stand-in rather than show a puppet with a hole.
    if (damaged) {
      const std::string folder = NetServices().CEPuppetCacheFolder(seat, index);
      std::error_code ec;
      if (!folder.empty()) fs::remove(CEImageFile(folder, 6000), ec);
      return;
    }
    UpdateNetPlayerPuppets();
    NetServices().PlaySound(kCEImageReceivedWave);
  } else if (c.flags & kCEChunkUnrequested) {
    *f = {};
  } else if (c.flags & kCEChunkMoreInImage) {
    ++f->chunkIndex;
    Ask(*f, c.stamp);
  } else if (c.imageIndex + 1 < std::uint32_t(kCEPuppetImageCount)) {
    ++f->imageIndex;
    f->chunkIndex = 0;
    Ask(*f, c.stamp);
  } else {
    *f = {};
  }
}
