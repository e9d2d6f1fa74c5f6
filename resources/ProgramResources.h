// SPDX-License-Identifier: MIT
// The program's own resource module (string table, bitmaps, sounds), built at build time and
// embedded in the executable. Start-up sets gResourceModule to it.
#pragma once

#include "platform/resources/ResourceModule.h"

// Opened on first use and kept for the whole run; null only if the embedded image is damaged,
// which a broken build alone can cause (the reason is written to standard error).
TModuleHandle ProgramResourceModule();
