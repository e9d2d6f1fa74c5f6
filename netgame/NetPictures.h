// SPDX-License-Identifier: MIT
// The players' own puppets at a network table. A custom picture travels from its owner as one
// JPEG and is kept here by player, for the scene to draw into the frame of his puppet. A CE
// puppet that this machine lacks is fetched from its owner one chunk per request and answer,
// from the first image of its set to the last, into the cache below the user's data folder,
// where the next game finds it. Everything another machine sends is checked against the fetch
// this machine asked for before a byte is written.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/Cards.h"
#include "netgame/PeerProtocol.h"
#include "platform/netsprocket/NetSprocket.h"
#include "platform/resources/Picture.h"

// --- Custom pictures, by player ------------------------------------------------------------------

struct TGlimletPictureSlot {
  std::int32_t key = 0;  // the player's id; 0 free
  std::unique_ptr<TPicture> picture;
};
extern TGlimletPictureSlot gGlimletPictures[4];

void ClearGlimletPictures();
// A slot for the player unless he has one; none when all four are taken.
void AddGlimletPictureKey(std::int32_t id);
void RemoveGlimletPictureKey(std::int32_t id);
// In a network game, for a seat in play with a human player: his slot's picture (null for none,
// which forgets it). A picture for a player without a slot is not kept.
void SetGlimletPicture(TSeat seat, std::unique_ptr<TPicture> picture);
const TPicture* GetGlimletPicture(TSeat seat);

// A received custom picture wider or higher than this counts as damaged.
inline constexpr int kMaxGlimletPictureSide = 256;

// The chosen picture as a JPEG, to every player; empty bytes: the user has none.
void SendMyGlimletToAll(std::span<const std::uint8_t> jpeg);
// The chosen picture to one player (kNSpAllPlayers: every other), only when one is chosen.
void SendMyGlimletTo(NSpPlayerID to);
void HandleGlimletImageMessage(const NSpMessageHeader& message);

// --- CE puppets ----------------------------------------------------------------------------------

// The images of a set in transfer order; a side's own image is the id + 2 x side, except 6000,
// one image for every side and always the last.
inline constexpr std::int32_t gCEPuppetImageIds[11] = {5000, 5001, 5100, 5101, 5200, 5201,
                                                       5300, 5301, 5310, 5311, 6000};
inline constexpr int kCEPuppetImageCount = 11;
// No image of a set is larger; a chunk claiming a longer image is refused.
inline constexpr std::uint32_t kMaxCEImageBytes = 1u << 20;
inline constexpr int kCEImageReceivedWave = 9141;

// The file-name number of a set's image for a side; 0 for an index or side out of range.
std::int32_t CEPuppetImageId(std::uint32_t imageIndex, std::uint32_t side);

// Starts the chain for the player at a table index, shown at this machine's side 0..2, unless
// his images were asked for already.
void NetworkGameMissingPlayerCEPuppet(int index, int side);
// No fetch is outstanding any more (a new game, or the table emptied).
void ForgetCEPuppetFetches();
// The owner's answer: one chunk of its own puppet's image.
void HandleWantsCEPuppetMessage(const NSpMessageHeader& message);
void NSHSendCEPuppetMessage(NSpGameReference game, NSpPlayerID to, std::uint32_t chunkIndex,
                            std::uint32_t imageIndex, std::uint32_t stamp, std::uint32_t side);
// Nothing is sent when the image cannot be read or the chunk lies past its end. True when this
// chunk ended its image.
bool NSHSendCEPuppetMessageForImage(NSpGameReference game, NSpPlayerID to, std::int32_t imageId,
                                    std::uint32_t chunkIndex, std::uint32_t imageIndex,
                                    std::uint32_t stamp, std::uint32_t side, bool lastImage);
// The requester: a chunk of the fetch it asked for is stored and the next one asked for.
void HandleCEPuppetMessage(const NSpMessageHeader& message);

// The cache files of one image: "<id>.jpg" and its chunks "<id>.jpg.<k>", k from 0.
std::string CEImageFile(const std::string& folder, std::int32_t imageId);
std::string CEChunkFile(const std::string& folder, std::int32_t imageId, std::uint32_t chunkIndex);
