/*
 * Drives a live folder editor against a store and checks both ends: what the widgets show, and
 * what the store, the workspace and the Dock apps directory hold afterwards. A test makes the
 * store, adds a folder, opens the editor with showEditor(), finds widgets by object name and then
 * either acts on them with synthetic input or changes the store behind the editor. The store must
 * exist before the editor, which keeps working against it, and the editor goes first at teardown.
 * Work that ends on the thread pool, through directory events or in another process is awaited
 * before it is checked.
 */
#include "ui/editor/CompanionFolderDetail.h"

#include "dockapps/DockAppFixture.h"
#include "model/FileURL.h"
#include "ui/appearance/AccentColorPicker.h"
#include "ui/appearance/CompanionGridPicker.h"
#include "ui/appearance/DockIconPreview.h"
#include "ui/appearance/SymbolPicker.h"
#include "ui/editor/AppPickerSheet.h"
#include "ui/editor/CapsuleLabel.h"
#include "ui/editor/FolderItemsGrid.h"
#include "ui/kit/CompanionAlert.h"
#include "ui/kit/CompanionStyle.h"
#include "ui/kit/SemanticColors.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace {

class CompanionFolderDetailTest : public DockAppFixture
{
protected:
    void TearDown() override
    {
        // The editor was built on a reference to the store, so it is destroyed before the base
        // class tears its own state down.
        m_editor.reset();
        DockAppFixture::TearDown();
    }

    // Opens a new editor and makes it the one that all lookup helpers search. The new editor is
    // built before the assignment destroys the previous one, so a reference kept from an earlier
    // call dangles from here on. The window has to be active, because the key and focus checks
    // depend on it.
    CompanionFolderDetail& showEditor(const QUuid& folderID)
    {
        m_editor = std::make_unique<CompanionFolderDetail>(*m_store, folderID);
        m_editor->resize(720, 900);
        m_editor->show();
        QApplication::setActiveWindow(m_editor.get());
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_editor.get()));
        return *m_editor;
    }

    // Searches the editor's whole object tree and gives null when no object has both this name and
    // this type. The object names are therefore a contract between the editor and these tests:
    // renaming one there means renaming it here.
    template <typename T>
    T* child(const char* objectName) const
    {
        return m_editor->findChild<T*>(QString::fromLatin1(objectName));
    }
    QLineEdit* nameField() const { return child<QLineEdit>("folderNameField"); }
    QPushButton* dockButton() const { return child<QPushButton>("dockButton"); }
    QAction* action(const char* objectName) const { return child<QAction>(objectName); }
    // Asks whether the widget would be visible within the editor, so a hidden section hides
    // everything in it, whatever the state of the window itself. A name that matches nothing also
    // gives false, so a negative check does not prove that the widget exists.
    bool isShown(const char* objectName) const
    {
        const QWidget* widget = child<QWidget>(objectName);
        return widget && widget->isVisibleTo(m_editor.get());
    }

    // Replaces the field's text the way a user does: select everything, type.
    void type(const QString& text) const
    {
        // Real key events matter here: they mark a QLineEdit as modified and emit textEdited,
        // which setText() does not. The Backspace clears the selection, so the field is emptied
        // even when the new text is empty.
        nameField()->setFocus();
        nameField()->selectAll();
        QTest::keyClick(nameField(), Qt::Key_Backspace);
        QTest::keyClicks(nameField(), text);
    }

    // The store never reads back its own saves, so nothing clears the locks behind the test's back.
    void lock(const QSet<QUuid>& ids) const { m_store->setLockedFolderIDs(ids); }

    // A drag entering the contents card and then dropping there: whether each was accepted.
    std::pair<bool, bool> dragOntoCard(const QMimeData& data) const
    {
        QWidget* card = child<QWidget>("contentsCard");
        // Centred, eight pixels below the card's top edge. sendEvent() delivers straight to the
        // card, so the point does not decide which widget gets the event.
        const QPoint inside(card->width() / 2, 8);
        QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &enter);
        // Read between the two events, because the drop ends the targeted state.
        const bool targeted = m_editor->isContentsDropTargeted();
        EXPECT_EQ(child<FolderItemsGrid>("itemsGrid")->isDropTargeted(), targeted);
        QDropEvent drop(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &drop);
        EXPECT_FALSE(m_editor->isContentsDropTargeted());
        // Let every load of the dropped files finish and report.
        QThreadPool::globalInstance()->waitForDone();
        // The order counts: the workers finish first, then the results they posted to this thread
        // are delivered. Processing events before the wait could miss a late result.
        QCoreApplication::processEvents();
        // The enter counts as accepted only when the event was accepted and the editor also showed
        // itself as a target.
        return {enter.isAccepted() && targeted, drop.isAccepted()};
    }

    QString folderName(const QUuid& id) const { return folder(id).name; }
    // Compares ids because folder() is also asked about deleted folders; the answer for those must
    // carry a different id for this to give false.
    bool exists(const QUuid& id) const { return folder(id).id == id; }
    // The bundle is named after the folder, so renaming a folder changes the path to expect.
    QString dockAppPath(const QString& name) const
    {
        return dockAppsDirectory() + u'/' + name + QStringLiteral(".app");
    }

    // Null until showEditor() runs, so child() and the helpers built on it may be used only after
    // that call. A test that shows several folders reuses this one slot.
    std::unique_ptr<CompanionFolderDetail> m_editor;
};

