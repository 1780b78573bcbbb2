#include "update/UpdateChecker.h"

#include "UpdateCheckFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// The checker alone, over the update tests' program bundle (build 41), local feed and clock.
class UpdateCheckerTest : public UpdateCheckTest
{
protected:
    void SetUp() override { setOwnBundleVersion("<string>41</string>"); }

    std::unique_ptr<UpdateChecker> makeChecker()
    {
        const CompanionEnvironment services = environment();
        auto checker =
            std::make_unique<UpdateChecker>(UpdateChecker::Options{.feedURL = services.settings.updateFeedURL,
                                                                   .timeout = std::chrono::seconds(60),
                                                                   .mainBundle = services.mainBundle,
                                                                   .userDefaults = services.userDefaults,
                                                                   .now = services.now});
        found = std::make_unique<QSignalSpy>(checker.get(), &UpdateChecker::updateFound);
        return checker;
    }

    std::vector<qint64> offeredBuilds() const
    {
        std::vector<qint64> builds;
        for (const QList<QVariant>& arguments : *found)
            builds.push_back(arguments.first().value<UpdateInfo>().build);
        return builds;
    }

    std::unique_ptr<QSignalSpy> found;
};

TEST_F(UpdateCheckerTest, OffersANewerBuildUntilThatBuildIsDismissed)
{
    auto checker = makeChecker();
    EXPECT_EQ(checker->ownBuildNumber(), 41);
    server.setReplies({FeedServer::answer(FeedServer::feed(42)), FeedServer::answer(FeedServer::feed(42)),
                       FeedServer::answer(FeedServer::feed(41)), FeedServer::answer(FeedServer::feed(43))});

    QCoro::waitFor(checker->performCheck());
    EXPECT_EQ(offeredBuilds(), std::vector<qint64>{42});
    const UpdateInfo offer = found->first().first().value<UpdateInfo>();
    EXPECT_EQ(offer.version, QStringLiteral("2.1"));
    EXPECT_EQ(offer.downloadURL, QUrl(QStringLiteral("https://example.test/download")));

    checker->dismiss(42);
    EXPECT_EQ(storedDismissal().toLongLong(), 42);
    // The dismissed build, then one that is not newer, then a higher one.
    QCoro::waitFor(checker->performCheck());
    QCoro::waitFor(checker->performCheck());
    QCoro::waitFor(checker->performCheck());
    EXPECT_EQ(offeredBuilds(), (std::vector<qint64>{42, 43}));
}

struct HourCase
{
    const char* label;
    // Seconds after the start at which checkIfNeeded() is called.
    std::vector<qint64> calls;
    int requests;
};

void PrintTo(const HourCase& c, std::ostream* os)
{
    *os << c.label;
}

class UpdateCheckerHour : public UpdateCheckerTest, public testing::WithParamInterface<HourCase>
{};

TEST_P(UpdateCheckerHour, ChecksAtMostOnceAnHour)
{
    auto checker = makeChecker();
    server.setReplies({FeedServer::answer(FeedServer::feed(41))});
    for (const qint64 seconds : GetParam().calls) {
        clock = start.addSecs(seconds);
        checker->checkIfNeeded();
    }
    // A direct check is the barrier: once its answer is in, every request started before it has arrived too.
    QCoro::waitFor(checker->performCheck());
    EXPECT_EQ(server.requestCount(), GetParam().requests + 1);
}

INSTANTIATE_TEST_SUITE_P(Clocks, UpdateCheckerHour,
                         testing::Values(HourCase{"TheFirstCallChecks", {0}, 1},
                                         HourCase{"NotAgainWithinTheHour", {0, 1, 1800, 3600}, 1},
                                         HourCase{"AgainOnceTheHourHasPassed", {0, 3601, 3602, 7202}, 3},
                                         // A clock set back does not make the program check over and over.
                                         HourCase{"NotWhenTheClockGoesBack", {0, -60, -7200}, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

// Regression: a check waiting on a server that never answers stayed suspended after the checker was gone.
TEST_F(UpdateCheckerTest, GoingAwayEndsTheChecksStillWaiting)
{
    auto checker = makeChecker();
    server.setReplies({FeedServer::hold()});
    QCoro::Task<> check = checker->performCheck();
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
    EXPECT_FALSE(check.isReady());

    checker.reset();
    EXPECT_TRUE(waitUntil([&] { return check.isReady(); }));
    EXPECT_TRUE(waitUntil([&] { return server.abandonedCount() == 1; }));
}

} // namespace
