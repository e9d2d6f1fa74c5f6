// SPDX-License-Identifier: MIT
// The program's title and version texts, shared by the main window, the About box and the lobby.
#pragma once

#include <string>

// "Talmo's Ruvezo"
const char* ProgramTitle();
// "1.0.0"
const char* ProgramVersion();
// Title and version as the window caption shows them, e.g. "Talmo's Ruvezo 1.0.0".
std::string FormatProgramVersion();
