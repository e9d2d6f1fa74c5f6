// SPDX-License-Identifier: MIT
#include "engine/Hook.h"

#include <map>

namespace {

// Never destroyed: tables of hooks are globals, torn down in no order we control.
std::map<const THookBase*, std::string>& InPlace() {
  // Keeps a registry of live stand-alone hooks keyed by object address, built on first use so that
  // global hooks can register during static initialisation.
  static auto* hooks = new std::map<const THookBase*, std::string>;
  return *hooks;
}

}  // namespace

std::vector<std::string> THookBase::StandaloneHooksInPlace() {
  std::vector<std::string> where;
  for (const auto& [hook, at] : InPlace()) where.push_back(at);
  return where;
}

THookBase::THookBase(const THookSite& standaloneAt) { Track(standaloneAt.file, standaloneAt.line); }

THookBase::THookBase(const THookBase& other) { Track(other.file_, other.line_); }

// Assigning an ordinary hook over a stand-alone one passes a null file, so its entry leaves the
// registry.
THookBase& THookBase::operator=(const THookBase& other) {
  if (this != &other) Track(other.file_, other.line_);
  return *this;
}

THookBase::~THookBase() { Track(nullptr, 0); }

void THookBase::Track(const char* file, unsigned line) {
  // Tested before file_ changes, as the old value tells whether an entry exists.
  if (file_) InPlace().erase(this);
  file_ = file;
  line_ = line;
  if (file_) InPlace()[this] = std::string(file_) + ":" + std::to_string(line_);
}
