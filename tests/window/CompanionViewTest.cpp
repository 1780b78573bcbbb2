/*
 * Drives the companion window with clicks, keys and drags and checks that the sidebar, the detail
 * pane, the store and the library on disk agree. A test usually seeds a library, calls open to
 * build the store and then the view on top of it, acts on widgets and reads the results back.
 * Seeding comes before open so that the first display already has the folders. Whether a host is
 * installed decides if an App Store row takes row 0, which shifts the folder rows by one. Results
 * that arrive later, from tasks, disk changes or the update feed, are awaited with waitUntil.
 */
#include "ui/window/CompanionView.h"

#include "app/OrvaneCompanionApp.h"
#include "FeedServer.h"
#include "model/AppStoreFolder.h"
#include "platform/PlistMainBundle.h"
#include "platform/ProcessTable.h"
#include "store/LibraryResetCopies.h"
#include "store/StoreTesting.h"
#include "support/BuildPaths.h"
#include "ui/editor/CompanionFolderDetail.h"
#include "ui/kit/CompanionAlert.h"
#include "ui/kit/CompanionStyle.h"
#include "ui/kit/ContentUnavailableView.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/window/FolderListModel.h"
#include "ui/window/FolderSidebar.h"
#include "ui/window/MASFolderDetailView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

namespace {

// Tells open whether to create the host's bundle directory in the test's home before the store
// starts.
enum class Host { Installed, Missing };

void PrintTo(Host host, std::ostream* out)
{
    *out << (host == Host::Installed ? "installed" : "missing");
}

// The real workspace, with a note of every application it was asked to open and how that ended.
class OpenedApplications : public Workspace
{
public:
    explicit OpenedApplications(std::shared_ptr<Workspace> real)
        : m_real(std::move(real))
    {}

    std::optional<QString> urlForApplication(const QString& bundleIdentifier,
                                             const QStringList& skippedDirectories) const override
    {
        return m_real->urlForApplication(bundleIdentifier, skippedDirectories);
    }
    // The request is noted before it is passed on, so it is listed even if opening fails. The
    // callback stores the error before it sets completed, so a test that waits for completed can
    // then read error. It also captures this, so the object has to live until the callback has
    // run.
    void openApplication(const QString& bundlePath, bool activates, OpenCompletion completion) override
    {
        opened.append({bundlePath, activates});
        m_real->openApplication(bundlePath, activates, [this, completion](const std::optional<QString>& failure) {
            error = failure;
            completed = true;
            completion(failure);
        });
    }
    QList<std::shared_ptr<RunningApplication>> runningApplications(const QString& bundleIdentifier) const override
    {
        return m_real->runningApplications(bundleIdentifier);
    }
    void activateFileViewerSelecting(const QString& path) override { m_real->activateFileViewerSelecting(path); }
    bool openURL(const QUrl& url) override { return m_real->openURL(url); }

    // Bundle path and activation flag of the requests, in the order they came.
    QList<std::pair<QString, bool>> opened;
    // Stays true once a request has ended, so it can serve one wait per object.
    bool completed = false;
    // Also nullopt before a request has ended, so it says something only once completed is true.
    std::optional<QString> error;

private:
    std::shared_ptr<Workspace> m_real;
};

// The region of every paint of a widget.
class PaintRecorder : public QObject
{
public:
    // Paint events of a scrolling list go to its viewport, so that is the widget to pass for a
    // sidebar.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }

    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

class CompanionViewTest : public StoreTest
{
protected:
    // The view was built on a reference to the store, so it has to go first.
    void TearDown() override
    {
        view.reset();
        store.reset();
    }