// Samples the centre of the square at the icon's left end, which works for icons wider than they
// are high: an image of 12 by 8 pixels is read at (4, 4). The size comes from the rendered image,
// not from iconSize(), so a scaled display does not shift the point.
QColor dotColor(const QPushButton& button)
{
    const QImage image = button.icon().pixmap(button.iconSize()).toImage();
    return image.pixelColor(image.height() / 2, image.height() / 2);
}

TEST_F(CompanionFolderDetailTest, ReturnCommitsTheTrimmedNameAndEmptyOrUnchangedNamesRenameNothing)
{
    struct Case
    {
        QString typed;
        QString expectedName;
        bool renames;
    };
    // Only the first name differs from the stored one after trimming. Three blanks trim to nothing
    // and " Games " trims to the name already stored, so neither may reach the store as a rename.
    const Case cases[] = {
        {QStringLiteral("  Trimmed \t"), QStringLiteral("Trimmed"), true},
        {QStringLiteral("   "), QStringLiteral("Games"), false},
        {QStringLiteral("Games"), QStringLiteral("Games"), false},
        {QStringLiteral(" Games "), QStringLiteral("Games"), false},
    };
    makeStore(Host::Missing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const DockFolder folder = namedFolder(QStringLiteral("Games"));
        CompanionFolderDetail& editor = showEditor(folder.id);
        // The spies are made after the folder was added and the editor shown, so their counts
        // cover only the typing and the Return key.
        QSignalSpy renamed(m_store.get(), &CompanionStore::foldersChanged);
        QSignalSpy title(&editor, &CompanionFolderDetail::titleChanged);
        type(c.typed);
        // Typing alone must not touch the store; the commit belongs to Return.
        EXPECT_EQ(renamed.count(), 0);

        QTest::keyClick(nameField(), Qt::Key_Return);

        EXPECT_EQ(folderName(folder.id), c.expectedName);
        // The field is rewritten in the rejected cases too: the blanks give way to "Games", and "
        // Games " loses its outer spaces although nothing was renamed.
        EXPECT_EQ(nameField()->text(), c.expectedName);
        EXPECT_EQ(editor.title(), c.expectedName);
        EXPECT_EQ(renamed.count(), c.renames ? 1 : 0);
        EXPECT_EQ(title.count(), c.renames ? 1 : 0);
    }
}

TEST_F(CompanionFolderDetailTest, LeavingTheFieldOrTheFolderKeepsTheNameUncommitted)
{
    makeStore(Host::Missing);
    const DockFolder folder = namedFolder(QStringLiteral("Games"));
    showEditor(folder.id);
    type(QStringLiteral("Draft"));

    // Focus is taken away in two ways, by Tab and then by clearFocus(), since either could be
    // mistaken for a commit. The assertion between them makes sure that Tab really left the field;
    // otherwise the first half would prove nothing.
    QTest::keyClick(nameField(), Qt::Key_Tab);
    ASSERT_FALSE(nameField()->hasFocus());
    nameField()->setFocus();
    nameField()->clearFocus();
    EXPECT_EQ(folderName(folder.id), QStringLiteral("Games"));
    EXPECT_EQ(nameField()->text(), QStringLiteral("Draft"));

    // Another folder selected: the window replaces the editor.
    m_editor.reset();
    EXPECT_EQ(folderName(folder.id), QStringLiteral("Games"));
}

TEST_F(CompanionFolderDetailTest, FieldFollowsRenamesFromElsewhereUnlessEdited)
{
    makeStore(Host::Missing);
    const DockFolder folder = namedFolder(QStringLiteral("Games"));
    CompanionFolderDetail& editor = showEditor(folder.id);
    QSignalSpy title(&editor, &CompanionFolderDetail::titleChanged);

    m_store->renameFolder(folder.id, QStringLiteral("Play"));
    EXPECT_EQ(nameField()->text(), QStringLiteral("Play"));
    EXPECT_EQ(editor.title(), QStringLiteral("Play"));
    // Fatal on a mismatch, because the next line reads the first recorded signal.
    ASSERT_EQ(title.count(), 1);
    EXPECT_EQ(title.first().first().toString(), QStringLiteral("Play"));

    // From here the field holds an unsaved edit. A rename from elsewhere must leave that draft
    // alone, while the title, which is not being edited, still follows the store.
    type(QStringLiteral("Draft"));
    m_store->renameFolder(folder.id, QStringLiteral("Fun"));
    EXPECT_EQ(nameField()->text(), QStringLiteral("Draft"));
    EXPECT_EQ(editor.title(), QStringLiteral("Fun"));
}

