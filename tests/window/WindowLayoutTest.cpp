// The main window as the program builds it, at the smallest size it allows, in both schemes.
#include "app/OrvaneCompanionApp.h"
#include "FeedServer.h"
#include "store/StoreTesting.h"
#include "support/ScopedAppearance.h"
#include "ui/editor/CompanionFolderDetail.h"

#include <QDir>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <ostream>

namespace {

// The banners over the split view take their height from the editor's.
enum class Banners { None, HostMissing, HostMissingAndUpdate };

struct MinimumSizeCase
{
    ColorScheme scheme;
    Banners banners;
};

void PrintTo(const MinimumSizeCase& c, std::ostream* out)
{
    *out << (c.scheme == ColorScheme::Dark ? "dark" : "light")
         << (c.banners == Banners::None          ? ""
             : c.banners == Banners::HostMissing ? "-no-host"
                                                 : "-no-host-update");
}

class MinimumSizeTest : public StoreTest, public ::testing::WithParamInterface<MinimumSizeCase>
{
protected:
    // A folder of many items, each a real file.
    DockFolder manyItems(int count) const
    {
        QList<DockFolderItem> items;
        for (int i = 0; i < count; ++i) {
            const QString path = home.filePath(QStringLiteral("Documents/Item %1.txt").arg(i));
            EXPECT_TRUE(writeFile(path, "item\n"));
            items.append(makeItem(QStringLiteral("Item %1").arg(i), QUrl::fromLocalFile(path).toString()));
        }
        return makeFolder(QStringLiteral("Everything"), items);
    }
};

// The scroll bars shown anywhere in the window but inside the items grid, which may scroll in its card.
QStringList visibleScrollBarsOutsideTheGrid(QWidget& window)
{
    QStringList shown;
    for (QScrollBar* bar : window.findChildren<QScrollBar*>()) {
        if (!bar->isVisibleTo(&window))
            continue;
        QWidget* area = bar->parentWidget();
        while (area && !qobject_cast<QAbstractScrollArea*>(area))
            area = area->parentWidget();
        if (area && area->objectName() == QLatin1String("itemsGridScroll"))
            continue;
        shown.append(area ? area->objectName() : QStringLiteral("?"));
    }
    return shown;
}

// Guards against an editor that scrolls as a whole at the window's smallest size.
TEST_P(MinimumSizeTest, NoScrollBarAppearsButInsideTheItemsGrid)
{
    const ScopedAppearance appearance(GetParam().scheme);
    const DockFolder folder = manyItems(24);
    seed({folder, makeFolder(QStringLiteral("Work")), makeFolder(QStringLiteral("Games"))});
    if (GetParam().banners == Banners::None) {
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Applications/Orvane.app"))));
    }
    FeedServer feed;
    feed.setReplies({FeedServer::answer(FeedServer::feed(5, "2.1"))});
    CompanionEnvironment withFeed = environment();
    if (GetParam().banners == Banners::HostMissingAndUpdate)
        withFeed.settings.updateFeedURL = feed.feedURL();
    OrvaneCompanionApp app(withFeed);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    app.view().setSelection(folder.id);
    if (GetParam().banners == Banners::HostMissingAndUpdate) {
        ASSERT_TRUE(waitUntil([&] { return app.view().updateBanner()->isVisible(); }));
    }
    // Exactly the smallest content the window allows, whatever its menu bar takes.
    app.window().resize(app.window().minimumSizeHint());
    ASSERT_TRUE(waitUntil([&] { return app.view().size() == QSize(1060, 800); }))
        << app.view().width() << " x " << app.view().height();
    QTest::qWait(50);

    EXPECT_EQ(visibleScrollBarsOutsideTheGrid(app.window()).join(u','), QString());
    // The grid does scroll: its rows do not fit.
    auto* grid = app.window().findChild<QScrollArea*>(QStringLiteral("itemsGridScroll"));
    ASSERT_NE(grid, nullptr);
    EXPECT_GT(grid->verticalScrollBar()->maximum(), 0);
}

INSTANTIATE_TEST_SUITE_P(SchemesAndBanners, MinimumSizeTest,
                         ::testing::Values(MinimumSizeCase{ColorScheme::Light, Banners::None},
                                           MinimumSizeCase{ColorScheme::Dark, Banners::None},
                                           MinimumSizeCase{ColorScheme::Light, Banners::HostMissing},
                                           MinimumSizeCase{ColorScheme::Dark, Banners::HostMissing},
                                           MinimumSizeCase{ColorScheme::Light, Banners::HostMissingAndUpdate},
                                           MinimumSizeCase{ColorScheme::Dark, Banners::HostMissingAndUpdate}));

} // namespace
