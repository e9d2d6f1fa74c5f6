// SPDX-License-Identifier: MIT
#include "engine/Hook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

namespace {

// Checks how THook entries are counted while stand-alone functions are bound to them, and that
// empty callables are refused. Two entries of different signatures are built, copied and
// overwritten, and the count is compared each time with the one taken at the start.
struct TTable {
  THook<int(int)> twice;
  THook<void()> nothing;
};

// A table can only be built with every entry named.
static_assert(!std::is_default_constructible_v<THook<void()>>);
static_assert(!std::is_default_constructible_v<TTable>);

std::size_t InPlace() { return THookBase::StandaloneHooksInPlace().size(); }

TEST(Hook, StandaloneEntriesAreNamedUntilReplaced) {
  const std::size_t before = InPlace();
  {
    TTable table{.twice = Standalone([](int n) { return 2 * n; }), .nothing = Standalone([] {})};
    EXPECT_EQ(table.twice(21), 42);
    EXPECT_EQ(InPlace(), before + 2);
    const auto where = THookBase::StandaloneHooksInPlace();
    EXPECT_TRUE(std::any_of(where.begin(), where.end(), [](const std::string& at) {
      return at.find("HookTest.cpp:") != std::string::npos;
    }));
    TTable copy = table;  // a copy is as stand-alone as its source
    EXPECT_EQ(InPlace(), before + 4);
    // Giving an entry a plain lambda ends its stand-alone state for that entry alone, so
    // table.twice stays counted.
    copy.twice = [](int n) { return n + 1; };
    EXPECT_EQ(copy.twice(1), 2);
    EXPECT_EQ(InPlace(), before + 3);
    // Only copy.nothing is still stand-alone after this: the count above the start went 2, 4, 3
    // and now 1.
    table = TTable{.twice = [](int n) { return n; }, .nothing = [] {}};
    EXPECT_EQ(InPlace(), before + 1);
  }
  EXPECT_EQ(InPlace(), before);
}

TEST(Hook, AnEmptyFunctionIsRefusedWhereItIsBound) {
  std::function<void()> empty;
  void (*none)() = nullptr;
  EXPECT_THROW(THook<void()>{empty}, std::invalid_argument);
  EXPECT_THROW(THook<void()>{none}, std::invalid_argument);
  THook<void()> hook = [] {};
  EXPECT_THROW(hook = empty, std::invalid_argument);
}

}  // namespace