TEST_F(CompanionFolderDetailTest, ButtonLabelDotAndRevealFollowTheInstalledState)
{
    makeStore(Host::Missing);
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        const DockFolder folder = m_store->addFolder();
        // The bundle carries the folder's id and is written after the store has started, so the
        // second pass also covers an app that appears while the store is running.
        if (installed)
            writeBareBundle(folder.name + QStringLiteral(".app"), folder.id);
        const CompanionFolderDetail& editor = showEditor(folder.id);
        const ColorScheme scheme = ColorSchemes::of(&editor);

        // The store sees the new bundle through the Dock apps folder's events.
        EXPECT_TRUE(waitUntil([&] { return editor.isInstalled() == installed; }));
        EXPECT_EQ(dockButton()->text(), installed ? QStringLiteral("Update Dock") : QStringLiteral("Show in Dock"));
        EXPECT_EQ(dockButton()->accessibleName(), dockButton()->text());
        // The two states differ in opacity as well as hue: the dot of an app that is not installed
        // is drawn at half opacity. That is why alpha is compared too.
        const QColor expectedDot = installed ? SemanticColors::green(scheme)
                                             : SemanticColors::withOpacity(SemanticColors::secondaryLabel(scheme), 0.5);
        // A tolerance of 0.02 is about five steps of 255, enough to absorb the rounding of a
        // half-transparent colour stored in eight-bit pixels.
        const QColor dot = dotColor(*dockButton());
        EXPECT_NEAR(dot.redF(), expectedDot.redF(), 0.02);
        EXPECT_NEAR(dot.greenF(), expectedDot.greenF(), 0.02);
        EXPECT_NEAR(dot.alphaF(), expectedDot.alphaF(), 0.02);

        QAction* reveal = action("revealInFinder");
        ASSERT_NE(reveal, nullptr);
        // This system's file manager, by the name its desktop gives it.
        EXPECT_EQ(reveal->text(), QStringLiteral("Show in Files"));
        EXPECT_EQ(reveal->isEnabled(), installed);
        // The workspace is shared by both passes, so earlier entries are dropped first. A disabled
        // QAction ignores trigger(), which is why the first pass expects an empty list.
        m_workspace->revealed.clear();
        reveal->trigger();
        EXPECT_EQ(m_workspace->revealed, installed ? QStringList{dockAppPath(folder.name)} : QStringList());
    }
}

TEST_F(CompanionFolderDetailTest, WithoutADockTheNoteUnderTheDockButtonSaysSoAfterShowInDock)
{
    // Set before makeStore(), so that the store starts out with no supported dock to pin to.
    m_docks = DockKind::NoSupportedDock;
    makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Menu Only"));
    const CompanionFolderDetail& editor = showEditor(folder.id);
    EXPECT_FALSE(isShown("dockPinningNote"));

    dockButton()->click();
    // The note appears after the click has set off the installation, so it is waited for, with a
    // generous limit of 30 seconds.
    ASSERT_TRUE(waitUntil([&] { return isShown("dockPinningNote"); }, 30000));
    ASSERT_TRUE(waitForRunning(folder.id));
    const auto* note = child<QLabel>("dockPinningNote");
    const QString expected = QStringLiteral("Not pinned: no dock found. It is in the applications menu.");
    EXPECT_EQ(note->text(), expected);
    EXPECT_EQ(editor.dockPinningNote(), expected);
    EXPECT_EQ(note->accessibleName(), expected);
    // Secondary text, right under the button.
    EXPECT_EQ(note->palette().color(QPalette::WindowText),
              SemanticColors::readableSecondaryLabel(ColorSchemes::of(note)));
    // bottom() is the button's last row of pixels. With that row at 99, the note may start
    // anywhere from 99 to 138. geometry() is relative to the parent, so the comparison holds while
    // both widgets share one.
    EXPECT_GT(note->geometry().top(), dockButton()->geometry().bottom() - 1);
    EXPECT_LT(note->geometry().top(), dockButton()->geometry().bottom() + 40);

    // Read-only, the folder shows no Dock button and so no note either.
    lock({folder.id});
    EXPECT_TRUE(waitUntil([&] { return !isShown("dockPinningNote"); }));
    // The store kept the note while the folder was locked, so unlocking brings it back without
    // another click.
    lock({});
    EXPECT_TRUE(waitUntil([&] { return isShown("dockPinningNote"); }));
    m_store->deleteFolder(m_store->folders().first());
    // The note is stored under the folder's id and has to go with the folder.
    EXPECT_EQ(m_store->dockPinningNote(folder.id), QString());
}

