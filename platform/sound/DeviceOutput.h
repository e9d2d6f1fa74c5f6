// SPDX-License-Identifier: MIT
// The sound device through Qt Multimedia: a QAudioSink on a thread of its own pulling the mix.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TSoundMixCore;

class TDeviceOutput {
 public:
  // makeCore is called with the device's rate before the first pull. Null (and *error) when no
  // device opens; nothing is left running then.
  static std::unique_ptr<TDeviceOutput> Open(
      const std::function<std::shared_ptr<TSoundMixCore>(std::uint32_t rate)>& makeCore,
      std::string* error);
  virtual ~TDeviceOutput() = default;
};
