#include "HostWindow.h"

#include "base/Localized.h"
#include "base/SafeFileRead.h"
#include "LibraryWatcher.h"
#include "model/LibraryCodec.h"
#include "ui/appearance/DockIconPainter.h"

#include <QDesktopServices>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int urlRole = Qt::UserRole + 1;

QIcon iconFor(const DockFolderItem& item)
{
    const QFileIconProvider provider;
    if (item.url.isLocalFile()) {
        const QFileInfo info(item.url.toLocalFile());
        if (info.exists())
            return provider.icon(info);
    }
    switch (item.kind) {
    case DockFolderItem::Kind::Application:
        return QIcon::fromTheme(QStringLiteral("application-x-executable"), provider.icon(QFileIconProvider::File));
    case DockFolderItem::Kind::Folder:
        return provider.icon(QFileIconProvider::Folder);
    case DockFolderItem::Kind::File:
        break;
    }
    return provider.icon(QFileIconProvider::File);
}

} // namespace

HostWindow::HostWindow(HostBundle bundle, const QString& libraryFile, QString statusFile, QWidget* parent)
    : QWidget(parent)
    , m_bundle(std::move(bundle))
    , m_statusFile(std::move(statusFile))
    , m_watcher(new LibraryWatcher(libraryFile, this))
    , m_message(new QLabel(this))
    , m_grid(new QListWidget(this))
{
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
    reload();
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
    if (!m_statusFile.isEmpty())
        m_status.write(m_statusFile);
}

void HostWindow::showFolder(const DockFolderLibrary& library)
{
    m_grid->clear();
    m_status.items.clear();
    const auto folder = std::ranges::find(library.folders, *m_bundle.dockFolderID, &DockFolder::id);
    m_message->setVisible(folder == library.folders.end());
    if (folder == library.folders.end()) {
        m_message->setText(localized("This Dock folder is no longer in the library."));
        return;
    }
    // The taskbar shows the folder's own icon, as the Dock does.
    setWindowIcon(DockIconPainter::windowIcon(DockIconAppearance::fromFolder(*folder), ColorSchemes::of(this)));
    for (const DockFolderItem& item : folder->items) {
        auto* cell = new QListWidgetItem(iconFor(item), item.name, m_grid);
        cell->setData(urlRole, item.url);
        cell->setToolTip(item.url.toDisplayString(QUrl::PreferLocalFile));
        m_status.items.append(item.name);
    }
}

void HostWindow::showLibrary(const DockFolderLibrary& library)
{
    m_grid->clear();
    m_status.items.clear();
    m_message->setVisible(library.folders.isEmpty());
    m_message->setText(localized("No Dock folders yet."));
    const QIcon folderIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
    for (const DockFolder& folder : library.folders) {
        new QListWidgetItem(folderIcon, folder.name, m_grid);
        m_status.items.append(folder.name);
    }
}

void HostWindow::openItem(QListWidgetItem* item)
{
    const QUrl url = item->data(urlRole).toUrl();
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

void HostWindow::bringToFront()
{
    show();
    raise();
    activateWindow();
    ++m_status.activationRequests;
    if (!m_statusFile.isEmpty())
        m_status.write(m_statusFile);
}
