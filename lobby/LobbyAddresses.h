// SPDX-License-Identifier: MIT
// The lobby's deployment settings: the game server tried when none is stored, and the
// publisher's pages the lobby names or opens. A build may set each (CMake cache variables).
#pragma once

#ifndef RUVEZO_LOBBY_SERVER
#define RUVEZO_LOBBY_SERVER "127.0.0.1"
#endif
#ifndef RUVEZO_COMMUNITY_URL
#define RUVEZO_COMMUNITY_URL "https://varnoworld.example/"
#endif
#ifndef RUVEZO_SUPPORT_URL
#define RUVEZO_SUPPORT_URL "https://quillvane.example/support/"
#endif
#ifndef RUVEZO_FORUM_URL
#define RUVEZO_FORUM_URL "https://varnoworld.example/forums/"
#endif

inline constexpr const char* kDefaultLobbyServer = RUVEZO_LOBBY_SERVER;
inline constexpr const char* kCommunitySite = RUVEZO_COMMUNITY_URL;
inline constexpr const char* kSupportPage = RUVEZO_SUPPORT_URL;
inline constexpr const char* kForumPage = RUVEZO_FORUM_URL;
