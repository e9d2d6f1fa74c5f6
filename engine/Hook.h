// SPDX-License-Identifier: MIT
// A service a lower layer asks of a higher one: the scene playing a program sound, a puppet
// showing a message box. A hook is never empty and has no default, so a table of hooks (a
// struct of them) is built whole with every member named, and one left out does not compile:
//
//   gSceneHooks = TSceneHooks{.showMessage = ..., .trace = ..., ...};
//
// Each table's library gives, beside it, the stand-alone table its own tests start from, every
// entry made with Standalone(...). The program's start-up wiring replaces each table whole;
// StandaloneHooksInPlace() names any stand-alone entry still in place, which a test of the
// program's own start-up checks is none.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Where a stand-alone hook was made. The builtins work in gcc and clang alike; clang 14 with
// libstdc++ 12 has no std::source_location.
struct THookSite {
  const char* file;
  unsigned line;
};

class THookBase {
 public:
  // "file:line" of every stand-alone hook still in place, in no particular order.
  static std::vector<std::string> StandaloneHooksInPlace();

 protected:
  THookBase() = default;
  explicit THookBase(const THookSite& standaloneAt);
  THookBase(const THookBase& other);
  THookBase& operator=(const THookBase& other);
  ~THookBase();

 private:
  void Track(const char* file, unsigned line);
  const char* file_ = nullptr;  // set while this is a stand-alone hook
  unsigned line_ = 0;
};

// A library's own behaviour for a hook, for the stand-alone table.
template <class F>
struct TStandalone {
  F function;
  THookSite where;
};
template <class F>
TStandalone<F> Standalone(F function, const char* file = __builtin_FILE(),
                          unsigned line = __builtin_LINE()) {
  return {std::move(function), {file, line}};
}

template <class Signature>
class THook;

template <class R, class... Args>
class THook<R(Args...)> : public THookBase {
 public:
  template <class F>
  requires std::is_invocable_r_v<R, F&, Args...> &&
      (!std::is_base_of_v<THookBase, F>)THook(F function)
      : function_(Checked(std::move(function))) {}
  template <class F>
  THook(TStandalone<F> standalone)
      : THookBase(standalone.where), function_(Checked(std::move(standalone.function))) {}
  THook(std::nullptr_t) = delete;

  R operator()(Args... args) const { return function_(std::forward<Args>(args)...); }

 private:
  // An empty function or null pointer is refused where it is bound, not where it is called.
  template <class F>
  static F Checked(F function) {
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F> ||
                  std::is_same_v<F, std::function<R(Args...)>>) {
      if (!function) throw std::invalid_argument("an empty hook");
    }
    return function;
  }

  std::function<R(Args...)> function_;
};
