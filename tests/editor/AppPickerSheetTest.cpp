#include "ui/editor/AppPickerSheet.h"

#include "model/FileURL.h"
#include "support/TempHome.h"
#include "ui/editor/AppPickerCell.h"
#include "ui/kit/CompanionStyle.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QString makeBundle(const QString& path)
{
    EXPECT_TRUE(writeFile(path + QStringLiteral("/Contents/Info.plist"), "<plist version=\"1.0\"><dict/></plist>"));
    return path;
}

QStringList fileNames(const QList<QUrl>& urls)
{
    QStringList names;
    for (const QUrl& url : urls)
        names << QFileInfo(QDir::cleanPath(url.toLocalFile())).fileName();
    return names;
}

// Two roots in a temporary home: "System" and "User", plus one that does not exist.
class AppPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        system = home.filePath(QStringLiteral("System"));
        user = home.filePath(QStringLiteral("User"));
        for (const char* path :
             {"System/Mail.app", "System/notes.app", "System/Utilities/Terminal.app",
              "System/Utilities/Deeper/Buried.app", "System/Loud.APP", "System/.Hidden.app",
              "System/Utilities/.Secret.app", "User/Mail.app", "User/Zebra.app", "User/Alpha Tools.app"})
            makeBundle(home.filePath(QString::fromLatin1(path)));
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("System/readme.txt")), "hello"));
        // A bundle's own contents are never searched.
        makeBundle(home.filePath(QStringLiteral("System/Mail.app/Contents/Helper.app")));
        roots = {system, user, home.filePath(QStringLiteral("Missing"))};
    }

    QUrl app(const QString& relative) const { return fileURLForPath(home.filePath(relative)); }

    // A sheet over the window, noting what it hands on.
    AppPickerSheet* makeSheet()
    {
        auto* sheet = new AppPickerSheet(&window);
        QObject::connect(sheet, &AppPickerSheet::addRequested, sheet,
                         [this](const QList<QUrl>& urls) { added.append(urls); });
        return sheet;
    }

    // A sheet over a window, shown, with its scan finished.
    QPointer<AppPickerSheet> openSheet()
    {
        window.resize(800, 600);
        window.show();
        auto* sheet = makeSheet();
        sheet->setSearchRoots(roots);
        sheet->open();
        EXPECT_TRUE(waitUntil([sheet] { return !sheet->installedApps().isEmpty(); }));
        return sheet;
    }

    static void click(AppPickerSheet* sheet, const QUrl& url)
    {
        AppPickerCell* cell = sheet->cell(url);
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(cell, Qt::LeftButton);
    }

    TempHome home;
    QString system;
    QString user;
    QStringList roots;
    QWidget window;
    QList<QList<QUrl>> added;
};

TEST_F(AppPickerTest, ScanFindsBundlesOneLevelDeepWithTheExactExtension)
{
    const QList<QUrl> found = AppPickerSheet::scanApplications(roots);
    // Sorted by file name regardless of case; the same application in two roots counts twice.
    EXPECT_EQ(fileNames(found),
              QStringList({"Alpha Tools.app", "Mail.app", "Mail.app", "notes.app", "Terminal.app", "Zebra.app"}));
    EXPECT_EQ(QSet<QUrl>(found.begin(), found.end()),
              (QSet<QUrl>{app("User/Alpha Tools.app"), app("System/Mail.app"), app("User/Mail.app"),
                          app("System/notes.app"), app("System/Utilities/Terminal.app"), app("User/Zebra.app")}));
    // Directory URLs end with a slash, as dropped bundles do.
    EXPECT_TRUE(found.front().toString().endsWith(u'/'));
}

TEST_F(AppPickerTest, SearchesTheSystemRootsAndTheHomeApplicationsFolder)
{
    EXPECT_EQ(AppPickerSheet::defaultSearchRoots(),
              QStringList({"/Applications", "/System/Applications", home.filePath(QStringLiteral("Applications"))}));
}

TEST_F(AppPickerTest, ShowsTheScanAsCellsWithTheirNames)
{
    const QPointer<AppPickerSheet> sheet = openSheet();
    EXPECT_GE(sheet->minimumWidth(), 560);
    EXPECT_GE(sheet->minimumHeight(), 420);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->content(), AppPickerSheet::Content::Apps);
    EXPECT_EQ(sheet->installedApps().size(), 6);
    EXPECT_EQ(sheet->cell(app("System/Utilities/Terminal.app"))->accessibleName(), QStringLiteral("Terminal"));
    EXPECT_EQ(sheet->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(sheet->addButton()->text(), QStringLiteral("Add"));
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    sheet->close();
}

// Guards against a confirm button drawn like Cancel, and against a grid that hugs the sheet's edges.
TEST_F(AppPickerTest, ConfirmIsProminentAndTheGridIsPaddedSixteen)
{
    const QPointer<AppPickerSheet> sheet = openSheet();
    EXPECT_EQ(CompanionStyle::buttonRole(sheet->addButton()), ButtonRole::Prominent);
    EXPECT_EQ(CompanionStyle::buttonRole(sheet->cancelButton()), ButtonRole::Plain);
    // The first cell sits centred in the first 80-point column, 16 points in from the grid's corner.
    AppPickerCell* first = sheet->cell(sheet->filteredApps().first());
    ASSERT_NE(first, nullptr);
    const QPoint corner = first->mapTo(first->parentWidget(), QPoint(0, 0));
    EXPECT_EQ(corner.y(), 16);
    EXPECT_EQ(corner.x() + first->width() / 2, 16 + AppPickerSheet::columnWidth / 2);
    sheet->close();
}

