#include "app/OrvaneCompanionApp.h"

#include "app/AboutText.h"
#include "app/AppIdentity.h"
#include "app/FolderFileDialogs.h"
#include "app/UpdateOnActivation.h"
#include "app/WindowActivation.h"
#include "base/Localized.h"
#include "platform/UserDefaults.h"
#include "store/CompanionStore.h"
#include "ui/appearance/DockIconPainter.h"
#include "ui/appearance/FileIconCache.h"
#include "ui/kit/CompanionWindowBackground.h"
#include "ui/kit/Symbols.h"
#include "ui/window/CompanionView.h"
#include "ui/window/FolderUndoHistory.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>

namespace {

constexpr int preferredWidth = 1180;
constexpr int preferredHeight = 840;
// How much of a window's top edge must lie on a screen for the window to be reachable there.
constexpr int reachableWidth = 100;
constexpr int reachableHeight = 24;

bool isReachable(const QRect& frame)
{
    const QRect topEdge(frame.topLeft(), QSize(frame.width(), reachableHeight));
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::ranges::any_of(screens, [&](const QScreen* screen) {
        const QRect overlap = screen->availableGeometry().intersected(topEdge);
        return overlap.width() >= std::min(reachableWidth, frame.width()) && overlap.height() >= reachableHeight / 2;
    });
}

// The views draw with the system's pictures of files and the font in the program's bundle. They are handed
// over before the store starts, since its start-up may already draw the launcher icons of Dock apps.
CompanionEnvironment withDrawingServices(CompanionEnvironment environment)
{
    FileIconCache::shared().setFileIcons(environment.fileIcons);
    // The first folder shown must not wait for Qt's image plugins or for threads to be made.
    FileIconCache::shared().warmUp();
    Symbols::setMainBundle(environment.mainBundle);
    return environment;
}

} // namespace

OrvaneCompanionApp::OrvaneCompanionApp(QObject* parent)
    : OrvaneCompanionApp(CompanionEnvironment::production(), parent)
{}

// Launchers of Dock apps show the icon the editor previews.
OrvaneCompanionApp::OrvaneCompanionApp(CompanionEnvironment environment, QObject* parent)
    : QObject(parent)
    , m_userDefaults(environment.userDefaults)
    , m_store(std::make_unique<CompanionStore>(withDrawingServices(std::move(environment)),
                                               &DockIconPainter::launcherIconPng))
{
    buildWindow();
}

// The window goes first: its views hold the store only weakly.
OrvaneCompanionApp::~OrvaneCompanionApp()
{
    if (m_window && m_window->isVisible())
        saveGeometry();
    m_window.reset();
}

