// Compares a picture with a committed PNG under golden/ beside this file. On a difference the
// actual picture and a difference picture (differing pixels red) are written to
// $EON_TEST_OUTPUT; with EON_UPDATE_GOLDEN=1 the golden file is rewritten instead.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "client/image/A2Img.h"

namespace effect_test {

::testing::AssertionResult MatchesGolden(const client::TA2Image& aPicture, const std::string& aName);

}  // namespace effect_test
