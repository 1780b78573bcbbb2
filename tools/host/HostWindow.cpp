#include "HostWindow.h"

#include "base/SafeFileRead.h"
#include "LibraryWatcher.h"
#include "model/LibraryCodec.h"
#include "platform/DesktopApplicationCatalog.h"
#include "platform/DesktopEntryLaunch.h"
#include "platform/LinuxFileIcons.h"
#include "platform/LinuxWorkspace.h"
#include "ui/appearance/DockIconPainter.h"
#include "ui/appearance/FileIconCache.h"
#include "ui/appearance/IconTheme.h"
#include "ui/kit/FileManagerWording.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int urlRole = Qt::UserRole + 1;

struct ItemIcon
{
    QIcon icon;
    // What the status reports for it.
    QString source;
};

bool isDesktopEntry(const QUrl& url)
{
    return url.isLocalFile() && url.path().endsWith(QLatin1String(".desktop"));
}

QIcon genericIcon(DockFolderItem::Kind kind)
{
    const QFileIconProvider provider;
    switch (kind) {
    case DockFolderItem::Kind::Application:
        return QIcon::fromTheme(QStringLiteral("application-x-executable"), provider.icon(QFileIconProvider::File));
    case DockFolderItem::Kind::Folder:
        return provider.icon(QFileIconProvider::Folder);
    case DockFolderItem::Kind::File:
        break;
    }
    return provider.icon(QFileIconProvider::File);
}

// A desktop entry shows the icon its application names; one that has gone stays, with a generic icon.
ItemIcon desktopEntryIcon(const DockFolderItem& item)
{
    const auto application = DesktopApplicationCatalog({}).application(item.url);
    if (!application)
        return {genericIcon(item.kind), QStringLiteral("missing")};
    if (!application->iconName.isEmpty()) {
        const QIcon themed = QIcon::fromTheme(application->iconName);
        if (!themed.isNull())
            return {themed, QStringLiteral("theme:") + application->iconName};
    }
    if (!application->iconPath.isEmpty() && QFileInfo::exists(application->iconPath))
        return {QIcon(application->iconPath), QStringLiteral("image:") + application->iconPath};
    return {genericIcon(item.kind), QStringLiteral("file")};
}

ItemIcon iconFor(const DockFolderItem& item)
{
    if (isDesktopEntry(item.url))
        return desktopEntryIcon(item);
    if (item.url.isLocalFile()) {
        const QFileInfo info(item.url.toLocalFile());
        if (info.exists())
            return {QFileIconProvider().icon(info), QStringLiteral("file")};
    }
    return {genericIcon(item.kind), QStringLiteral("file")};
}

} // namespace

HostWindow::HostWindow(HostBundle bundle, const QString& libraryFile, QString statusFile,
                       std::shared_ptr<Workspace> workspace, QWidget* parent)
    : QWidget(parent)
    , m_bundle(std::move(bundle))
    , m_workspace(workspace ? std::move(workspace) : std::make_shared<LinuxWorkspace>())
    , m_statusFile(std::move(statusFile))
    , m_watcher(new LibraryWatcher(libraryFile, this))
    , m_message(new QLabel(this))
    , m_grid(new QListWidget(this))
{
    // Icons named by desktop entries need a theme that reaches the user's own icons; the window icon draws
    // the folder's items with the system's pictures.
    IconTheme::prepare();
    FileIconCache::shared().setFileIcons(std::make_shared<LinuxFileIcons>());
    setWindowTitle(m_bundle.displayName);
    m_status.title = m_bundle.displayName;
    m_status.folderID = m_bundle.dockFolderID;

    m_grid->setViewMode(QListView::IconMode);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setMovement(QListView::Static);
    m_grid->setIconSize(QSize(48, 48));
    m_grid->setGridSize(QSize(96, 84));
    m_grid->setWordWrap(true);
    m_grid->setUniformItemSizes(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_grid);
    resize(420, 320);

    // Clicks only: with styles that activate on a single click, listening to activation as well would
    // open every item twice.
    connect(m_grid, &QListWidget::itemClicked, this, &HostWindow::openItem);
    connect(m_watcher, &LibraryWatcher::changed, this, &HostWindow::reload);

    // Only items that are files or folders here can be shown in the file manager.
    m_showInFiles = new QAction(FileManagerWording::showInFileManager(), m_grid);
    m_showInFiles->setObjectName(QStringLiteral("showInFiles"));
    m_showInFiles->setEnabled(false);
    m_grid->addAction(m_showInFiles);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_showInFiles, &QAction::triggered, this, &HostWindow::showCurrentInFiles);
    connect(m_grid, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        m_showInFiles->setEnabled(current && current->data(urlRole).toUrl().isLocalFile());
    });
    reload();
}

