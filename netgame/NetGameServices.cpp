// SPDX-License-Identifier: MIT
#include "netgame/NetGameServices.h"

namespace {
// Hands every caller the one shared services object, which the latest install replaces.
TNetGameServices* gServices = nullptr;
}  // namespace

// Stores only the pointer and deletes nothing, so the installer keeps ownership.
void InstallNetGameServices(TNetGameServices* services) { gServices = services; }
bool NetGameServicesInstalled() { return gServices != nullptr; }
TNetGameServices& NetServices() { return *gServices; }
