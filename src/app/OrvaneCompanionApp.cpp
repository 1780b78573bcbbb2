#include "app/OrvaneCompanionApp.h"

#include "app/AboutText.h"
#include "app/AppIdentity.h"
#include "app/UpdateOnActivation.h"
#include "app/WindowActivation.h"
#include "base/Localized.h"
#include "store/CompanionStore.h"
#include "ui/appearance/DockIconPainter.h"
#include "ui/appearance/FileIconCache.h"
#include "ui/kit/CompanionWindowBackground.h"
#include "ui/kit/Symbols.h"
#include "ui/window/CompanionView.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>

namespace {

constexpr int preferredWidth = 1180;
constexpr int preferredHeight = 840;

// The views draw with the system's pictures of files and the font in the program's bundle. They are handed
// over before the store starts, since its start-up may already draw the launcher icons of Dock apps.
CompanionEnvironment withDrawingServices(CompanionEnvironment environment)
{
    FileIconCache::shared().setFileIcons(environment.fileIcons);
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
    , m_store(std::make_unique<CompanionStore>(withDrawingServices(std::move(environment)),
                                               &DockIconPainter::launcherIconPng))
{
    buildWindow();
}

// The window goes first: its views hold the store only weakly.
OrvaneCompanionApp::~OrvaneCompanionApp()
{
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
    m_window->setMinimumSize(minimumWidth, minimumHeight);
    m_window->setWindowTitle(m_view->title());
    connect(m_view, &CompanionView::titleChanged, m_window.get(), &QMainWindow::setWindowTitle);
    CompanionWindowBackground::apply(m_view);

    QMenu* file = m_window->menuBar()->addMenu(localized("&File"));
    // Replaces the platform's new-window command; unlike the toolbar button it leaves the selection alone.
    m_newFolder = file->addAction(localized("New Dock Folder"));
    m_newFolder->setObjectName(QStringLiteral("newDockFolderCommand"));
    m_newFolder->setShortcut(QKeySequence::New);
    m_newFolder->setShortcutContext(Qt::ApplicationShortcut);
    connect(m_newFolder, &QAction::triggered, m_store.get(), [store = m_store.get()] { store->addFolder(); });
    file->addSeparator();
    QAction* quit = file->addAction(localized("Quit Orvane Companion"));
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, qApp, &QApplication::quit, Qt::QueuedConnection);

    // macOS moves it into the application menu.
    QMenu* help = m_window->menuBar()->addMenu(localized("&Help"));
    m_about = help->addAction(localized("About Orvane Companion"));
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
    QSize size(preferredWidth, preferredHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    m_window->resize(size.expandedTo(m_window->minimumSize()));
    m_window->show();
}
