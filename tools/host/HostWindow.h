#pragma once

#include "HostBundle.h"
#include "HostStatus.h"

#include <QWidget>

class LibraryWatcher;
class QLabel;
class QListWidget;
class QListWidgetItem;
struct DockFolderLibrary;

// The host's one window. A copy made for a Dock folder shows that folder's items as a grid of
// icons that open on click; the plain host lists the library's folders. Both follow the library file.
class HostWindow : public QWidget
{
    Q_OBJECT

public:
    HostWindow(HostBundle bundle, const QString& libraryFile, QString statusFile, QWidget* parent = nullptr);

    void reload();
    // Shows, raises and activates the window, and counts the request in the status.
    void bringToFront();
    // Shows the window in the middle of its screen, raised and activated unless told not to.
    void showCentred(bool activates);

private:
    void showFolder(const DockFolderLibrary& library);
    void showLibrary(const DockFolderLibrary& library);
    void openItem(QListWidgetItem* item);
    void writeStatus();

    HostBundle m_bundle;
    QString m_statusFile;
    HostStatus m_status;
    LibraryWatcher* m_watcher = nullptr;
    QLabel* m_message = nullptr;
    QListWidget* m_grid = nullptr;
};
