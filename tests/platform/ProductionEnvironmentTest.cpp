#include "platform/CompanionEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Regression: test fixtures started from the production environment, which on macOS is the user's own
// library, Dock and defaults; the test mains now forbid it, and asking for it ends the test program.
TEST(ProductionEnvironmentDeathTest, IsRefusedInTests)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_TRUE(CompanionEnvironment::isProductionForbidden());
    EXPECT_DEATH(CompanionEnvironment::production(), "production environment was asked for in a test");
}

} // namespace
