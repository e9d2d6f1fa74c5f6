// SPDX-License-Identifier: MIT
// The lobby's hooks for tests and reproductions of the running program, each active only while
// its variable is set (the sign-on hooks RUVEZO_TEST_LOBBY and RUVEZO_TEST_SIGNON are the lobby
// client's, LobbyClient.h):
//   RUVEZO_TEST_LOBBY_TRACE=FILE  what the lobby window shows, one line per change: "connected" and
//                                 "disconnected", "players: NAME, NAME" (the room's rows in order,
//                                 a busy player's name followed by " (busy)"), "games: NAME (humans
//                                 H, computers C), ..." (the game rows in order), "rooms: CURRENT |
//                                 TEXT | TEXT ..." (an unavailable room's text followed by
//                                 " (greyed)"), "line: TEXT" for each transcript line, "profile:
//                                 NAME" when a player's profile is shown, "icon: N" when game type
//                                 N's picture is loaded
//   RUVEZO_TEST_LOBBY_INPUT=1     each line on standard input acts in the lobby window as the user
//                                 would: "chat TEXT" types TEXT in the chat line and presses Enter,
//                                 "room N" picks room N (0-7) in the room chooser, "host" clicks
//                                 Host, "join NAME" selects the game NAME and clicks Join, "profile
//                                 NAME [BUTTON ...]" double-clicks NAME's row and presses the
//                                 profile's buttons so named (Kick, Ban, Promote, Demote, PageMe,
//                                 Ok, Cancel) in turn when it is shown (lines the lobby does not
//                                 take go to the other hooks, app/TestHooks.h)
#pragma once

class TfrmQuillVane;

// Once the lobby's windows exist.
void StartLobbyTestHooks(TfrmQuillVane& core);
