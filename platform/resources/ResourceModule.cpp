// SPDX-License-Identifier: MIT
#include "platform/resources/ResourceModule.h"

// Placeholder until the PE reader lands: nothing opens.
std::unique_ptr<ResourceModule> ResourceModule::OpenFile(const std::string& path, std::string* error) {
  if (error) *error = "cannot open " + path;
  return nullptr;
}

std::unique_ptr<ResourceModule> ResourceModule::OpenImage(std::span<const std::uint8_t>, std::string* error) {
  if (error) *error = "cannot open image";
  return nullptr;
}

bool ResourceModule::HasString(std::uint32_t id) const {
  std::string text;
  return LoadString(id, text);
}
