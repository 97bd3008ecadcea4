// Each forced crash ends the process the way a real fault of its kind does.
#include <gtest/gtest.h>

#include "engine/debug/ForcedCrash.h"

namespace {

TEST(ForcedCrashDeathTest, EachCategoryEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(engine::ForceCrash(engine::ForcedCrashCategory::AccessViolation), "");
    EXPECT_DEATH(engine::ForceCrash(engine::ForcedCrashCategory::FatalError), "");
    EXPECT_DEATH(engine::ForceCrash(engine::ForcedCrashCategory::PureVirtualFunction), "pure virtual");
}

}  // namespace
