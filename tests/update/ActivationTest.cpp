#include "app/UpdateOnActivation.h"
#include "UpdateCheckFixture.h"

#include <QGuiApplication>

namespace {

void activateApplication(Qt::ApplicationState state = Qt::ApplicationActive)
{
    Q_EMIT qGuiApp->applicationStateChanged(state);
}

class ActivationTest : public UpdateCheckTest
{
protected:
    std::unique_ptr<CompanionStore> startActivatedStore()
    {
        auto store = startStore();
        checkForUpdatesOnActivation(*qGuiApp, *store);
        return store;
    }
};

// Counts requests at the server. A direct check is the barrier: once its answer is in, every request
// started before it has reached the server too.
TEST_F(ActivationTest, ChecksAtStartAndOnActivationAtMostOnceAnHour)
{
    setOwnBundleVersion("<string>41</string>");
    // The start-up check finds no feed; its time still counts, so the hour starts then. (A dropped
    // connection would not do here: the network layer sends the request again by itself.)
    server.setReplies({FeedServer::answer("Not Found", 404), FeedServer::answer(FeedServer::feed(41))});
    auto store = startActivatedStore();

    clock = start.addSecs(1800);
    activateApplication();
    clock = start.addSecs(3600);
    activateApplication();
    store->checkForUpdatesIfNeeded();
    clock = start.addSecs(3601);
    activateApplication(Qt::ApplicationInactive);
    activateApplication(Qt::ApplicationHidden);
    checkNow(*store);
    EXPECT_EQ(server.requestCount(), 2);

    activateApplication();
    EXPECT_TRUE(waitUntil([&] { return server.requestCount() == 3; }));
    activateApplication();
    clock = start.addSecs(3601 + 3600);
    activateApplication();
    checkNow(*store);
    EXPECT_EQ(server.requestCount(), 4);

    clock = start.addSecs(3601 + 3601);
    activateApplication();
    EXPECT_TRUE(waitUntil([&] { return server.requestCount() == 5; }));
}

// Regression: the activation handler must not reach a destroyed store.
TEST_F(ActivationTest, ActivationAfterTheStoreIsGoneDoesNothing)
{
    setOwnBundleVersion("<string>41</string>");
    server.setReplies({FeedServer::answer(FeedServer::feed(41))});
    startActivatedStore().reset();
    clock = start.addSecs(7200);
    activateApplication();
    auto store = startActivatedStore();
    checkNow(*store);
    EXPECT_EQ(server.requestCount(), 3);
}

} // namespace