TEST_F(CompanionFolderDetailTest, CardTakesDroppedFilesOnlyAndOnlyWhileUnlocked)
{
    struct Case
    {
        const char* name;
        bool locked;
        bool offersFiles;
        bool accepted;
    };
    const Case cases[] = {
        {"files", false, true, true},
        {"plain text", false, false, false},
        {"files on a locked folder", true, true, false},
    };
    makeStore(Host::Missing);
    // One plain file and one directory, because the card takes both.
    const QStringList paths{homePath() + QStringLiteral("/Report.txt"), homePath() + QStringLiteral("/Photos")};
    ASSERT_TRUE(writeFile(paths[0], "report"));
    ASSERT_TRUE(QDir().mkpath(paths[1]));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DockFolder added = m_store->addFolder();
        // The call replaces the whole set of locked ids, so passing an empty set undoes the lock
        // of an earlier pass. It comes before showEditor(), so the editor opens in the state under
        // test.
        lock(c.locked ? QSet<QUuid>{added.id} : QSet<QUuid>{});
        showEditor(added.id);
        QMimeData data;
        // The text offered instead is the folder's own id in upper case, so text that looks like
        // an identifier must be refused as well.
        if (c.offersFiles)
            data.setUrls({fileURLForPath(paths[0]), fileURLForPath(paths[1])});
        else
            data.setText(added.id.toString(QUuid::WithoutBraces).toUpper());

        const auto [entered, dropped] = dragOntoCard(data);

        EXPECT_EQ(entered, c.accepted);
        EXPECT_EQ(dropped, c.accepted);
        QList<QUrl> urls;
        for (const DockFolderItem& item : folder(added.id).items)
            urls.append(item.url);
        // Compared as sets because the dropped files are loaded on the thread pool, and this test
        // makes no demand on the order in which they arrive.
        const QSet<QUrl> expected =
            c.accepted ? QSet<QUrl>{fileURLForPath(paths[0]), fileURLForPath(paths[1])} : QSet<QUrl>{};
        EXPECT_EQ(QSet<QUrl>(urls.begin(), urls.end()), expected);
        EXPECT_EQ(child<CapsuleLabel>("itemCount")->text(), QString::number(urls.size()));
    }
}

TEST_F(CompanionFolderDetailTest, AddAppsOffersTheAppsNotYetInTheFolderAndAddsThePicked)
{
    makeStore(Host::Missing);
    // In the home's Applications folder, where the store's scan looks.
    const QString apps = homePath() + QStringLiteral("/Applications");
    // A directory ending in .app with a Contents directory inside is enough for the scan to list
    // it as an app.
    for (const char* name : {"Mail.app", "Notes.app"})
        ASSERT_TRUE(QDir().mkpath(apps + u'/' + QString::fromLatin1(name) + QStringLiteral("/Contents")));
    const QUrl mail = fileURLForPath(apps + QStringLiteral("/Mail.app"));
    const QUrl notes = fileURLForPath(apps + QStringLiteral("/Notes.app"));
    const DockFolder added = m_store->addFolder();
    m_store->addItems({mail}, added.id);
    CompanionFolderDetail& editor = showEditor(added.id);

    QTest::mouseClick(child<QPushButton>("addAppsButton"), Qt::LeftButton);
    // The guarded pointer turns null when the sheet is destroyed, which the wait further down uses
    // as the sign that it has closed.
    const QPointer<AppPickerSheet> sheet = editor.appPicker();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isModal());
    // The app list is filled in later, and the grid has no entry to click until it is there.
    ASSERT_TRUE(waitUntil([&] { return sheet->content() == AppPickerSheet::Content::Apps; }));
    const QModelIndex shownNotes = sheet->model()->indexOf(notes);
    ASSERT_TRUE(shownNotes.isValid());
    // Mail is already in the folder; the model keeps track of that and marks it as added.
    EXPECT_TRUE(sheet->model()->isAlreadyAdded(mail));
    // Item views take mouse events on their viewport, and visualRect() is given in the viewport's
    // coordinates, so the click has to go there and not to the grid itself.
    QTest::mouseClick(sheet->grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      sheet->grid()->visualRect(shownNotes).center());
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);

    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    QList<QUrl> urls;
    for (const DockFolderItem& item : folder(added.id).items)
        urls.append(item.url);
    // The order is checked as well: the picked app goes after the item that was already there.
    EXPECT_EQ(urls, (QList<QUrl>{mail, notes}));
}

