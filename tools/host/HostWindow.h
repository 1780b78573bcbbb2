#pragma once

#include "HostBundle.h"
#include "HostStatus.h"

#include <QWidget>

#include <memory>

class LibraryWatcher;
class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class Workspace;
struct DockFolderLibrary;

// The host's one window. A copy made for a Dock folder shows that folder's items as a grid of
// icons that open on click; the plain host lists the library's folders. Both follow the library file.
class HostWindow : public QWidget
{
    Q_OBJECT

public:
    // workspace: shows an item in the file manager; this system's own when none is given.
    HostWindow(HostBundle bundle, const QString& libraryFile, QString statusFile,
               std::shared_ptr<Workspace> workspace = nullptr, QWidget* parent = nullptr);
    ~HostWindow() override;

    void reload();
    // Shows, raises and activates the window, and counts the request in the status.
    void bringToFront();
    // Shows the window in the middle of its screen, raised and activated unless told not to.
    void showCentred(bool activates);
    // The items' context menu entry that shows the current item in the file manager.
    QAction* showInFilesAction() const { return m_showInFiles; }

private:
    void showFolder(const DockFolderLibrary& library);
    void showLibrary(const DockFolderLibrary& library);
    void openItem(QListWidgetItem* item);
    void showCurrentInFiles();
    void writeStatus();

    HostBundle m_bundle;
    std::shared_ptr<Workspace> m_workspace;
    QString m_statusFile;
    HostStatus m_status;
    LibraryWatcher* m_watcher = nullptr;
    QLabel* m_message = nullptr;
    QListWidget* m_grid = nullptr;
    QAction* m_showInFiles = nullptr;
};
