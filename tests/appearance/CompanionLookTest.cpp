/*
 * Checks which look is chosen for a system version, and that a forced look overrides the system's.
 * A table of versions goes through companionLookFor, which takes the version as an argument, so
 * every row runs on any machine. The forcing test works on state shared by the whole process and
 * has to release it at the end.
 */
#include "ui/kit/CompanionLook.h"

#include <QOperatingSystemVersion>

#include <gtest/gtest.h>

namespace {

struct LookCase
{
    const char* label;
    QOperatingSystemVersion system;
    CompanionLook look;
};

class CompanionLookTest : public ::testing::TestWithParam<LookCase>
{};

TEST_P(CompanionLookTest, FollowsTheSystemVersion)
{
    EXPECT_EQ(companionLookFor(GetParam().system), GetParam().look);
}

using Version = QOperatingSystemVersion;
// The rows close in on the boundary: macOS 15.7 is still Classic and 16.0 is already Glass. A high
// number is not enough by itself, as Windows 26 stays Classic.
const LookCase lookCases[] = {
    {"Sonoma", Version(Version::MacOS, 14, 0), CompanionLook::Classic},
    {"Sequoia", Version(Version::MacOS, 15, 7), CompanionLook::Classic},
    // What macOS 26 tells a program built against an earlier SDK.
    {"TahoeSeenByAnOlderSdk", Version(Version::MacOS, 16, 0), CompanionLook::Glass},
    {"Tahoe", Version(Version::MacOS, 26, 0), CompanionLook::Glass},
    {"LaterThanTahoe", Version(Version::MacOS, 27, 1), CompanionLook::Glass},
    {"OldMacOS", Version(Version::MacOS, 10, 15), CompanionLook::Classic},
    {"OtherSystemNumbered26", Version(Version::Windows, 26, 0), CompanionLook::Classic},
    {"ThisSystem", Version(Version::Unknown, 6, 1), CompanionLook::Classic},
};

INSTANTIATE_TEST_SUITE_P(Systems, CompanionLookTest, ::testing::ValuesIn(lookCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CompanionLookForcingTest, ForcedLookWinsUntilReleased)
{
    const CompanionLook system = companionLookFor(QOperatingSystemVersion::current());
    EXPECT_EQ(companionLook(), system);
    // Both looks are forced in turn, so at least one of them differs from the system's own.
    forceCompanionLook(CompanionLook::Glass);
    EXPECT_EQ(companionLook(), CompanionLook::Glass);
    forceCompanionLook(CompanionLook::Classic);
    EXPECT_EQ(companionLook(), CompanionLook::Classic);
    forceCompanionLook(std::nullopt);
    EXPECT_EQ(companionLook(), system);
}

} // namespace
