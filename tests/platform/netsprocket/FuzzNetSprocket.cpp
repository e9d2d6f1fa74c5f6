// SPDX-License-Identifier: MIT
// Fuzz target: arbitrary bytes as a peer's stream, through the frame parser, the join
// handshake and the handling of every frame kind, on a host and on a joiner.
#include <cstddef>
#include <cstdint>

#include "platform/netsprocket/NspTesting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NSpFuzz_FeedStream(data, size);
  return 0;
}
