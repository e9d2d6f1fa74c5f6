// SPDX-License-Identifier: MIT
// RUVEZO_TEST_NET: hosts or joins a network game directly, as the lobby's hand-off would, for
// tests and reproductions. "host:PORT[:PASSWORD]" hosts on every address; "join:ADDRESS:PORT
// [:PASSWORD]" joins and, once the host approves, hands the game over with code 3 (a refusal is
// shown as the lobby shows it). Without the variable both do nothing.
#pragma once

#include <optional>
#include <string>

struct TTestNetRequest {
  bool host = false;
  std::string address;  // joins only
  int port = 0;
  std::string password;
};

// Null for a malformed value.
std::optional<TTestNetRequest> ParseTestNet(const std::string& value);
// Called once networking runs.
void StartTestNetGame();
// Each poll: the answer to a pending join.
void PollTestNetGame();
