// SPDX-License-Identifier: MIT
// The program's own start-up wiring: every table of hooks is the program's once it has started,
// and what each binding does reaches the user.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Hook.h"
#include "tests/app/ProgramTestSupport.h"

namespace {

using ::testing::IsEmpty;

TEST_F(ProgramTest, EveryHookIsTheProgramsOnceItHasStarted) {
  // Before the start every table holds its library's own hooks, so the check below can fail.
  EXPECT_THAT(THookBase::StandaloneHooksInPlace(), Not(IsEmpty()));
  Start();
  EXPECT_THAT(THookBase::StandaloneHooksInPlace(), IsEmpty());
}

}  // namespace