HostWindow::~HostWindow() = default;

void HostWindow::showCurrentInFiles()
{
    const QListWidgetItem* current = m_grid->currentItem();
    if (!current)
        return;
    const QUrl url = current->data(urlRole).toUrl();
    if (url.isLocalFile())
        m_workspace->activateFileViewerSelecting(QDir::cleanPath(url.toLocalFile()));
}

void HostWindow::reload()
{
    // The library is shared with other programs: a FIFO or a link to a device there must not hang the host.
    const SafeFileRead file = readFileSafely(m_watcher->libraryFile(), SafeFile::libraryFileLimit);
    std::optional<DockFolderLibrary> library;
    if (file.isMissing())
        library = DockFolderLibrary{};
    else if (file.succeeded())
        library = decodeLibrary(file.bytes);

    // An unreadable file keeps what is shown; the next write will bring it back.
    m_status.isLibraryReadable = library.has_value();
    if (library) {
        if (m_bundle.dockFolderID)
            showFolder(*library);
        else
            showLibrary(*library);
    }
    writeStatus();
}

void HostWindow::showFolder(const DockFolderLibrary& library)
{
    m_grid->clear();
    m_status.items.clear();
    m_status.icons.clear();
    const auto folder = std::ranges::find(library.folders, *m_bundle.dockFolderID, &DockFolder::id);
    m_message->setVisible(folder == library.folders.end());
    if (folder == library.folders.end()) {
        m_message->setText(QStringLiteral("This Dock folder is no longer in the library."));
        return;
    }
    // The taskbar shows the folder's own icon, as the Dock does.
    setWindowIcon(DockIconPainter::windowIcon(DockIconAppearance::fromFolder(*folder), ColorSchemes::of(this)));
    for (const DockFolderItem& item : folder->items) {
        const ItemIcon icon = iconFor(item);
        auto* cell = new QListWidgetItem(icon.icon, item.name, m_grid);
        cell->setData(urlRole, item.url.toUrl());
        cell->setToolTip(item.url.toDisplayString(QUrl::PreferLocalFile));
        m_status.items.append(item.name);
        m_status.icons.append(icon.source);
    }
}

void HostWindow::showLibrary(const DockFolderLibrary& library)
{
    m_grid->clear();
    m_status.items.clear();
    m_status.icons.clear();
    m_message->setVisible(library.folders.isEmpty());
    m_message->setText(QStringLiteral("No Dock folders yet."));
    const QIcon folderIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
    for (const DockFolder& folder : library.folders) {
        new QListWidgetItem(folderIcon, folder.name, m_grid);
        m_status.items.append(folder.name);
        m_status.icons.append(QStringLiteral("file"));
    }
}

void HostWindow::openItem(QListWidgetItem* item)
{
    const QUrl url = item->data(urlRole).toUrl();
    // A desktop entry is an application to start, not a file to open; one that has gone starts nothing.
    if (isDesktopEntry(url))
        (void)launchDesktopEntry(url.toLocalFile());
    else if (url.isValid())
        QDesktopServices::openUrl(url);
}

void HostWindow::bringToFront()
{
    show();
    raise();
    activateWindow();
    ++m_status.activationRequests;
    writeStatus();
}

void HostWindow::showCentred(bool activates)
{
    // Without a window manager to place it, a new window would stand in the screen's corner.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
    if (!activates) {
        // A launch in the background must not take the focus from whatever the user is doing.
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
    } else {
        show();
        raise();
        activateWindow();
    }
    writeStatus();
}

void HostWindow::writeStatus()
{
    m_status.isShown = isVisible();
    m_status.desktopFileName = QGuiApplication::desktopFileName();
    m_status.windowGeometry = geometry();
    if (!m_statusFile.isEmpty())
        m_status.write(m_statusFile);
}
