// SPDX-License-Identifier: MIT
// The I/O thread's asio context, shared by the transports' .cpp files only.
#pragma once

#include <asio/io_context.hpp>

namespace nsp {
asio::io_context& IoContext();
}  // namespace nsp
