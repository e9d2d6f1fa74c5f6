// SPDX-License-Identifier: MIT
// Read-only access to the resources of a Windows PE file (our plug-ins and the program's own
// embedded resource image). The file is parsed as data; nothing in it is ever run.
// Callers: the engine's string lists, the location and player plug-ins, the sound player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class ResourceModule {
 public:
  // Opens a PE file. Returns null and fills *error (when given) if the file is missing, foreign
  // or damaged; a damaged file never crashes the reader.
  static std::unique_ptr<ResourceModule> OpenFile(const std::string& path,
                                                  std::string* error = nullptr);
  // The same for a PE image already in memory; the bytes are copied.
  static std::unique_ptr<ResourceModule> OpenImage(std::span<const std::uint8_t> image,
                                                   std::string* error = nullptr);
  virtual ~ResourceModule() = default;

  // BITMAP resources (type 2): the DIB bytes (info header, palette, pixels) without a file header.
  // The span stays valid while the module is open; empty when absent.
  virtual std::span<const std::uint8_t> Bitmap(std::uint32_t id) const = 0;
  // STRING resources (type 6), converted from UTF-16 to Windows-1252 and cut at maxLength bytes.
  // A missing or empty string answers false and leaves out empty.
  virtual bool LoadString(std::uint32_t id, std::string& out,
                          std::size_t maxLength = 9999) const = 0;
  // The named resource type "WAVE" (any case): the raw RIFF bytes; empty when absent.
  virtual std::span<const std::uint8_t> Wave(std::uint32_t id) const = 0;

  bool HasBitmap(std::uint32_t id) const { return !Bitmap(id).empty(); }
  bool HasString(std::uint32_t id) const;
  bool HasWave(std::uint32_t id) const { return !Wave(id).empty(); }

  // The file the module was opened from ("" for an in-memory image).
  virtual const std::string& Path() const = 0;
};

// The stand-in for a module handle: null means "not loaded".
using TModuleHandle = const ResourceModule*;