TEST_F(CompanionFolderDetailTest, IconImagePanelStoresTheChosenImageAsASquarePNG)
{
    makeStore(Host::Missing);
    const QString imagePath = homePath() + QStringLiteral("/Wide.png");
    // Twice as wide as high and larger than the stored size, so the 256 by 256 result below shows
    // both the squaring and the reduction.
    QImage wide(1024, 512, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    ASSERT_TRUE(wide.save(imagePath));
    const DockFolder added = m_store->addFolder();
    // A symbol is set first so that the test can see the chosen image replace it.
    m_store->setIconSymbol(QStringLiteral("star.fill"), added.id);
    CompanionFolderDetail& editor = showEditor(added.id);
    auto* symbols = child<SymbolPicker>("symbolPicker");
    ASSERT_NE(symbols, nullptr);

    // Cancelling comes first, because both passes use the same folder and the first must still
    // find it without an image.
    for (const bool accepts : {false, true}) {
        SCOPED_TRACE(accepts ? "chosen" : "cancelled");
        QTest::mouseClick(symbols->customImageTile(), Qt::LeftButton);
        const QPointer<QFileDialog> panel = editor.iconImagePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->windowTitle(), QStringLiteral("Choose Icon Image"));
        EXPECT_FALSE(panel->isModal());
        EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
        const QString filter = panel->nameFilters().join(u' ');
        for (const char* pattern : {"*.png", "*.jpg", "*.jpeg", "*.tiff", "*.bmp", "*.icns", "*.heic"})
            EXPECT_TRUE(filter.contains(QString::fromLatin1(pattern))) << pattern;
        panel->selectFile(imagePath);
        // As the panel's own buttons do.
        QDialog* dialog = panel.data();
        if (accepts)
            dialog->accept();
        else
            dialog->reject();
        EXPECT_TRUE(waitUntil([&] { return panel.isNull(); }));
        // The image is decoded on the thread pool and stored when it is ready.
        if (accepts) {
            EXPECT_TRUE(waitUntil([&] { return folder(added.id).customIconData.has_value(); }));
        }

        // folder() is asked again after the waits, because a DockFolder taken earlier would not
        // show the change.
        const DockFolder shown = folder(added.id);
        ASSERT_EQ(shown.customIconData.has_value(), accepts);
        if (accepts) {
            const QImage stored = QImage::fromData(*shown.customIconData, "PNG");
            EXPECT_EQ(stored.size(), QSize(256, 256));
            EXPECT_EQ(shown.iconSymbol, std::nullopt);
            EXPECT_TRUE(symbols->hasCustomIcon());
        }
    }
}