    // The store and its window, shown as on start.
    void open(Host host = Host::Installed, CompanionEnvironment withEnvironment = {})
    {
        if (host == Host::Installed) {
            // An empty directory at this path is enough for the host to count as installed. It is
            // made before the store, so the App Store row is there from the first display.
            ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Applications/Orvane.app"))));
        }
        // An environment without paths counts as not given, and the fixture's own takes its place.
        // A test that passes one therefore starts from environment() and changes single members.
        store = std::make_unique<CompanionStore>(withEnvironment.paths ? withEnvironment : environment());
        stores.append(store.get());
        view = std::make_unique<CompanionView>(*store);
        view->resize(1060, 800);
        view->show();
        // clickRow and the drag tests aim at positions inside the list, so the window has to be on
        // screen before a test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    FolderListModel* model() const { return view->sidebar()->folderModel(); }
    // Lists the display texts from top to bottom, the App Store row included when there is one.
    QStringList rowNames() const
    {
        QStringList names;
        for (int row = 0; row < model()->rowCount(); ++row)
            names.append(model()->index(row).data().toString());
        return names;
    }
    // visualRect answers in the viewport's coordinates, which is why clickRow sends its click to
    // the viewport and not to the sidebar itself.
    QPoint rowCentre(int row) const { return view->sidebar()->visualRect(model()->index(row)).center(); }
    void clickRow(int row) const { QTest::mouseClick(view->sidebar()->viewport(), Qt::LeftButton, {}, rowCentre(row)); }
    // The detail pane swaps whole widgets, and their object names tell which one is showing.
    QString detailName() const { return view->detail()->objectName(); }

    std::unique_ptr<CompanionStore> store;
    std::unique_ptr<CompanionView> view;
};

// Matches the whole text exactly and returns null when no button has it.
QPushButton* buttonWithText(CompanionAlert* box, const QString& text)
{
    for (QPushButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

TEST_F(CompanionViewTest, FirstDisplaySelectsTheFirstFolder)
{
    const QList<DockFolder> folders{makeFolder("Work"), makeFolder("Games")};
    seed(folders);
    open();
    // With the host installed the App Store row stands above Work, so the initial selection has to
    // pass over it.
    EXPECT_EQ(view->selection(), folders[0].id);
    EXPECT_EQ(view->sidebar()->currentIndex().data().toString(), QStringLiteral("Work"));
}

class AppStoreRowTest : public CompanionViewTest, public testing::WithParamInterface<Host>
{};

TEST_P(AppStoreRowTest, ComesFirstOnlyWhileTheHostIsInstalled)
{
    const bool installed = GetParam() == Host::Installed;
    seed({makeFolder("Work")});
    open(GetParam());
    EXPECT_EQ(rowNames(), (installed ? QStringList{"Orvane", "Work"} : QStringList{"Work"}));
    EXPECT_EQ(view->orvaneMissingBanner()->isVisible(), !installed);
    // The remaining checks concern the App Store row itself, which does not exist without a host.
    if (!installed)
        return;
    const QModelIndex appStore = model()->index(0);
    EXPECT_EQ(appStore.data(FolderListModel::FolderIDRole).toUuid(), appStoreFolderID());
    EXPECT_EQ(appStore.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Belongs to the App Store app"));
    // Together with its place at the top this keeps the row out of the folder order, which
    // dragging changes.
    EXPECT_FALSE(model()->flags(appStore).testFlag(Qt::ItemIsDragEnabled));
    clickRow(0);
    EXPECT_EQ(view->selection(), appStoreFolderID());
    EXPECT_EQ(detailName(), QStringLiteral("appStoreFolderDetail"));
    EXPECT_EQ(view->title(), QStringLiteral("Orvane"));
    auto* appStoreView = qobject_cast<MASFolderDetailView*>(view->detail());
    ASSERT_TRUE(appStoreView);
    EXPECT_TRUE(appStoreView->openButton()->isVisible());
    // Guards against the host's icon showing at the small size its icon offers instead of 72 × 72 points.
    auto* icon = appStoreView->findChild<QLabel*>(QStringLiteral("orvaneIcon"));
    ASSERT_TRUE(icon);
    // The size is compared in points, that is pixels divided by the pixmap's device pixel ratio:
    // on a screen with ratio 2 the pixmap has to hold 144 × 144 pixels to pass.
    EXPECT_EQ(icon->pixmap().deviceIndependentSize().toSize(), QSize(72, 72));
}

INSTANTIATE_TEST_SUITE_P(Hosts, AppStoreRowTest, testing::Values(Host::Installed, Host::Missing),
                         [](const testing::TestParamInfo<Host>& info) {
                             return std::string(info.param == Host::Installed ? "Installed" : "Missing");
                         });

// Guards against a Dock app task that shows nothing while it runs, and a failure only the log hears of.
TEST_F(CompanionViewTest, ARowAndTheDockButtonShowABusyFolderUntilItsTaskEnds)
{
    const DockFolder work = makeFolder("Work");
    seed({work, makeFolder("Games")});
    // Without a host there is no App Store row, so Work is row 0 and its editor is open from the
    // start.
    open(Host::Missing);
    auto* editor = qobject_cast<CompanionFolderDetail*>(view->detail());
    ASSERT_TRUE(editor);
    ASSERT_FALSE(editor->dockSpinner()->isVisible());
    ASSERT_FALSE(view->sidebar()->busySpinner(work.id));

    QTest::mouseClick(editor->dockButton(), Qt::LeftButton);
    // The busy state has to be checked before waitUntil below, which gives the task time to end.
    EXPECT_TRUE(editor->isDockAppBusy());
    EXPECT_TRUE(editor->dockSpinner()->isVisible());
    EXPECT_FALSE(editor->dockButton()->isEnabled());
    EXPECT_EQ(editor->dockButton()->text(), QStringLiteral("Show in Dock"));
    // Rows and folder positions differ by one when the App Store row is shown, so the row is
    // looked up by the folder's id.
    const int row = model()->rowOf(work.id);
    EXPECT_TRUE(model()->index(row).data(FolderListModel::IsBusyRole).toBool());
    ProgressSpinner* rowSpinner = view->sidebar()->busySpinner(work.id);
    ASSERT_TRUE(rowSpinner);
    EXPECT_TRUE(rowSpinner->isVisible());
    EXPECT_TRUE(view->sidebar()->visualRect(model()->index(row)).contains(rowSpinner->geometry()));
    EXPECT_EQ(model()->index(row).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Not added yet"));
    // Games has no task, so it must have no spinner at all.
    EXPECT_FALSE(view->sidebar()->busySpinner(store->folders()[1].id));

    // Without a host the install fails at its first step.
    ASSERT_TRUE(waitUntil([&] { return !store->isDockAppBusy(work.id); }));
    EXPECT_FALSE(editor->dockSpinner()->isVisible());
    EXPECT_TRUE(editor->dockButton()->isEnabled());
    // The row's spinner is gone once the task ends, unlike the editor's, which is kept and hidden.
    EXPECT_FALSE(view->sidebar()->busySpinner(work.id));
    EXPECT_FALSE(model()->index(row).data(FolderListModel::IsBusyRole).toBool());
    EXPECT_TRUE(view->errorAlert());
}

// Guards against a window that notices the host come or go only when it is activated again.
TEST_F(CompanionViewTest, TheHostInstalledOrRemovedWhileTheWindowIsOpenShowsWithinASecond)
{
    // Starts from the state without a host, so that both directions are seen: first the arrival,
    // then the removal.
    seed({makeFolder("Work")});
    open(Host::Missing);
    ASSERT_TRUE(view->orvaneMissingBanner()->isVisible());
    ASSERT_EQ(rowNames(), QStringList{"Work"});

    // The folder that holds it comes with it.
    const QString host = home.filePath(QStringLiteral("Applications/Orvane.app"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(host).absolutePath()));
    // copy_symlinks keeps links inside the bundle as links; by default the copy would follow them
    // and duplicate their targets.
    std::filesystem::copy(QFile::encodeName(BuildPaths::sampleHost()).toStdString(),
                          QFile::encodeName(host).toStdString(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    // The limit of 1000 milliseconds is the second promised in the test's name. Nothing here
    // activates the window, so the change has to be noticed without that.
    EXPECT_TRUE(waitUntil([&] { return !view->orvaneMissingBanner()->isVisible(); }, 1000));
    EXPECT_EQ(rowNames(), (QStringList{"Orvane", "Work"}));

    ASSERT_TRUE(QDir(host).removeRecursively());
    EXPECT_TRUE(waitUntil([&] { return view->orvaneMissingBanner()->isVisible(); }, 1000));
    EXPECT_EQ(rowNames(), QStringList{"Work"});
}

TEST_F(CompanionViewTest, RowsShowTheInstalledStateOfTheStoresScan)
{
    const QList<DockFolder> folders{makeFolder("Work"), makeFolder("Games")};
    seed(folders);
    const QString bundle = home.filePath(QStringLiteral("Applications/Orvane/Games.app"));
    // The DockFolderID in the bundle's property list ties it to Games by id. Work has no such
    // bundle, so the two rows must come out different.
    ASSERT_TRUE(writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>DockFolderID</key><string>" +
                              uuidText(folders[1].id).toUtf8() + "</string></dict></plist>\n"));
    // Without a host nothing rebuilds the copy at start.
    open(Host::Missing);
    const auto statuses = [this] {
        QStringList texts;
        for (int row = 0; row < model()->rowCount(); ++row)
            texts.append(model()->index(row).data(Qt::AccessibleDescriptionRole).toString());
        return texts;
    };
    EXPECT_EQ(statuses(), (QStringList{"Not added yet", "Ready in Dock"}));

    ASSERT_TRUE(QDir(bundle).removeRecursively());
    // Seeding the same folders again writes the library anew, after which the store is expected to
    // look at the bundles again. The texts change although the folders did not.
    seed(folders);
    ASSERT_TRUE(waitUntil([&] { return statuses() == QStringList{"Not added yet", "Not added yet"}; }));
}

TEST_F(CompanionViewTest, OpenOrvaneStartsTheHostBesideTheProgram)
{
    // The program's own bundle, with the sample host beside it; the real workspace, with a note of what it
    // was asked to open.
    CompanionEnvironment beside = environment();
    // The host is now found beside the program's bundle. Host::Missing below therefore means just
    // that none is created in the test's home, and the App Store row appears all the same.
    beside.mainBundle = std::make_shared<PlistMainBundle>(BuildPaths::companionBundle());
    auto workspace = std::make_shared<OpenedApplications>(beside.workspace);
    beside.workspace = workspace;
    open(Host::Missing, beside);
    // value gives an empty text for an empty list, so a missing row fails the comparison instead
    // of reading past the end.
    ASSERT_EQ(rowNames().value(0), QStringLiteral("Orvane"));
    clickRow(0);
    auto* appStoreView = qobject_cast<MASFolderDetailView*>(view->detail());
    ASSERT_TRUE(appStoreView);
    EXPECT_EQ(appStoreView->shownOrvaneURL(), BuildPaths::sampleHost());

    // Process ids taken before the click tell hosts that already ran from the one this click may
    // start.
    QSet<qint64> before;
    for (const auto& running : workspace->runningApplications(QStringLiteral("qv.Orvane")))
        before.insert(running->processIdentifier());
    QTest::mouseClick(appStoreView->openButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return workspace->completed; }));
    // One click has to lead to exactly one request, and it has to ask for activation.
    EXPECT_EQ(workspace->opened, (QList<std::pair<QString, bool>>{{BuildPaths::sampleHost(), true}}));
    EXPECT_EQ(workspace->error, std::nullopt);

    // Other tests run the same sample host side by side, and a running host is brought forward rather than
    // started twice; whatever this test started, it ends.
    for (const auto& running : workspace->runningApplications(QStringLiteral("qv.Orvane"))) {
        const auto environment = ProcessTable::environment(running->processIdentifier());
        // Three kinds of process are left alone: those that ran before the click, those whose
        // environment cannot be read, and those with another home. The last matters when a
        // parallel test starts its host after the ids were taken: its id is new here, but its HOME
        // is not this test's.
        if (before.contains(running->processIdentifier()) || !environment ||
            ProcessTable::environmentValue(*environment, "HOME") != QFile::encodeName(home.path()))
            continue;
        running->terminate();
        // The host is asked to quit first and is forced when the wait runs out; the second wait
        // then confirms that it has ended.
        if (!waitUntil([&] { return running->isTerminated(); }))
            running->forceTerminate();
        EXPECT_TRUE(waitUntil([&] { return running->isTerminated(); }));
    }
}

TEST_F(CompanionViewTest, SelectionFollowsTheFolderList)
{
    const QList<DockFolder> folders{makeFolder("Work"), makeFolder("Games"), makeFolder("Music")};
    seed(folders);
    open();

    // Rows are Orvane, Work, Games, Music, so row 3 is folders[2].
    clickRow(3);
    EXPECT_EQ(view->selection(), folders[2].id);
    EXPECT_EQ(detailName(), QStringLiteral("folderDetail"));
    // Removing the selected folder moves the selection to the first one left.
    store->deleteFolder(folders[2]);
    // The selection goes to Work at the top, not to Games, the neighbour of the removed row.
    EXPECT_EQ(view->selection(), folders[0].id);

    // A change on disk keeps the App Store folder selected.
    view->setSelection(appStoreFolderID());
    // Work gives way to Other, Games stays and no third folder is left, so the list changes while
    // the selected App Store row does not.
    const QList<DockFolder> changed{makeFolder("Other"), folders[1]};
    seed(changed);
    ASSERT_TRUE(waitUntil([&] { return rowNames().contains(QStringLiteral("Other")); }));
    EXPECT_EQ(view->selection(), appStoreFolderID());

    // A selection that names no folder shows the empty state until the list changes.
    view->setSelection(QUuid::createUuid());
    // A fresh random id matches no folder and is not the App Store folder's id either.
    EXPECT_EQ(detailName(), QStringLiteral("selectFolderPlaceholder"));
    EXPECT_FALSE(view->sidebar()->selectionModel()->hasSelection());
    store->addFolder();
    // The change of the list replaces the stale selection with the first folder, not with the one
    // just added.
    EXPECT_EQ(view->selection(), changed[0].id);
}

TEST_F(CompanionViewTest, NewFolderButtonSelectsTheNewFolderAndTheCommandDoesNot)
{
    seed({makeFolder("Work")});
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Applications/Orvane.app"))));
    // The shortcut belongs to the application's window, so the whole application is built here
    // instead of calling open. The fixture's view and store stay null, and helpers such as
    // rowNames, which go through view, cannot be used.
    OrvaneCompanionApp app(environment());
    stores.append(&app.store());
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    // The same 1060 × 800 that open gives the bare view.
    EXPECT_GE(app.window().minimumWidth(), 1060);
    EXPECT_GE(app.window().minimumHeight(), 800);
    CompanionView& shown = app.view();
    const std::optional<QUuid> first = shown.selection();

    // The shortcut adds a folder and leaves the selection where it was; the button below adds one
    // and moves the selection to it.
    QTest::keyClick(&app.window(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(app.store().folders().size(), 2);
    EXPECT_EQ(shown.selection(), first);
    // Read without waiting, so the new folder has to be on disk by the time the key press returns.
    EXPECT_EQ(libraryOnDisk()->folders.size(), 2);

    QTest::mouseClick(shown.newFolderButton(), Qt::LeftButton);
    ASSERT_EQ(app.store().folders().size(), 3);
    // New folders go to the end of the list.
    const DockFolder added = app.store().folders().last();
    EXPECT_EQ(shown.selection(), added.id);
    EXPECT_EQ(shown.detail()->objectName(), QStringLiteral("folderDetail"));
    // The window is titled after the folder in the editor, also once it is renamed.
    EXPECT_EQ(app.window().windowTitle(), added.name);
    app.store().renameFolder(added.id, QStringLiteral("Renamed"));
    ASSERT_TRUE(waitUntil([&] { return app.window().windowTitle() == QStringLiteral("Renamed"); }));
}

TEST_F(CompanionViewTest, KeyboardAloneSelectsRowsAndAddsFolders)
{
    const QList<DockFolder> folders{makeFolder("Work"), makeFolder("Games")};
    seed(folders);
    open(Host::Missing);
    // The list has the focus from the start; the arrows walk its rows.
    ASSERT_TRUE(waitUntil([&] { return view->sidebar()->hasFocus(); }));
    // Without the App Store row the list starts on Work, so one step down reaches Games.
    QTest::keyClick(view->sidebar(), Qt::Key_Down);
    EXPECT_EQ(view->selection(), folders[1].id);

    view->newFolderButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view->newFolderButton(), Qt::Key_Space);
    ASSERT_EQ(store->folders().size(), 3);
    EXPECT_EQ(view->selection(), store->folders().last().id);
    // setFocus above works whatever the focus policy is, so that Tab can reach the buttons is
    // checked separately.
    EXPECT_TRUE(view->newFolderButton()->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(view->actionsButton()->focusPolicy() & Qt::TabFocus);
}

TEST_F(CompanionViewTest, AddAllToDockIsDisabledExactlyWhileThereAreNoFolders)
{
    open();
    // The test seeds no folders itself, so a store that starts fresh has to hold at least one for
    // the action to be enabled here.
    EXPECT_TRUE(view->addAllToDockAction()->isEnabled());
    store->setFolders({});
    EXPECT_FALSE(view->addAllToDockAction()->isEnabled());
    store->addFolder();
    EXPECT_TRUE(view->addAllToDockAction()->isEnabled());
}

TEST_F(CompanionViewTest, ResetDialogCancelChangesNothingAndResetStartsOver)
{
    const QList<DockFolder> folders{makeFolder("Work"), makeFolder("Games")};
    seed(folders);
    open();
    // Games is not the default selection, so finding it still selected after Cancel proves that
    // the selection was kept.
    clickRow(2);

    view->resetAction()->trigger();
    CompanionAlert* dialog = view->resetDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(view->isConfirmingReset());
    EXPECT_EQ(dialog->title(), QStringLiteral("Reset Companion?"));
    EXPECT_EQ(dialog->message(),
              QStringLiteral("This removes all Companion folders, their Dock icons, and Companion data. The free "
                             "Orvane folder is unaffected. This cannot be undone. Before that, a dated copy of the "
                             "library file is kept in “") +
                  libraryDirectory() + QStringLiteral("”, where the newest 5 copies stay."));
    QPushButton* cancel = buttonWithText(dialog, QStringLiteral("Cancel"));
    ASSERT_TRUE(cancel);
    // The roles carry meaning beyond the text: AlertKeyTest relies on Cancel being the default, so
    // that Return cannot reset.
    EXPECT_EQ(dialog->buttonRole(cancel), CompanionAlert::ButtonRole::Cancel);
    EXPECT_EQ(dialog->buttonRole(buttonWithText(dialog, QStringLiteral("Reset Everything"))),
              CompanionAlert::ButtonRole::Destructive);
    cancel->click();
    EXPECT_FALSE(view->isConfirmingReset());
    EXPECT_EQ(store->folders(), folders);
    // Equal folders alone would not rule out that the same library was written again.
    EXPECT_FALSE(librarySaved());
    EXPECT_EQ(view->selection(), folders[1].id);

    view->resetAction()->trigger();
    ASSERT_TRUE(view->resetDialog());
    buttonWithText(view->resetDialog(), QStringLiteral("Reset Everything"))->click();
    EXPECT_FALSE(view->isConfirmingReset());
    // A reset leaves one new folder, not an empty list. Its id differs from that of Work, so it is
    // not the old first folder left over.
    ASSERT_EQ(store->folders().size(), 1);
    EXPECT_NE(store->folders().first().id, folders[0].id);
    EXPECT_EQ(view->selection(), store->folders().first().id);
    // The library as it was is kept beside it.
    EXPECT_EQ(LibraryResetCopies::copies(libraryPath()).size(), 1);
}

TEST_F(CompanionViewTest, ErrorAlertShowsTheMessageVerbatimAndOKClearsIt)
{
    open();
    // The tag and the ampersand would change if read as markup, and the percent sign if the text
    // were used as a format.
    const QString message = QStringLiteral("<b>Orvane</b> & friends: 100% failed");
    store->setErrorMessage(message);
    CompanionAlert* alert = view->errorAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Companion Error"));
    QLabel* shownMessage = alert->messageLabel();
    ASSERT_TRUE(shownMessage);
    // Guards against markup in an error's text being rendered instead of shown.
    EXPECT_EQ(shownMessage->text(), message);
    // QLabel's text returns the string it was given in any format, so the format is checked too.
    // The default, AutoText, would take the tag for rich text.
    EXPECT_EQ(shownMessage->textFormat(), Qt::PlainText);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttonRole(alert->buttons().first()), CompanionAlert::ButtonRole::Cancel);
    EXPECT_EQ(alert->defaultButton(), alert->buttons().first());

    buttonWithText(alert, QStringLiteral("OK"))->click();
    EXPECT_TRUE(store->errorMessage().isEmpty());
    EXPECT_FALSE(view->errorAlert());
    // Lets pending events run, after which the alert must not have come back.
    QTest::qWait(0);
    EXPECT_FALSE(view->errorAlert());
}

// The key is the parameter, so the reset dialog and the error alert are both tried with each of
// the three keys.
class AlertKeyTest : public CompanionViewTest, public ::testing::WithParamInterface<Qt::Key>
{};

// Guards against a reset on Return or Escape, which are Cancel's, and against an alert the keys cannot close.
TEST_P(AlertKeyTest, ResetConfirmationKeepsEverythingAndTheErrorAlertCloses)
{
    const QList<DockFolder> folders{makeFolder("Work"), makeFolder("Games")};
    seed(folders);
    open();
    view->confirmReset();
    CompanionAlert* dialog = view->resetDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->buttonRole(dialog->defaultButton()), CompanionAlert::ButtonRole::Cancel);
    // The key goes to the widget with the focus, as from a real keyboard, and to the dialog itself
    // when no widget has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, GetParam());
    EXPECT_FALSE(view->isConfirmingReset());
    // Gives a reset that was merely postponed time to run, so that the checks below would notice
    // it.
    QTest::qWait(50);
    EXPECT_EQ(store->folders(), folders);
    EXPECT_FALSE(librarySaved());

    store->setErrorMessage(QStringLiteral("The Dock app could not be signed."));
    CompanionAlert* alert = view->errorAlert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    // For the error alert the same keys have to press OK, its single button, and so clear the
    // store's message.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : alert, GetParam());
    EXPECT_TRUE(store->errorMessage().isEmpty());
    EXPECT_FALSE(view->errorAlert());
}

// Qt tells Return on the main keys from Enter on the keypad, so both are tried.
INSTANTIATE_TEST_SUITE_P(Keys, AlertKeyTest, ::testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape));

// Guards against a reset command drawn as any other entry of the sidebar's menu.
TEST_F(CompanionViewTest, ResetIsTheMenusDestructiveEntry)
{
    open();
    // Checked on the action, together with an ordinary entry that must not carry the mark.
    EXPECT_TRUE(CompanionStyle::isDestructive(view->resetAction()));
    EXPECT_FALSE(CompanionStyle::isDestructive(view->addAllToDockAction()));
}

TEST_F(CompanionViewTest, DraggingARowWritesTheNewOrderToTheLibrary)
{
    const QList<DockFolder> folders{makeFolder("Work"), makeFolder("Games"), makeFolder("Music")};
    seed(folders);
    open();
    // Rows: Orvane, Work, Games, Music. Music goes before Work.
    std::unique_ptr<QMimeData> data(model()->mimeData({model()->index(3)}));
    ASSERT_TRUE(data);
    // A point 2 below the top edge of the row of Work lies in its upper part, which means a drop
    // before that row and not after it.
    const QPoint target = view->sidebar()->visualRect(model()->index(1)).topLeft() + QPoint(20, 2);
    EXPECT_TRUE(view->sidebar()->hoverDrag(data.get(), target));
    EXPECT_TRUE(view->sidebar()->drop(data.get(), target));

    const QList<DockFolder> expected{folders[2], folders[0], folders[1]};
    EXPECT_EQ(store->folders(), expected);
    ASSERT_TRUE(libraryOnDisk());
    // Read right after the drop, so the order has to be saved without a wait.
    EXPECT_EQ(libraryOnDisk()->folders, expected);
    EXPECT_EQ(rowNames(), (QStringList{"Orvane", "Music", "Work", "Games"}));

    // Above the App Store row still means the first folder place.
    std::unique_ptr<QMimeData> again(model()->mimeData({model()->index(3)}));
    // Row 3 is now Games, as the order is Orvane, Music, Work, Games. Dropped at the top edge of
    // row 0 it becomes the first folder, still below the App Store row.
    view->sidebar()->drop(again.get(), view->sidebar()->visualRect(model()->index(0)).topLeft() + QPoint(20, 2));
    EXPECT_EQ(rowNames(), (QStringList{"Orvane", "Games", "Music", "Work"}));
}

// True renames the folder open in the editor, false another folder whose row is visible.
class RenameRefreshTest : public CompanionViewTest, public testing::WithParamInterface<bool>
{};

// Regression: every announcement of the store refreshed the whole editor, three times for one rename.
TEST_P(RenameRefreshTest, ARenameAmongAThousandRepaintsOneRowAndRefreshesOnlyItsEditor)
{
    const bool renamesTheEditorsFolder = GetParam();
    QList<DockFolder> folders;
    for (int i = 0; i < 1000; ++i)
        folders.append(makeFolder(QStringLiteral("Folder %1").arg(i)));
    seed(folders);
    open(Host::Missing);
    ASSERT_EQ(view->selection(), folders[0].id);
    auto* editor = qobject_cast<CompanionFolderDetail*>(view->detail());
    ASSERT_TRUE(editor);
    // Whatever the first display left to paint.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // The editor's folder, or another one on screen.
    const int renamed = renamesTheEditorsFolder ? 0 : 2;
    QSignalSpy changedRows(model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
    QSignalSpy refreshed(editor, &CompanionFolderDetail::refreshed);
    PaintRecorder paints(view->sidebar()->viewport());
    const std::shared_ptr<int> loads = countLoads(*store);
    store->renameFolder(folders[renamed].id, QStringLiteral("Renamed"));
    // A store that reads its own save back announces every field again a moment later; that changes nothing.
    const bool readBack = waitUntil([&] { return *loads > 0; }, 1000);
    ASSERT_TRUE(waitUntil([&] { return !paints.painted.isEmpty(); }));
    QCoreApplication::processEvents();

    // The wait above gave a read back up to a second to arrive, and even then there has to be a
    // single signal. The message tells which of the two situations failed.
    ASSERT_EQ(changedRows.count(), 1) << (readBack ? "after the store read its save back" : "");
    // The signal's first two arguments are the ends of the changed range; both at the renamed row
    // means that one row was announced.
    EXPECT_EQ(changedRows.first().at(0).toModelIndex().row(), renamed);
    EXPECT_EQ(changedRows.first().at(1).toModelIndex().row(), renamed);
    EXPECT_EQ(reset.count(), 0);
    const QRect row = view->sidebar()->visualRect(model()->index(renamed));
    // Joining the painted area with the row gives the row again only if nothing was painted
    // outside it.
    EXPECT_EQ(paints.painted.boundingRect() | row, row) << "painted beyond the renamed row";
    EXPECT_EQ(rowNames().at(renamed), QStringLiteral("Renamed"));
    // The same object has to stay in the detail pane; a rename must not build a new editor.
    EXPECT_EQ(view->detail(), editor);
    EXPECT_EQ(refreshed.count(), renamesTheEditorsFolder ? 1 : 0);
    EXPECT_EQ(view->title(), renamesTheEditorsFolder ? QStringLiteral("Renamed") : folders[0].name);
}

INSTANTIATE_TEST_SUITE_P(EditorsOrOtherFolder, RenameRefreshTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TheEditorsFolder" : "AnotherFolder");
                         });

TEST_F(CompanionViewTest, FilesDraggedOverARowHighlightAndFillThatRowOnly)
{
    const QList<DockFolder> folders{makeFolder("Work"), makeFolder("Games")};
    seed(folders);
    open();
    const QString file = home.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(writeFile(file, "notes\n"));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});
    // Gathers the names of all highlighted rows, so a highlight left behind on another row would
    // show up as a second name.
    const auto targeted = [this] {
        QStringList names;
        for (int row = 0; row < model()->rowCount(); ++row) {
            if (model()->index(row).data(FolderListModel::IsDropTargetedRole).toBool())
                names.append(model()->index(row).data().toString());
        }
        return names;
    };
    FolderSidebar* sidebar = view->sidebar();

    // Rows: Orvane, Work, Games. The App Store row takes no files.
    EXPECT_FALSE(sidebar->hoverDrag(&files, rowCentre(0)));
    EXPECT_EQ(targeted(), QStringList());
    EXPECT_TRUE(sidebar->hoverDrag(&files, rowCentre(1)));
    EXPECT_EQ(targeted(), QStringList{"Work"});
    EXPECT_EQ(model()->index(1).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Drop to add"));
    // The drag goes straight from Work to Games without ending in between, so the highlight of
    // Work has to be cleared by the move itself.
    EXPECT_TRUE(sidebar->hoverDrag(&files, rowCentre(2)));
    EXPECT_EQ(targeted(), QStringList{"Games"});
    sidebar->endDragHover();
    EXPECT_EQ(targeted(), QStringList());

    EXPECT_TRUE(sidebar->hoverDrag(&files, rowCentre(2)));
    EXPECT_TRUE(sidebar->drop(&files, rowCentre(2)));
    // The drop ends the hover by itself; endDragHover is not called this time.
    EXPECT_EQ(targeted(), QStringList());
    // The item is added some time after drop returns, so the checks on the store and the disk have
    // to wait for it.
    ASSERT_TRUE(waitUntil([&] { return store->folders()[1].items.size() == 1; }));
    EXPECT_EQ(store->folders()[1].items.first().url, QUrl::fromLocalFile(file));
    EXPECT_TRUE(store->folders()[0].items.isEmpty());
    ASSERT_TRUE(libraryOnDisk());
    EXPECT_EQ(libraryOnDisk()->folders[1].items.size(), 1);
}

TEST_F(CompanionViewTest, DropWithoutFileURLsAddsNothing)
{
    seed({makeFolder("Work")});
    open();
    QMimeData text;
    text.setText(QStringLiteral("just words"));
    // A web address is a URL but not a local file, so having URLs is not enough for a drag to be
    // accepted.
    text.setUrls({QUrl(QStringLiteral("https://example.test/page"))});
    EXPECT_FALSE(view->sidebar()->hoverDrag(&text, rowCentre(1)));
    // drop has to refuse the data by itself and not rely on the hover having been refused before.
    EXPECT_FALSE(view->sidebar()->drop(&text, rowCentre(1)));
    EXPECT_TRUE(store->folders()[0].items.isEmpty());
    EXPECT_FALSE(librarySaved());
}

TEST_F(CompanionViewTest, UpdateBannerOffersTheBuildUntilItsCloseButton)
{
    FeedServer server;
    // The feed offers build 5 under the version text 2.1, and the banner's title has to show the
    // text, not the number.
    server.setReplies({FeedServer::answer(FeedServer::feed(5, "2.1"))});
    CompanionEnvironment withFeed = environment();
    withFeed.settings.updateFeedURL = server.feedURL();
    open(Host::Missing, withFeed);
    // The offer comes from a server, so the banner cannot be expected right after open.
    ASSERT_TRUE(waitUntil([&] { return view->updateBanner()->isVisible(); }));
    EXPECT_EQ(view->updateBanner()->title(), QStringLiteral("Orvane Companion 2.1 available"));
    // The missing-host banner sits above the update banner.
    EXPECT_LT(view->orvaneMissingBanner()->y(), view->updateBanner()->y());

    QTest::mouseClick(view->updateBanner()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(view->updateBanner()->isVisible());
    // Closing has to clear the offer in the store as well, not merely hide the banner.
    EXPECT_FALSE(store->availableUpdate());
}

} // namespace