TEST_F(AppPickerTest, SearchFiltersByNameAndShowsNoResultsRatherThanLoading)
{
    const QPointer<AppPickerSheet> sheet = openSheet();
    QTest::keyClicks(sheet->searchField()->lineEdit(), QStringLiteral("mail"));
    EXPECT_EQ(sheet->filteredApps(), (QList<QUrl>{app("System/Mail.app"), app("User/Mail.app")}));
    EXPECT_TRUE(sheet->searchField()->clearButton()->isVisible());
    EXPECT_FALSE(sheet->cell(app("User/Zebra.app"))->isVisible());

    sheet->setSearchText(QStringLiteral("NOTES"));
    EXPECT_EQ(sheet->filteredApps(), QList<QUrl>{app("System/notes.app")});

    sheet->setSearchText(QStringLiteral("no such thing"));
    EXPECT_EQ(sheet->content(), AppPickerSheet::Content::NoResults);

    QTest::mouseClick(sheet->searchField()->clearButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->searchText(), QString());
    EXPECT_FALSE(sheet->searchField()->clearButton()->isVisible());
    EXPECT_EQ(sheet->content(), AppPickerSheet::Content::Apps);
    EXPECT_EQ(sheet->filteredApps().size(), 6);
    sheet->close();
}

TEST_F(AppPickerTest, SelectionSurvivesTheFilterAndIsHandedOnOnce)
{
    const QPointer<AppPickerSheet> sheet = openSheet();
    click(sheet, app("System/notes.app"));
    EXPECT_EQ(sheet->addButton()->text(), QStringLiteral("Add 1"));
    sheet->setSearchText(QStringLiteral("mail"));
    click(sheet, app("User/Mail.app"));
    // Notes is hidden by the filter but still selected and counted.
    EXPECT_EQ(sheet->addButton()->text(), QStringLiteral("Add 2"));
    EXPECT_EQ(sheet->addButton()->accessibleName().isEmpty() ? sheet->addButton()->text()
                                                             : sheet->addButton()->accessibleName(),
              QStringLiteral("Add 2"));
    click(sheet, app("System/Mail.app"));
    click(sheet, app("System/Mail.app"));
    sheet->setSearchText(QString());
    EXPECT_TRUE(sheet->cell(app("System/notes.app"))->isSelected());

    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(QSet<QUrl>(added.front().begin(), added.front().end()),
              (QSet<QUrl>{app("System/notes.app"), app("User/Mail.app")}));
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

TEST_F(AppPickerTest, AppsAlreadyInTheFolderCannotBePicked)
{
    const QPointer<AppPickerSheet> sheet = openSheet();
    sheet->setExistingURLs({app("User/Zebra.app")});
    AppPickerCell* zebra = sheet->cell(app("User/Zebra.app"));
    EXPECT_TRUE(zebra->isAlreadyAdded());
    QTest::mouseClick(zebra, Qt::LeftButton);
    EXPECT_FALSE(zebra->isSelected());
    EXPECT_TRUE(sheet->selectedURLs().isEmpty());
    EXPECT_EQ(sheet->addButton()->text(), QStringLiteral("Add"));
    sheet->close();
}

TEST_F(AppPickerTest, KeyboardMovesThroughTheGridAndToggles)
{
    const QPointer<AppPickerSheet> sheet = openSheet();
    QApplication::setActiveWindow(sheet);
    QLineEdit* search = sheet->searchField()->lineEdit();
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Down);
    AppPickerCell* first = sheet->cell(sheet->filteredApps().at(0));
    ASSERT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_TRUE(first->isSelected());
    QTest::keyClick(first, Qt::Key_Right);
    AppPickerCell* second = sheet->cell(sheet->filteredApps().at(1));
    ASSERT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_TRUE(second->isSelected());
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_FALSE(second->isSelected());
    EXPECT_EQ(sheet->addButton()->text(), QStringLiteral("Add 1"));
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_TRUE(added.isEmpty());
}

// Regression: Tab from the search field stopped on the grid's scroll area, where nothing showed the focus.
TEST_F(AppPickerTest, TabFromTheSearchFieldReachesTheFirstCell)
{
    const QPointer<AppPickerSheet> sheet = openSheet();
    QApplication::setActiveWindow(sheet);
    QLineEdit* search = sheet->searchField()->lineEdit();
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Tab);
    EXPECT_TRUE(sheet->cell(sheet->filteredApps().at(0))->hasFocus());
}

// Regression: a sheet closed while its scan still ran must neither crash nor keep anything alive.
TEST_F(AppPickerTest, ClosingDuringTheScanIsSafe)
{
    for (int i = 0; i < 300; ++i)
        makeBundle(home.filePath(QStringLiteral("User/Many/App %1.app").arg(i)));
    window.show();
    QPointer<AppPickerSheet> sheet = makeSheet();
    sheet->setSearchRoots(roots);
    sheet->open();
    EXPECT_EQ(sheet->content(), AppPickerSheet::Content::Loading);
    sheet->reject();
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(added.isEmpty());
}

} // namespace