TEST_F(CompanionFolderDetailTest, TabReachesEveryControlAndEachHasAName)
{
    makeStore(Host::Missing);
    const QString file = homePath() + QStringLiteral("/Notes.txt");
    ASSERT_TRUE(writeFile(file, "notes"));
    const DockFolder added = m_store->addFolder();
    m_store->addItems({fileURLForPath(file)}, added.id);
    showEditor(added.id);
    nameField()->setFocus();

    QList<QWidget*> reached;
    // Follows the Tab chain from the name field until focus comes back to where it started. The
    // empty check lets the first step run, as focus is then still on the starting widget, and the
    // limit of 200 ends a chain that never closes.
    for (int i = 0; i < 200 && (reached.isEmpty() || QApplication::focusWidget() != reached.front()); ++i) {
        QWidget* focused = QApplication::focusWidget();
        // Tab must never leave the window without a focused widget; the loop could not send the
        // next key.
        ASSERT_NE(focused, nullptr);
        reached.append(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    for (const char* name : {"folderNameField", "dockButton", "addAppsButton", "folderActionsButton"})
        EXPECT_TRUE(reached.contains(child<QWidget>(name))) << name;
    // The pickers are made of smaller controls, so focus on the section itself or on anything
    // inside it counts as reaching it.
    for (const char* picker : {"accentColorPicker", "symbolPicker", "gridPicker", "itemsGrid"}) {
        QWidget* section = child<QWidget>(picker);
        EXPECT_TRUE(std::ranges::any_of(reached, [&](QWidget* w) { return w == section || section->isAncestorOf(w); }))
            << picker;
    }
    for (QWidget* widget : reached) {
        // A widget without an explicit accessible name may fall back on its visible text. One
        // without a text property yields an empty string here and fails the check.
        const QString name =
            widget->accessibleName().isEmpty() ? widget->property("text").toString() : widget->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
}

TEST_F(CompanionFolderDetailTest, PreviewUsesTheEffectiveColumnCount)
{
    struct Case
    {
        qsizetype items;
        std::optional<std::int64_t> stored;
        int shown;
    };
    // With nothing stored, four items fit two columns and five need three. A stored 4 is used as
    // it is, while a stored 5 is not accepted, and four items then get two columns, as if nothing
    // were stored.
    const Case cases[] = {{4, std::nullopt, 2}, {5, std::nullopt, 3}, {4, 4, 4}, {4, 5, 2}};
    makeStore(Host::Missing);
    QList<QUrl> urls;
    for (int i = 0; i < 5; ++i) {
        const QString path = homePath() + QStringLiteral("/File %1.txt").arg(i);
        ASSERT_TRUE(writeFile(path, "x"));
        urls.append(fileURLForPath(path));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        const DockFolder added = m_store->addFolder();
        m_store->addItems(urls.mid(0, c.items), added.id);
        m_store->setGridColumns(c.stored, added.id);
        showEditor(added.id);
        EXPECT_EQ(child<DockIconPreview>("folderPreview")->appearance().columns, c.shown);
        EXPECT_EQ(child<DockIconPreview>("folderPreview")->iconSize(), 180);
    }
}

TEST_F(CompanionFolderDetailTest, PickersChangeTheFolderThroughTheStore)
{
    makeStore(Host::Missing);
    const DockFolder added = m_store->addFolder();
    showEditor(added.id);

    // The click changes the store, and the preview has to pick up the new colour from there with
    // no further call from the test.
    PickerTile* swatch = child<AccentColorPicker>("accentColorPicker")->paletteSwatches().at(1);
    QTest::mouseClick(swatch, Qt::LeftButton);
    ASSERT_TRUE(folder(added.id).accentColorHex.has_value());
    EXPECT_EQ(child<DockIconPreview>("folderPreview")->appearance().accentColorHex, folder(added.id).accentColorHex);

    QTest::mouseClick(child<SymbolPicker>("symbolPicker")->symbolTiles().at(2), Qt::LeftButton);
    EXPECT_EQ(folder(added.id).iconSymbol, SymbolPicker::builtInSymbols().at(2));

    // The option at index 3 stands for four columns, so the index and the stored number differ by
    // one.
    QTest::mouseClick(child<CompanionGridPicker>("gridPicker")->options().at(3), Qt::LeftButton);
    EXPECT_EQ(folder(added.id).gridColumns, std::optional<std::int64_t>(4));
    EXPECT_EQ(child<CompanionGridPicker>("gridPicker")->columns(), std::optional<std::int64_t>(4));
}

// Regression: the editor refreshed everything on every announcement of the store, about any folder.
TEST_F(CompanionFolderDetailTest, TakesInOnlyWhatChangesItsFolderItsLockOrItsDockApp)
{
    // How long a change takes to settle. None is checked at once, DockApps waits for the store to
    // notice the directory, and ReadBack gives the store a chance to load its own save again.
    enum class Wait { None, DockApps, ReadBack };
    struct Case
    {
        const char* name;
        std::function<void()> announce;
        Wait wait;
        bool concernsTheEditor;
    };
    // The store watches the Dock apps directory from its start when there is one.
    ASSERT_TRUE(QDir().mkpath(dockAppsDirectory()));
    makeStore(Host::Missing);
    const DockFolder shown = namedFolder(QStringLiteral("Games"));
    const DockFolder other = m_store->addFolder();
    CompanionFolderDetail& editor = showEditor(shown.id);
    // Counts the announcements made while the store is reloading; the bool adds 0 or 1. The editor
    // is the connection's context object, so the connection ends with the editor.
    int loads = 0;
    QObject::connect(m_store.get(), &CompanionStore::foldersChanged, &editor, [&] { loads += m_store->isReloading(); });
    // The store may read its own saves back a moment later; let that pass first.
    waitUntil([&] { return loads > 0; }, 1000);

    // The cases build on one another and must stay in this order. The bundle is called Play
    // because the case before it renames the folder, and the final lock replaces the one set for
    // the other folder. The checks after the loop rely on the state left at the end.
    const Case cases[] = {
        {"another folder renamed", [&] { m_store->renameFolder(other.id, QStringLiteral("Elsewhere")); },
         Wait::ReadBack, false},
        {"another folder locked", [&] { m_store->setLockedFolderIDs({other.id}); }, Wait::None, false},
        {"another folder's Dock app appears", [&] { writeBareBundle(QStringLiteral("Elsewhere.app"), other.id); },
         Wait::DockApps, false},
        {"the library read again as it was", [&] { m_store->loadLibrary(); }, Wait::None, false},
        {"its folder renamed", [&] { m_store->renameFolder(shown.id, QStringLiteral("Play")); }, Wait::ReadBack, true},
        {"its Dock app appears", [&] { writeBareBundle(QStringLiteral("Play.app"), shown.id); }, Wait::DockApps, true},
        {"its folder locked", [&] { m_store->setLockedFolderIDs({shown.id}); }, Wait::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy refreshed(&editor, &CompanionFolderDetail::refreshed);
        QSignalSpy dockApps(m_store.get(), &CompanionStore::dockAppsChanged);
        // Noted before the change is announced, so that a reload happening during the call is
        // counted too.
        const int loadsBefore = loads;
        c.announce();
        if (c.wait == Wait::DockApps) {
            EXPECT_TRUE(waitUntil([&] { return dockApps.count() > 0; }));
        } else if (c.wait == Wait::ReadBack) {
            // The result is ignored on purpose: a reload may or may not come. If one does, it must
            // not cause another refresh.
            waitUntil([&] { return loads > loadsBefore; }, 1000);
        }
        // Exactly one refresh for a relevant change, so refreshing twice fails just as refreshing
        // for another folder does.
        EXPECT_EQ(refreshed.count(), c.concernsTheEditor ? 1 : 0);
    }
    EXPECT_EQ(nameField()->text(), QStringLiteral("Play"));
    EXPECT_TRUE(editor.isLocked());
}

// The parameter says whether the folder's Dock app is installed and running before the button is
// clicked.
class DockButtonTest : public CompanionFolderDetailTest, public ::testing::WithParamInterface<bool>
{};

// Both buttons commit the edited name first; "Update Dock" then races the rebuild that the rename starts.
TEST_P(DockButtonTest, CommitsTheNameAndEndsWithOneDockAppUnderIt)
{
    const bool installedBefore = GetParam();
    makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Old"));
    if (installedBefore) {
        install(folder);
        ASSERT_TRUE(waitForRunning(folder.id));
    }
    showEditor(folder.id);
    ASSERT_EQ(dockButton()->text(), installedBefore ? QStringLiteral("Update Dock") : QStringLiteral("Show in Dock"));
    type(QStringLiteral("New Name"));

    // Taken after the initial installation, so that its launch does not pass for the one the click
    // must cause.
    const qsizetype launchesBefore = launches(folder.id).size();
    QTest::mouseClick(dockButton(), Qt::LeftButton);
    // Checked without waiting: the name is committed within the click, before any of the slower
    // Dock work has finished.
    EXPECT_EQ(folderName(folder.id), QStringLiteral("New Name"));

    const QString bundle = dockAppPath(QStringLiteral("New Name"));
    // Finds the executable behind each running process of this folder by following its /proc link.
    // This shows which bundle a process was started from, which its identifier alone does not, as
    // that depends only on the folder's id.
    const auto runsFrom = [&] {
        QStringList executables;
        const auto running =
            m_store->environment().workspace->runningApplications(DockAppEngine::dockAppBundleIdentifier(folder.id));
        for (const auto& app : running)
            executables.append(QFileInfo(QStringLiteral("/proc/%1/exe").arg(app->processIdentifier())).symLinkTarget());
        return executables;
    };
    // The three conditions must hold at the same moment. During the switch an old process may
    // still be running under the old name, or the new bundle may exist before anything was
    // launched from it.
    EXPECT_TRUE(waitUntil(
        [&] {
            return launches(folder.id).size() > launchesBefore &&
                   m_store->dockAppURLs(folder.id) == QStringList{bundle} && runsFrom().size() == 1;
        },
        60000));
    ASSERT_EQ(runsFrom().size(), 1);
    // The slash keeps a bundle whose name merely begins the same way from matching.
    EXPECT_TRUE(runsFrom().front().startsWith(bundle + u'/')) << runsFrom().front().toStdString();
    EXPECT_EQ(m_store->dockAppURLs(folder.id), QStringList{bundle});
    EXPECT_EQ(m_store->errorMessage(), QString());
    EXPECT_TRUE(waitUntil([&] { return dockButton()->text() == QStringLiteral("Update Dock"); }));
}

INSTANTIATE_TEST_SUITE_P(BothLabels, DockButtonTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "UpdateDock" : "ShowInDock"; });

TEST_F(CompanionFolderDetailTest, LockedFolderIsShownReadOnlyAndNothingEditsIt)
{
    makeStore(Host::Missing);
    const DockFolder folder = namedFolder(QStringLiteral("Orvane"));
    writeBareBundle(QStringLiteral("Orvane.app"), folder.id);
    lock({folder.id});
    CompanionFolderDetail& editor = showEditor(folder.id);

    EXPECT_TRUE(editor.isLocked());
    for (const char* hidden : {"folderNameField", "dockButton", "appearanceSection", "addAppsButton"})
        EXPECT_FALSE(isShown(hidden)) << hidden;
    ASSERT_TRUE(isShown("lockedFolderName"));
    EXPECT_EQ(child<QLabel>("lockedFolderName")->text(), QStringLiteral("Orvane"));
    ASSERT_TRUE(isShown("lockedPill"));
    EXPECT_EQ(child<CapsuleLabel>("lockedPill")->text(), QStringLiteral("App Store Folder"));
    EXPECT_TRUE(isShown("contentsCard"));
    EXPECT_TRUE(isShown("itemCount"));
    ASSERT_NE(action("revealInFinder"), nullptr);
    EXPECT_TRUE(action("revealInFinder")->isVisible());
    EXPECT_FALSE(action("revealInFinder")->isEnabled());
    EXPECT_FALSE(action("removeFolder")->isVisible());

    // The hidden controls do nothing either.
    nameField()->setText(QStringLiteral("Renamed"));
    Q_EMIT nameField()->returnPressed();
    dockButton()->click();
    action("removeFolder")->trigger();
    // Runs the events already queued, so that an action put off to the event loop would show up in
    // the checks that follow.
    QTest::qWait(0);
    EXPECT_EQ(folderName(folder.id), QStringLiteral("Orvane"));
    EXPECT_EQ(m_editor->findChild<CompanionAlert*>(), nullptr);
    EXPECT_TRUE(m_workspace->launches.isEmpty());

    // Unlocked (the library changed underneath): the editable form returns.
    m_store->setLockedFolderIDs({});
    // The same editor object switches back to the editable form as soon as the lock is lifted; it
    // does not have to be reopened.
    EXPECT_FALSE(editor.isLocked());
    for (const char* shown : {"folderNameField", "dockButton", "appearanceSection", "addAppsButton"})
        EXPECT_TRUE(isShown(shown)) << shown;
    EXPECT_FALSE(isShown("lockedPill"));
    EXPECT_TRUE(action("removeFolder")->isVisible());
}

TEST_F(CompanionFolderDetailTest, RemoveFolderAsksAndOnlyTheDestructiveButtonRemoves)
{
    makeStore(Host::Missing);
    const DockFolder folder = namedFolder(QStringLiteral("Games"));
    const DockFolder other = m_store->addFolder();
    CompanionFolderDetail& editor = showEditor(folder.id);

    // Opens the confirmation, checks its wording and buttons, and clicks the one with the given
    // text. A failed ASSERT leaves only this lambda, so the test itself goes on after it.
    const auto confirm = [&](const QString& buttonText) {
        action("removeFolder")->trigger();
        CompanionAlert* dialog = editor.removeConfirmation();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Remove Folder"));
        EXPECT_EQ(dialog->title(), QStringLiteral("Remove Folder"));
        EXPECT_EQ(dialog->message(), QStringLiteral("The Dock icon will also be removed."));
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        QStringList buttons;
        QPushButton* chosen = nullptr;
        for (QPushButton* button : dialog->buttons()) {
            buttons.append(button->text());
            if (button->text() == buttonText)
                chosen = button;
        }
        // The order is part of the check: the destructive button comes first, then Cancel.
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("Remove Folder"), QStringLiteral("Cancel")}));
        ASSERT_NE(chosen, nullptr);
        QTest::mouseClick(chosen, Qt::LeftButton);
        // Waits until the alert is gone from the editor, so that the next call cannot find the old
        // one.
        EXPECT_TRUE(waitUntil([&] { return m_editor->findChild<CompanionAlert*>() == nullptr; }));
    };

    // Cancel is tried first, because the second call needs the folder to be still there.
    confirm(QStringLiteral("Cancel"));
    QTest::qWait(0);
    EXPECT_TRUE(exists(folder.id));

    confirm(QStringLiteral("Remove Folder"));
    EXPECT_TRUE(waitUntil([&] { return !exists(folder.id); }));
    EXPECT_TRUE(exists(other.id));
    // The editor outlives its folder without acting on anything.
    EXPECT_FALSE(editor.isEnabled());
    // With the folder gone there is no name left to read, so the title keeps the last one it knew.
    EXPECT_EQ(editor.title(), QStringLiteral("Games"));
}