void OrvaneCompanionApp::buildWindow()
{
    if (qGuiApp)
        checkForUpdatesOnActivation(*qGuiApp, *m_store);

    m_window = std::make_unique<QMainWindow>();
    m_window->setObjectName(QStringLiteral("companionWindow"));
    m_view = new CompanionView(*m_store, m_window.get());
    m_window->setCentralWidget(m_view);
    // The content's size: the window adds its menu bar to it where the menu bar is part of the window.
    m_view->setMinimumSize(minimumWidth, minimumHeight);
    m_window->installEventFilter(this);
    m_window->setWindowTitle(m_view->title());
    connect(m_view, &CompanionView::titleChanged, m_window.get(), &QMainWindow::setWindowTitle);
    CompanionWindowBackground::apply(m_view);

    QMenu* file = m_window->menuBar()->addMenu(Localized::tr("&File"));
    // Replaces the platform's new-window command; unlike the toolbar button it leaves the selection alone.
    m_newFolder = file->addAction(Localized::tr("New Dock Folder"));
    m_newFolder->setObjectName(QStringLiteral("newDockFolderCommand"));
    m_newFolder->setShortcut(QKeySequence::New);
    m_newFolder->setShortcutContext(Qt::ApplicationShortcut);
    connect(m_newFolder, &QAction::triggered, m_store.get(), [store = m_store.get()] { store->addFolder(); });
    file->addSeparator();
    m_folderFileDialogs = std::make_unique<FolderFileDialogs>(*m_store, m_window.get());
    m_exportFolders = file->addAction(Localized::tr("Export Folders…"));
    m_exportFolders->setObjectName(QStringLiteral("exportFoldersCommand"));
    connect(m_exportFolders, &QAction::triggered, m_folderFileDialogs.get(), &FolderFileDialogs::chooseExportFile);
    m_importFolders = file->addAction(Localized::tr("Import Folders…"));
    m_importFolders->setObjectName(QStringLiteral("importFoldersCommand"));
    connect(m_importFolders, &QAction::triggered, m_folderFileDialogs.get(), &FolderFileDialogs::chooseImportFile);
    file->addSeparator();
    QAction* quit = file->addAction(Localized::tr("Quit Orvane Companion"));
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, qApp, &QApplication::quit, Qt::QueuedConnection);

    // The entries name the step they take back or make again ("Undo Rename"); a text field with the focus
    // keeps these keys for its own typing.
    QMenu* edit = m_window->menuBar()->addMenu(Localized::tr("&Edit"));
    FolderUndoHistory* history = m_view->undoHistory();
    m_undo = history->createUndoAction(edit);
    m_undo->setObjectName(QStringLiteral("undoCommand"));
    m_undo->setShortcuts(QKeySequence::Undo);
    edit->addAction(m_undo);
    m_redo = history->createRedoAction(edit);
    m_redo->setObjectName(QStringLiteral("redoCommand"));
    m_redo->setShortcuts(QKeySequence::Redo);
    edit->addAction(m_redo);

    // macOS moves it into the application menu.
    QMenu* help = m_window->menuBar()->addMenu(Localized::tr("&Help"));
    m_about = help->addAction(Localized::tr("About Orvane Companion"));
    m_about->setObjectName(QStringLiteral("aboutCommand"));
    m_about->setMenuRole(QAction::AboutRole);
    connect(m_about, &QAction::triggered, this, &OrvaneCompanionApp::showAbout);
}

void OrvaneCompanionApp::showAbout()
{
    if (!m_aboutBox) {
        // Not modal, so that the window stays usable while it is open; a second request raises this one.
        m_aboutBox = new QMessageBox(QMessageBox::NoIcon, AboutText::title(), AboutText::body(), QMessageBox::Ok,
                                     m_window.get());
        m_aboutBox->setObjectName(QStringLiteral("aboutBox"));
        m_aboutBox->setTextFormat(Qt::RichText);
        m_aboutBox->setIconPixmap(AppIdentity::icon().pixmap(64));
        m_aboutBox->setAttribute(Qt::WA_DeleteOnClose);
        m_aboutBox->setWindowModality(Qt::NonModal);
    }
    m_aboutBox->show();
    m_aboutBox->raise();
    m_aboutBox->activateWindow();
}

void OrvaneCompanionApp::bringToFront(const ActivationRequest& request)
{
    WindowActivation::bringToFront(*m_window, request);
}

void OrvaneCompanionApp::show()
{
    if (!restoreGeometry()) {
        const QSize chrome = m_window->minimumSizeHint() - m_view->minimumSize();
        QSize size = QSize(preferredWidth, preferredHeight) + chrome.expandedTo(QSize(0, 0));
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableSize());
        m_window->resize(size.expandedTo(m_window->minimumSizeHint()));
    }
    m_window->show();
}

void OrvaneCompanionApp::saveGeometry() const
{
    if (!m_userDefaults)
        return;
    m_userDefaults->setValue(QString::fromLatin1(geometryKey), m_window->normalGeometry());
    m_userDefaults->setValue(QString::fromLatin1(maximizedKey), m_window->isMaximized());
}

bool OrvaneCompanionApp::restoreGeometry()
{
    if (!m_userDefaults)
        return false;
    const QRect saved = m_userDefaults->value(QString::fromLatin1(geometryKey)).toRect();
    if (!saved.isValid())
        return false;
    const QSize minimum = m_window->minimumSizeHint();
    if (isReachable(saved)) {
        m_window->setGeometry(QRect(saved.topLeft(), saved.size().expandedTo(minimum)));
    } else {
        // Left on a screen that is gone: the size, as far as this screen takes it, in the usual place.
        QSize size = saved.size();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableSize());
        m_window->resize(size.expandedTo(minimum));
    }
    if (m_userDefaults->value(QString::fromLatin1(maximizedKey)).toBool())
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    return true;
}

bool OrvaneCompanionApp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.get() && event->type() == QEvent::Close)
        saveGeometry();
    return QObject::eventFilter(watched, event);
}
