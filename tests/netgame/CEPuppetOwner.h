// SPDX-License-Identifier: MIT
// A CE puppet's owner as a test plays it: the chunk that answers a request, built from the
// owner's images as the protocol asks, for a peer to send.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "netgame/NetPictures.h"
#include "netgame/PeerProtocol.h"
#include "tests/platform/netsprocket/NetTestSupport.h"

namespace cefixture {

inline TPeerMessage ChunkFor(const TCEPuppetRequest& q,
                             const std::map<int, std::vector<std::uint8_t>>& images,
                             std::uint32_t stamp = 7) {
  const std::int32_t id = CEPuppetImageId(q.imageIndex, q.side);
  const std::vector<std::uint8_t>& image = images.at(id);
  const std::size_t start = std::size_t(q.chunkIndex) * kCEChunkSize;
  const bool more = image.size() > start + kCEChunkSize;
  TCEPuppetChunk c;
  c.flags = more                ? std::uint32_t(kCEChunkMoreInImage)
            : q.imageIndex == 10 ? std::uint32_t(kCEChunkLastOfSet)
                                 : 0u;
  c.stamp = stamp;
  c.side = q.side;
  c.imageIndex = q.imageIndex;
  c.imageId = id;
  c.totalLength = std::uint32_t(image.size());
  c.chunkIndex = q.chunkIndex;
  c.bytes = std::span(image).subspan(start, more ? kCEChunkSize : image.size() - start);
  return BuildCEPuppetMessage(1, c);
}

// The messages of one type a peer received, read back in order.
template <class T>
std::vector<T> Received(const std::vector<nsptest::Msg>& log, std::int32_t what,
                        bool (*read)(const NSpMessageHeader*, T*)) {
  std::vector<T> all;
  for (const nsptest::Msg& m : log)
    if (m.what == what) {
      T t;
      if (read(reinterpret_cast<const NSpMessageHeader*>(m.bytes.data()), &t)) all.push_back(t);
    }
  return all;
}

inline std::vector<TCEPuppetRequest> Requests(const std::vector<nsptest::Msg>& log) {
  return Received<TCEPuppetRequest>(log, kPlayerWantsCEPuppetMessage, ReadWantCEPuppetMessage);
}

}  // namespace cefixture