class RemoveConfirmationKeyTest : public CompanionFolderDetailTest, public ::testing::WithParamInterface<Qt::Key>
{};

// Guards against a confirmation that deletes on Return or Escape, which are Cancel's.
TEST_P(RemoveConfirmationKeyTest, LeavesTheFolderInPlace)
{
    makeStore(Host::Missing);
    const DockFolder folder = namedFolder(QStringLiteral("Games"));
    CompanionFolderDetail& editor = showEditor(folder.id);
    const QString libraryPath = QDir(homePath()).filePath(QStringLiteral(".local/share/Orvane/Orvane.json"));
    // The saved library is kept byte for byte for comparison. It must not be empty, or two failed
    // reads would later compare as equal.
    const QByteArray library = readFile(libraryPath);
    ASSERT_FALSE(library.isEmpty());

    action("removeFolder")->trigger();
    CompanionAlert* dialog = editor.removeConfirmation();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_NE(dialog->defaultButton(), nullptr);
    EXPECT_EQ(dialog->buttonRole(dialog->defaultButton()), CompanionAlert::ButtonRole::Cancel);
    // The key goes to the focused widget, as it would from a keyboard, and to the dialog itself
    // when nothing has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, GetParam());
    ASSERT_TRUE(waitUntil([&] { return editor.removeConfirmation() == nullptr; }));
    // Leaves time for a removal or a save that starts late, which an immediate check would miss.
    QTest::qWait(50);

    EXPECT_TRUE(exists(folder.id));
    EXPECT_EQ(readFile(libraryPath), library);
    EXPECT_TRUE(editor.isEnabled());
}

