// SPDX-License-Identifier: MIT
// Requests to end the program from outside it (SIGTERM at logout, Ctrl+C, a closed terminal).
// Each ends the run as the user's own close of the main window does, settings saved, once
// whatever the program is in the middle of (its start-up, a question, a wait) has let go.
#pragma once

class QObject;

// SIGTERM, SIGINT and SIGHUP become RequestEnd, run from the event loop. Once per process.
void EndOnSignals(QObject* owner);
// Answers every open question as its Escape key would, and closes the main window as soon as
// no start-up, question or wait of the program is under way.
void RequestEnd();
