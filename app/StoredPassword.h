// SPDX-License-Identifier: MIT
// The remembered lobby password as the settings keep it: sealed in a secret box under a random
// key of the user's own, kept in a file only the user may read. Used by the settings load and save.
#pragma once

#include <string>
#include <string_view>

// The key file beside the settings file.
std::string PasswordKeyPath(const std::string& settingsPath);

// The stored form of a password, or "" when it cannot be protected (no usable key file):
// the caller then stores nothing rather than the password in clear.
std::string ProtectPassword(std::string_view password, const std::string& keyPath);

// Reads a stored value back. A value without our prefix is a password stored in clear and is
// returned as it stands. False when a sealed value cannot be opened (another key, damage).
bool UnprotectPassword(std::string_view stored, const std::string& keyPath, std::string& password);

// True when the stored value is in our sealed form.
bool IsProtectedPassword(std::string_view stored);
