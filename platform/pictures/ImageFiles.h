// SPDX-License-Identifier: MIT
// Picture files: bounded JPEG and BMP readers and a JPEG writer, used for custom puppet
// pictures and the pictures other players send. Every reader refuses damage instead of crashing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/resources/Picture.h"

// Largest width or height any reader accepts; bigger pictures are refused as damaged.
inline constexpr int kMaxImageSide = 8192;
// Largest number of pixels any reader accepts, whatever the shape.
inline constexpr std::size_t kMaxImagePixels = 4096u * 4096u;
// Most scans a JPEG may hold. A progressive file passes over every pixel once a scan, and a scan
// can cost a few bytes, so without a bound a small file takes minutes; encoders write about ten.
inline constexpr int kMaxJpegScans = 64;
// Largest file ReadImageFile reads.
inline constexpr std::size_t kMaxImageFileBytes = 64u * 1024u * 1024u;

// Decode a JPEG. With strict, warnings (such as a scan cut short) count as damage, for pictures
// that must be complete. On failure false is returned with *error filled and out left empty.
bool DecodeJpeg(std::span<const std::uint8_t> bytes, TPicture& out, std::string* error,
                bool strict);
// Encode as a baseline colour JPEG; quality is clamped to 1..100.
bool EncodeJpeg(const TPicture& picture, int quality, std::vector<std::uint8_t>& out);
// Decode a .bmp file: its 14-byte file header, then the DIB.
bool DecodeBmpFile(std::span<const std::uint8_t> bytes, TPicture& out, std::string* error);
// Read a JPEG or BMP file, told apart by content rather than by the file's name.
bool ReadImageFile(const std::string& path, TPicture& out, std::string* error);
