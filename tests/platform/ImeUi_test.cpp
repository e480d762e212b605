/*
 * Checks that ImeUiShown reports what ShowImeUi last set, in both directions.
 */
#include "platform/ImeUi.h"

#include <gtest/gtest.h>

namespace {

TEST(ImeUiTest, SwitchesTheInputMethodWindowsOnAndOff) {
  plat::ShowImeUi(true);
  EXPECT_TRUE(plat::ImeUiShown());
  plat::ShowImeUi(false);
  EXPECT_FALSE(plat::ImeUiShown());
}

}  // namespace
