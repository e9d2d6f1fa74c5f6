// SPDX-License-Identifier: MIT
// Copies of the real program as processes at one network table on loopback: the host on a port
// of its own, joiners, and each copy's records shown when a test fails.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include "tests/app/NetworkTestSupport.h"
#include "tests/app/ProgramCopy.h"

namespace netcopies {

class NetworkGame : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ruvezo-network-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& c : copies_) std::cerr << c->Describe() << "\n";
    copies_.clear();
    fs::remove_all(root_);
  }

  // The host on a free port; another port when the first was taken meanwhile.
  TCopy& Host(const std::string& name, bool autoplay = false,
              const std::string& personaValues = "", const std::string& gameValues = "") {
    for (int attempt = 0; attempt < 3; ++attempt) {
      port_ = FreeLoopbackPort();
      auto& host = Start(name + (attempt ? std::to_string(attempt) : ""),
                         "host:" + std::to_string(port_), autoplay, personaValues, gameValues);
      if (WaitFor([&] {
            return host.Showed("Waiting for other players to join. Click anywhere when ready.") ||
                   host.Boxed("Could not host");
          }) &&
          !host.Boxed("Could not host"))
        return host;
      host.Kill();
    }
    ADD_FAILURE() << "no port to host on";
    return *copies_.back();
  }
  TCopy& Join(const std::string& name, bool autoplay, const std::string& personaValues = "",
              const std::string& gameValues = "") {
    return Start(name, "join:127.0.0.1:" + std::to_string(port_), autoplay, personaValues,
                 gameValues);
  }
  TCopy& Start(const std::string& name, const std::string& net, bool autoplay = false,
               const std::string& personaValues = "", const std::string& gameValues = "") {
    copies_.push_back(std::make_unique<TCopy>(root_, name, net, 1000 + int(copies_.size()),
                                              autoplay, personaValues, gameValues));
    EXPECT_TRUE(copies_.back()->Running());
    return *copies_.back();
  }

  fs::path root_;
  int port_ = 0;
  std::vector<std::unique_ptr<TCopy>> copies_;
};

}  // namespace netcopies
