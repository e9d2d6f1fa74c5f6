// SPDX-License-Identifier: MIT
// The lobby's picture cache on disk: the game types' icons and the server's banners, each a file
// "ID.jpg" named by its numeric id alone, in "Online/Icons" and "Online/Banners" under the
// user's data folder. Callers: the lobby core's cache handlers (LobbyImages.cpp) and its tests.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>

// Folder kinds.
enum : int { kOnlineFolder = 1, kIconsFolder = 2, kBannersFolder = 3 };

// Banner ids the server may use; an offer or a picture with another id is ignored.
inline constexpr std::int16_t kFirstBannerId = 32000;
inline constexpr std::int16_t kLastBannerId = 32010;
// The largest picture file taken from the server; a bigger one is not stored.
inline constexpr std::size_t kMaxLobbyPictureBytes = 128 * 1024;

// The folder of the kind, created (with what leads to it) when missing; false when it cannot be.
bool GetLobbyFolder(int kind, std::string& path);
// True with path when the folder exists.
bool UseFolderIfExists(const std::string& folder, std::string& path);
// "FOLDER/ID.jpg".
std::string LobbyPicturePath(const std::string& folder, int id);
// A 24-bit picture from a .jpg, .jpeg or .bmp file (by its name's ending); null when the file is
// missing or of another kind, and null with a message box when it cannot be decoded.
QImage LoadLobbyImageFile(const std::string& path);
