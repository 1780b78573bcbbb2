#include "platform/UpdateFeedOverride.h"

#include <gtest/gtest.h>

namespace {

struct OverrideCase
{
    const char* text;
    bool accepted;
};

class UpdateFeedOverrideTest : public testing::TestWithParam<OverrideCase>
{};

TEST_P(UpdateFeedOverrideTest, AcceptsOnlyLoopbackFeeds)
{
    const OverrideCase& testCase = GetParam();
    const auto url = updateFeedOverride(QString::fromUtf8(testCase.text));
    EXPECT_EQ(url.has_value(), testCase.accepted) << testCase.text;
    if (url) {
        EXPECT_EQ(url->toString(), QString::fromUtf8(testCase.text));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateFeedOverrideTest,
                         testing::Values(OverrideCase{"http://127.0.0.1:8080/orvane-companion-appcast.json", true},
                                         OverrideCase{"https://127.0.0.1/orvane-companion-appcast.json", true},
                                         OverrideCase{"http://[::1]:9000/feed.json", true},
                                         OverrideCase{"http://127.9.9.9/feed.json", true}, OverrideCase{"", false},
                                         OverrideCase{"http://localhost:8080/feed.json", false},
                                         OverrideCase{"https://updates.example.test/feed.json", false},
                                         OverrideCase{"http://10.0.0.1/feed.json", false},
                                         OverrideCase{"file:///tmp/feed.json", false},
                                         OverrideCase{"ftp://127.0.0.1/feed.json", false},
                                         OverrideCase{"http://user:secret@127.0.0.1/feed.json", false},
                                         OverrideCase{"/orvane-companion-appcast.json", false},
                                         OverrideCase{"http://127.0.0.1.evil.test/feed.json", false}));

} // namespace
