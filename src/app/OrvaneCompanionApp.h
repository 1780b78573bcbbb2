#pragma once

#include "app/ActivationRequest.h"
#include "platform/CompanionEnvironment.h"
#include "ui/window/CompanionView.h"

#include <QAction>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <memory>

class CompanionStore;
class FolderFileDialogs;
class QMainWindow;
class UserDefaults;

// The application: one store for the whole process, and the one main window around the companion view
// with the program's menu commands.
class OrvaneCompanionApp : public QObject
{
    Q_OBJECT

public:
    // The content's smallest size; the menu bar, which macOS keeps out of the window, comes on top.
    static constexpr int minimumWidth = 1060;
    static constexpr int minimumHeight = 800;
    // Where the window's place and size are kept between runs.
    static constexpr char geometryKey[] = "OVC_windowGeometry";
    static constexpr char maximizedKey[] = "OVC_windowMaximized";

    // The store of this system's real services.
    explicit OrvaneCompanionApp(QObject* parent = nullptr);
    explicit OrvaneCompanionApp(CompanionEnvironment environment, QObject* parent = nullptr);
    ~OrvaneCompanionApp() override;

    CompanionStore& store() const { return *m_store; }
    QMainWindow& window() const { return *m_window; }
    CompanionView& view() const { return *m_view; }
    QAction* newFolderAction() const { return m_newFolder; }
    QAction* exportFoldersAction() const { return m_exportFolders; }
    QAction* importFoldersAction() const { return m_importFolders; }
    FolderFileDialogs& folderFileDialogs() const { return *m_folderFileDialogs; }
    QAction* aboutAction() const { return m_about; }
    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }
    // The About box while it is open.
    QMessageBox* aboutBox() const { return m_aboutBox; }

    // Shows the window where it was last left, or at its preferred size in the middle of the screen; a
    // place on no screen any more is not taken up again.
    void show();
    // Keeps the window's place and size for the next run (also when the application ends).
    void saveGeometry() const;
    // A later start of the program asks for the window.
    void bringToFront(const ActivationRequest& request);
    void showAbout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    bool restoreGeometry();

    std::shared_ptr<UserDefaults> m_userDefaults;
    std::unique_ptr<CompanionStore> m_store;
    std::unique_ptr<QMainWindow> m_window;
    QPointer<CompanionView> m_view;
    QPointer<QAction> m_newFolder;
    QPointer<QAction> m_exportFolders;
    QPointer<QAction> m_importFolders;
    std::unique_ptr<FolderFileDialogs> m_folderFileDialogs;
    QPointer<QAction> m_about;
    QPointer<QAction> m_undo;
    QPointer<QAction> m_redo;
    QPointer<QMessageBox> m_aboutBox;
};