// Qt has separate key codes for Return and for Enter on the keypad, so both are tried.
INSTANTIATE_TEST_SUITE_P(Keys, RemoveConfirmationKeyTest,
                         ::testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape));

// Guards against a delete command drawn as any other entry of the folder's menu.
TEST_F(CompanionFolderDetailTest, RemoveFolderIsTheMenusDestructiveEntry)
{
    makeStore(Host::Missing);
    const DockFolder folder = namedFolder(QStringLiteral("Games"));
    showEditor(folder.id);
    EXPECT_TRUE(CompanionStyle::isDestructive(action("removeFolder")));
    EXPECT_FALSE(CompanionStyle::isDestructive(action("revealInFinder")));
    // Its symbol takes the destructive colour too.
    const QImage icon = action("removeFolder")->icon().pixmap(QSize(32, 32)).toImage();
    // Looks for the most opaque pixel, because the soft edges of the symbol carry rounded colours.
    // The search starts at alpha 0, so an entirely blank icon leaves transparent black, which does
    // not match the red.
    QColor strongest(Qt::transparent);
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (icon.pixelColor(x, y).alpha() > strongest.alpha())
                strongest = icon.pixelColor(x, y);
    const QColor red = CompanionStyle::destructiveColor(ColorSchemes::of(m_editor.get()));
    // rgb() leaves the alpha out, so the colours can match even if no pixel of the symbol is fully
    // opaque.
    EXPECT_EQ(strongest.rgb(), red.rgb());
}

} // namespace
