// SPDX-License-Identifier: MIT
// The running program's hooks for tests and reproductions, each active only while its
// environment variable is set, each doing only what its variable names:
//   RUVEZO_TEST_BOXES=FILE    every message box and question is answered at once with its
//                             default button, its text appended to FILE (one line each); any
//                             other modal dialog is closed as cancelled, its title appended
//   RUVEZO_TEST_AUTOPLAY=1    every decision of the user's own seat is taken by the computer
//                             player's routines, entering as the user's click or key would
//   RUVEZO_TEST_REPORT=FILE   one JSON line per completed hand and one at the game's end
//   RUVEZO_TEST_TABLE=FILE    every network status text on the table ("status: ...") and the
//                             network table after each change ("players: id name, ...", or
//                             "solo" once the program is back in solo play); each chat line
//                             shown ("chat: <name> text"), each puppet's reaction to one
//                             ("reaction: id speaks|gestures group expression", "reaction: id
//                             shows expression"), and each change of the puppet or the custom
//                             picture a player is shown with ("puppet: id identifier",
//                             "picture: id WxH" or "picture: id none")
//   RUVEZO_TEST_MENU=1        each line on standard input names a menu item by its object names
//                             ("Network1/RestartGame1", "Network1/AddPlayer1/0" for a
//                             submenu's first item), triggered as the user's choice would be;
//                             after " | ", what to do in the modal dialog the item opens, in
//                             order and by object names ("Name0=Ben" chooses that entry of a
//                             list, "OkButton" clicks a button), the dialog then closed as
//                             cancelled unless that closed it (with RUVEZO_TEST_BOXES). A line
//                             "chat TEXT" types TEXT into the chat field shown and presses
//                             Return (so with the lobby's input hook too, "chat" is the table's)
#pragma once

#include <functional>
#include <string>

#include "engine/Cards.h"

class QString;
class TGameFlow;

// At the start of the program's wiring, before anything can show a box.
void StartTestHooks();
// Standard input has one reader for every hook that takes commands there (RUVEZO_TEST_MENU,
// the lobby's RUVEZO_TEST_LOBBY_INPUT): each line goes to the handlers in the order they were
// added, until one takes it (returns true).
void AddTestInputHandler(std::function<bool(const std::string& line)> handler);
// RUVEZO_TEST_BOXES: the text is appended to that file as one line and the box counts as answered
// with its default button. False when the variable is not set. For the boxes the program does
// not show as a QMessageBox or modal dialog (those the hook answers as they show).
bool AnswerBoxForTests(const QString& text);
// Each tick of the main window's timer, after the game step.
void AutoplayStep();
// After a hand is scored (its number counted from 1 in the game) and at the game's end.
void ReportCompletedHand(int hand, const THand dealt[5]);
void ReportGameOver();
void TraceTableText(const std::string& text);
void TraceNetPlayers();
void TraceChatLine(const std::string& line);
void TraceReaction(TSeat seat, const char* kind, int group, int expression);
// After the seat's puppet was loaded, and after its custom picture was drawn.
void TracePuppet(TSeat seat);
void TraceGlimletPicture(TSeat seat);
