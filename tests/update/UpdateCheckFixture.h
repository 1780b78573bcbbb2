#pragma once

#include "FeedServer.h"
#include "platform/CompanionEnvironment.h"
#include "platform/PlistMainBundle.h"
#include "platform/SettingsUserDefaults.h"
#include "store/CompanionStore.h"
#include "support/TempHome.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QTimeZone>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

// A store in a temporary home whose program bundle has a chosen build, checking a local feed server
// on a clock the test sets.
class UpdateCheckTest : public testing::Test
{
protected:
    // The program's own bundle with this Info.plist value for "CFBundleVersion" (no key when empty).
    void setOwnBundleVersion(const QByteArray& plistValue)
    {
        const QByteArray entry = plistValue.isEmpty() ? QByteArray() : "<key>CFBundleVersion</key>" + plistValue;
        ASSERT_TRUE(writeFile(bundlePath() + "/Contents/Info.plist",
                              R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>qv.Orvane.Companion</string>)" +
                                  entry + "</dict></plist>\n"));
    }

    CompanionEnvironment environment()
    {
        CompanionEnvironment environment = testEnvironment();
        environment.mainBundle = std::make_shared<PlistMainBundle>(bundlePath());
        environment.settings.updateFeedURL = server.feedURL();
        environment.now = [this] { return clock; };
        environment.settings.updateCheckTimeout = timeout;
        return environment;
    }

    // A store whose start-up check has reached the server.
    std::unique_ptr<CompanionStore> startStore()
    {
        const int before = server.requestCount();
        auto store = std::make_unique<CompanionStore>(environment());
        EXPECT_TRUE(waitUntil([&] { return server.requestCount() == before + 1; }));
        return store;
    }

    // A store whose start-up check stays unanswered, so that only checkNow() decides what it offers.
    std::unique_ptr<CompanionStore> startStoreAnswering(const FeedServer::Reply& reply)
    {
        server.setReplies({FeedServer::hold(), reply});
        return startStore();
    }

    static void checkNow(CompanionStore& store) { QCoro::waitFor(store.performUpdateCheck()); }

    QVariant storedDismissal() const { return SettingsUserDefaults().value("OVC_dismissedUpdateBuild"); }

    QString bundlePath() const { return home.filePath("Applications/Orvane Companion.app"); }

    TempHome home;
    FeedServer server;
    const QDateTime start{QDate(2026, 12, 18), QTime(10, 0), QTimeZone::utc()};
    QDateTime clock = start;
    std::chrono::milliseconds timeout{std::chrono::seconds(60)};
};
