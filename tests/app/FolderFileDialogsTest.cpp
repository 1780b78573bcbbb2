// The File menu's export and import, through the real file dialog (Qt's own, offscreen) and the real store.
#include "app/FolderFileDialogs.h"

#include "app/OrvaneCompanionApp.h"
#include "model/LibraryCodec.h"
#include "store/CompanionStore.h"
#include "support/TempHome.h"
#include "support/TestEnvironment.h"
#include "ui/kit/CompanionAlert.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FolderFileDialogsTest : public ::testing::Test
{
protected:
    // Chooses the file in the open dialog as a user would, and confirms.
    void choose(const QString& path)
    {
        QFileDialog* dialog = app.folderFileDialogs().dialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        // Through the dialog base, which the file dialog answers as its own Open or Save button does.
        static_cast<QDialog*>(dialog)->accept();
        EXPECT_TRUE(waitUntil([&] { return app.folderFileDialogs().dialog() == nullptr; }));
    }

    TempHome home;
    OrvaneCompanionApp app{testEnvironment()};
};

} // namespace

TEST_F(FolderFileDialogsTest, FileMenuOffersExportAndImportWithoutShortcuts)
{
    QMenu* file = nullptr;
    for (QMenu* menu : app.window().menuBar()->findChildren<QMenu*>()) {
        if (menu->title() == QStringLiteral("&File"))
            file = menu;
    }
    ASSERT_NE(file, nullptr);
    QStringList texts;
    for (const QAction* action : file->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"New Dock Folder", "-", "Export Folders…", "Import Folders…", "-",
                                  "Quit Orvane Companion"}));
    EXPECT_TRUE(app.exportFoldersAction()->shortcut().isEmpty());
    EXPECT_TRUE(app.importFoldersAction()->shortcut().isEmpty());
}

TEST_F(FolderFileDialogsTest, ExportAndImportGoThroughTheDialogs)
{
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    CompanionStore& store = app.store();
    store.renameFolder(store.folders().first().id, QStringLiteral("Work"));
    const QList<DockFolder> exported = store.folders();

    app.exportFoldersAction()->trigger();
    QFileDialog* dialog = app.folderFileDialogs().dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export Folders"));
    // A second request brings the open dialog forward.
    app.importFoldersAction()->trigger();
    EXPECT_EQ(app.folderFileDialogs().dialog(), dialog);
    // The suffix comes by itself.
    const QString chosen = home.filePath(QStringLiteral("Backup"));
    choose(chosen);
    const auto written = decodeLibrary(readFile(chosen + QStringLiteral(".json")));
    ASSERT_TRUE(written) << qPrintable(store.errorMessage());
    EXPECT_EQ(written->folders, exported);

    app.importFoldersAction()->trigger();
    EXPECT_EQ(app.folderFileDialogs().dialog()->fileMode(), QFileDialog::ExistingFile);
    choose(chosen + QStringLiteral(".json"));
    ASSERT_EQ(store.folders().size(), 2);
    EXPECT_EQ(store.folders().last().name, QStringLiteral("Work"));
    EXPECT_NE(store.folders().last().id, exported.first().id);
    EXPECT_EQ(app.view().errorAlert(), nullptr);

    // A file that is no library is refused, and the window says why.
    const QString broken = home.filePath(QStringLiteral("broken.json"));
    ASSERT_TRUE(writeFile(broken, "not json"));
    app.importFoldersAction()->trigger();
    choose(broken);
    EXPECT_EQ(store.folders().size(), 2);
    ASSERT_TRUE(waitUntil([&] { return app.view().errorAlert() != nullptr; }));
    EXPECT_TRUE(app.view().errorAlert()->message().contains(broken));
}
