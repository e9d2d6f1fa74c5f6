// SPDX-License-Identifier: MIT
// Fuzz target: any bytes as the text of a settings file. Whatever is read is written back as a
// file that reads without a complaint and gives the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/settings/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TSettingsStore store("");
  store.ReadText(std::string(reinterpret_cast<const char*>(data), size));
  const std::string written = store.Text();
  TSettingsStore again("");
  if (!again.ReadText(written).empty() || again.Text() != written) std::abort();
  return 0;
}
