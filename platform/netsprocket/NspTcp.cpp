// SPDX-License-Identifier: MIT
// The TCP transport of the networking library (not yet offered: hosting and joining over TCP
// answer "protocol not available").
#include "platform/netsprocket/NetSprocket.h"
#include "platform/netsprocket/NspIo.h"

namespace nsp {

std::unique_ptr<Listener> ListenTcp(std::uint32_t, std::uint16_t, AcceptFn, std::int32_t* error) {
  *error = kNSpProtocolNotAvailableErr;
  return nullptr;
}

std::shared_ptr<Pipe> ConnectTcp(std::uint32_t, std::uint16_t, std::chrono::milliseconds,
                                 std::int32_t* error) {
  *error = kNSpProtocolNotAvailableErr;
  return nullptr;
}

}  // namespace nsp
