// The main window as the program builds it, in its program's look, in both schemes: at the smallest size it
// allows, the editor's rows and badge, the texts of empty states, and the buttons' roles.
#include "app/OrvaneCompanionApp.h"
#include "FeedServer.h"
#include "model/AppStoreFolder.h"
#include "store/StoreTesting.h"
#include "support/ScopedAppearance.h"
#include "ui/editor/CompanionFolderDetail.h"
#include "ui/kit/CompanionStyle.h"
#include "ui/kit/SemanticColors.h"
#include "ui/window/MASFolderDetailView.h"
#include "ui/window/UpdateAvailableBanner.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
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

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& color)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor& top, const QColor& bottom)
{
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

// Where a widget lies in another, as a rectangle.
QRect rectIn(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// The program's window in one scheme, with a folder of items selected, at its smallest size.
class WindowLookTest : public StoreTest, public ::testing::WithParamInterface<ColorScheme>
{
protected:
    void open(const QList<DockFolder>& folders, bool withHost = true)
    {
        seed(folders);
        if (withHost) {
            ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Applications/Orvane.app"))));
        }
        app = std::make_unique<OrvaneCompanionApp>(environment());
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        app->window().resize(app->window().minimumSizeHint());
        app->view().setSelection(folders.first().id);
        QTest::qWait(50);
    }
    void TearDown() override { app.reset(); }

    template <typename T>
    T* child(const char* name) const
    {
        return app->window().findChild<T*>(QString::fromLatin1(name));
    }

    ScopedAppearance appearance{GetParam()};
    std::unique_ptr<OrvaneCompanionApp> app;
};

DockFolder folderOfFiles(const TempHome& home, int count)
{
    QList<DockFolderItem> items;
    for (int i = 0; i < count; ++i) {
        const QString path = home.filePath(QStringLiteral("Documents/File %1.txt").arg(i));
        EXPECT_TRUE(writeFile(path, "file\n"));
        items.append(makeItem(QStringLiteral("File %1").arg(i), QUrl::fromLocalFile(path).toString()));
    }
    return makeFolder(QStringLiteral("Files"), items);
}

// Guards against appearance rows that start and end elsewhere than the contents card under them.
TEST_P(WindowLookTest, AppearanceRowsShareTheCardsLeftEdgeAndWidth)
{
    open({folderOfFiles(home, 5)});
    auto* editor = qobject_cast<CompanionFolderDetail*>(app->view().detail());
    ASSERT_NE(editor, nullptr);
    const QRect card = rectIn(child<QWidget>("contentsCard"), editor);
    for (const char* pickerName : {"accentColorPicker", "symbolPicker"}) {
        SCOPED_TRACE(pickerName);
        auto* picker = child<QWidget>(pickerName);
        ASSERT_NE(picker, nullptr);
        int left = INT_MAX;
        int right = INT_MIN;
        for (QAbstractButton* tile : picker->findChildren<QAbstractButton*>()) {
            const QRect tileRect = rectIn(tile, editor);
            left = std::min(left, tileRect.left());
            right = std::max(right, tileRect.right());
        }
        EXPECT_EQ(left, card.left());
        EXPECT_EQ(right, card.right());
    }
    const QRect grid = rectIn(child<QWidget>("gridPicker"), editor);
    EXPECT_EQ(grid.left(), card.left());
    EXPECT_EQ(grid.width(), card.width());
}

// Guards against an item count in a text too faint to read on its capsule.
TEST_P(WindowLookTest, ItemCountReadsAtFourAndAHalfToOne)
{
    open({folderOfFiles(home, 7)});
    auto* count = child<QWidget>("itemCount");
    ASSERT_NE(count, nullptr);
    const QImage window = app->window().grab().toImage();
    const QPoint inside = count->mapTo(&app->window(), QPoint(count->height() / 2, count->height() / 2));
    const QColor capsule = window.pixelColor(inside);
    const QColor text = over(SemanticColors::readableSecondaryLabel(GetParam()), capsule);
    EXPECT_GE(contrast(text, capsule), 4.5) << capsule.name().toStdString() << " " << text.name().toStdString();
}

// Guards against translucent label colours lost on the Base-coloured detail column, where labels draw with
// the Text role: the empty items grid's title and hint, and the App Store folder's status.
TEST_P(WindowLookTest, EmptyStateAndStatusTextsKeepTheirLevels)
{
    open({makeFolder(QStringLiteral("Empty"))});
    const ColorScheme scheme = GetParam();
    // The text's strongest pixel against what the level gives over the label's own background.
    const auto check = [&](const QString& text, const QColor& level) {
        SCOPED_TRACE(text.toStdString());
        const QList<QLabel*> labels = app->window().findChildren<QLabel*>();
        QLabel* label = nullptr;
        for (QLabel* candidate : labels)
            if (candidate->text() == text && candidate->isVisible())
                label = candidate;
        ASSERT_NE(label, nullptr);
        const QImage image = label->grab().toImage();
        const QColor background = image.pixelColor(0, 0);
        int extreme = qGray(background.rgb());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(image.pixel(x, y));
                extreme = scheme == ColorScheme::Dark ? std::max(extreme, grey) : std::min(extreme, grey);
            }
        EXPECT_NEAR(extreme, qGray(over(level, background).rgb()), 12);
    };
    check(QStringLiteral("Click \"Add Apps\" or drag apps here."), SemanticColors::tertiaryLabel(scheme));
    check(QStringLiteral("No items yet"), SemanticColors::secondaryLabel(scheme));

    app->view().setSelection(appStoreFolderID());
    QTest::qWait(20);
    check(QStringLiteral("Read-only. Manage this folder in Orvane directly."), SemanticColors::secondaryLabel(scheme));
}

// Guards against buttons that do a window's main action drawn like any other, and the other way round.
TEST_P(WindowLookTest, MainActionsAreProminentAndTheRestPlain)
{
    open({makeFolder(QStringLiteral("Work"))});
    auto* addApps = child<QPushButton>("addAppsButton");
    ASSERT_NE(addApps, nullptr);
    EXPECT_EQ(CompanionStyle::buttonRole(addApps), ButtonRole::Plain);
    EXPECT_TRUE(addApps->testAttribute(Qt::WA_MacSmallSize));
    auto* download = child<QPushButton>("downloadUpdateButton");
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(CompanionStyle::buttonRole(download), ButtonRole::Prominent);
    EXPECT_TRUE(download->testAttribute(Qt::WA_MacSmallSize));
    auto* openOrvane = child<QPushButton>("openOrvaneButton");
    ASSERT_NE(openOrvane, nullptr);
    EXPECT_EQ(CompanionStyle::buttonRole(openOrvane), ButtonRole::Prominent);
    // Drawn by the program's style, which gives them the Mac's height.
    for (QPushButton* button : {addApps, download, openOrvane})
        EXPECT_EQ(button->style()->metaObject()->className(), QByteArray("CompanionStyle"))
            << button->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schemes, WindowLookTest, ::testing::Values(ColorScheme::Light, ColorScheme::Dark),
                         [](const ::testing::TestParamInfo<ColorScheme>& info) {
                             return std::string(info.param == ColorScheme::Dark ? "dark" : "light");
                         });

} // namespace
