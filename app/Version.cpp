// SPDX-License-Identifier: MIT
#include "app/Version.h"

const char* ProgramTitle() { return "Talmo's Ruvezo"; }
const char* ProgramVersion() { return RUVEZO_VERSION; }
std::string FormatProgramVersion() { return std::string(ProgramTitle()) + " " + ProgramVersion(); }
