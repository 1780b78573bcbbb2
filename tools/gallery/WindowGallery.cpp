/*
 * Takes pictures of the complete program window in a list of states, in both schemes, and writes
 * them as PNG files. Each shot runs the real application object in a temporary home folder, with
 * an installed host, Dock apps and an update feed made up for it, fills the store through its own
 * methods and drives the view into the state. Everything works on one thread: store, views and
 * feed server only make progress while the wait function processes events. The environment
 * variables and the application's look are shared by the whole process, so shots have to be taken
 * one after the other.
 */
#include "WindowGallery.h"

#include "app/OrvaneCompanionApp.h"
#include "app/SystemAppearance.h"
#include "model/AppStoreFolder.h"
#include "model/Uuid.h"
#include "store/CompanionStore.h"
#include "ui/editor/CompanionFolderDetail.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/CompanionAlert.h"
#include "ui/kit/CompanionAppearance.h"
#include "ui/window/FolderSidebar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

// The window's content at the size it opens with, and at the smallest it can be.
constexpr QSize preferredContent(1180, 800);
constexpr QSize minimumContent(OrvaneCompanionApp::minimumWidth, OrvaneCompanionApp::minimumHeight);

// What a shot shows. takeShot reads it in several places: the host, the feed and the window size
// depend on it before the switch brings up the rest. A new state needs a case there and an entry
// in writeWindowGallery's table.
enum class State {
    NoHost,
    UpdateOffered,
    AppStoreFolder,
    FolderWithItems,
    DropTargeted,
    ErrorAlert,
    RemoveConfirmation,
    ResetConfirmation,
    SidebarMenu,
    FolderMenu,
    MinimumSize,
};

struct Shot
{
    // Becomes part of the file name, so it has to be unique within the table.
    const char* name;
    State state;
};

class SilentLog : public SystemLog
{
public:
    // Drops the messages, so that taking pictures leaves nothing in the system's log.
    void write(const QString&) override {}
};

// Points HOME and the XDG directories at a fresh folder while a picture is taken.
class GalleryHome
{
public:
    // The old values are saved before any is replaced. An unset variable is kept as nullopt and
    // not as empty text, because the destructor has to remove it again and not set it to nothing.
    GalleryHome()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral(".local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral(".config")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral(".cache")).toUtf8());
    }
    // The body runs before the members are destroyed, so the variables point back to the old
    // places before the temporary folder is deleted.
    ~GalleryHome()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    // A copy would restore the variables a second time, perhaps while another home is in use.
    GalleryHome(const GalleryHome&) = delete;
    GalleryHome& operator=(const GalleryHome&) = delete;

    // False if the temporary folder could not be made; takeShot then gives up before anything is
    // written.
    bool isValid() const { return m_dir.isValid(); }
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

// Answers every request with one update feed offering a newer build.
class FeedServer : public QTcpServer
{
public:
    FeedServer()
    {
        // The connections are handled by the event loop of the thread that made the server, so a
        // request is answered only while that loop runs.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                // The request is not parsed: as soon as bytes arrive the answer goes out. The
                // socket is also the context object, so the connection ends with it.
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    const QByteArray body =
                        R"({"build": 999999, "version": "2.1", "url": "https://example.com/c.zip"})";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                                  "Content-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes only after the written bytes have been sent, and the disconnected
                    // signal then deletes the socket.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Without a port number the system picks a free one, which url() reads back. The server
        // therefore has to listen before url() is called.
        listen(QHostAddress::LocalHost);
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/orvane-companion-appcast.json").arg(serverPort()));
    }
};

// Processes events until the condition holds or the time is up, and returns how the condition
// stands at the end. takeShot ignores the result, so a state that never comes costs the timeout
// and the picture is taken anyway.
bool wait(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

bool copyFile(const QString& from, const QString& to)
{
    // QFile::copy neither makes missing folders nor replaces an existing file, so the parent
    // folder is made first. In a fresh home the target does not exist yet.
    QDir().mkpath(QFileInfo(to).path());
    return QFile::copy(from, to);
}

// A stand-in host bundle with the icon of one of the sample applications.
void installHost(const GalleryHome& home, const QList<DockFolderItem>& items)
{
    for (const DockFolderItem& item : items) {
        const QString bundle = item.url.toLocalFile();
        if (!bundle.endsWith(QStringLiteral(".app")))
            continue;
        // Only the property list and the icon are copied, so this bundle can be found and drawn
        // but holds no program to start.
        const QString host = home.filePath(QStringLiteral("Applications/Orvane.app"));
        copyFile(bundle + QStringLiteral("/Contents/Info.plist"), host + QStringLiteral("/Contents/Info.plist"));
        copyFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"),
                 host + QStringLiteral("/Contents/Resources/AppIcon.icns"));
        // The first application bundle is enough. If none of the items is one, no host is
        // installed.
        return;
    }
}

// A Dock app bundle that names its folder, so that the folder's row reads "Ready in Dock".
void writeInstalledDockApp(const GalleryHome& home, const DockFolder& folder)
{
    // The bundle is named after the folder: "Work" gives
    // Applications/Orvane/Work.app/Contents/Info.plist.
    const QString plist = home.filePath(QStringLiteral("Applications/Orvane/") + folder.name +
                                        QStringLiteral(".app/Contents/Info.plist"));
    QDir().mkpath(QFileInfo(plist).path());
    QFile file(plist);
    // On failure the folder simply counts as not installed, and takeShot's wait for two Dock apps
    // runs to its limit.
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>DockFolderID</key><string>" +
               uuidText(folder.id).toUtf8() + "</string></dict></plist>\n");
}

// Makes five folders in an order takeShot relies on: the first is selected in most shots, the
// third is the drop target, and the last, which gets all items, is used for the smallest window.
void fillLibrary(CompanionStore& store, const GalleryHome& home, const QList<DockFolderItem>& items)
{
    QList<QUrl> urls;
    for (const DockFolderItem& item : items)
        urls.append(item.url);
    // A new store has to hold a folder already; it is renamed and not added.
    const QUuid work = store.folders().first().id;
    store.renameFolder(work, QStringLiteral("Work"));
    store.addItems(urls.mid(0, 7), work);
    store.setAccentColor(QStringLiteral("#4F83D3"), work);

    const QUuid games = store.addFolder().id;
    store.renameFolder(games, QStringLiteral("Games"));
    store.setIconSymbol(QStringLiteral("gamecontroller.fill"), games);
    store.setAccentColor(QStringLiteral("#E05757"), games);

    const QUuid design = store.addFolder().id;
    store.renameFolder(design, QStringLiteral("Design Tools"));
    // Items 7 to 9, following the seven given to the first folder. With ten items or more it gets
    // three, with seven or fewer none.
    store.addItems(urls.mid(7, 3), design);
    store.setAccentColor(QStringLiteral("#9B6DD4"), design);

    const QUuid reading = store.addFolder().id;
    store.renameFolder(reading, QStringLiteral("Reading List"));

    const QUuid everything = store.addFolder().id;
    store.renameFolder(everything, QStringLiteral("Everything"));
    store.addItems(urls, everything);
    store.setAccentColor(QStringLiteral("#4DAE72"), everything);

    // Runs after the renames, since the bundle's path is built from the folder's name. The list is
    // read again to get the new names.
    for (const DockFolder& folder : store.folders()) {
        if (folder.id == work || folder.id == games)
            writeInstalledDockApp(home, folder);
    }
}

// A window-modal sheet hangs from the top of the window, over the dimmed window.
void drawSheet(QPainter& painter, const QSizeF& window, QWidget& sheet)
{
    // The dimming is black with an alpha of 60 out of 255, a little under a quarter.
    painter.fillRect(QRectF(QPointF(), window), QColor(0, 0, 0, 60));
    const QImage picture = sheet.grab().toImage();
    // The grabbed picture is measured in pixels, the painter in points, so the size is divided by
    // the ratio. A sheet 420 points wide in a window of 1180 then starts at x = (1180 - 420) / 2 =
    // 380.
    const QSizeF size = QSizeF(picture.size()) / picture.devicePixelRatio();
    painter.drawImage(QRectF(QPointF((window.width() - size.width()) / 2, 60), size), picture);
}

// An open menu, hanging from its button as it opens (the offscreen screen is smaller than the window, so
// the menu's own place on it says little).
void drawMenu(QPainter& painter, const QMainWindow& window, QMenu& menu, const QToolButton& button)
{
    QImage picture(menu.size() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    menu.render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // The lower left corner of the button in the window's coordinates, which are also those of the
    // painter.
    QPoint at = button.mapTo(&window, QPoint(0, button.height()));
    // Keeps 8 points free at the right edge: in a window of 1180 a menu 220 wide starts at 952 at
    // the latest. A button further left keeps its own place.
    at.setX(std::min(at.x(), window.width() - menu.width() - 8));
    painter.drawImage(QRectF(at, QSizeF(menu.size())), picture);
}

// Opens the button's menu and highlights the action with the given object name. Returns null if
// there is no button or it has no menu, which callers pass on as "no menu to draw".
QMenu* openMenu(QToolButton* button, const char* highlightedAction)
{
    QMenu* menu = button ? button->menu() : nullptr;
    if (!menu)
        return nullptr;
    // popup returns at once, where exec would block until the menu was closed.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String(highlightedAction))
            menu->setActiveAction(action);
    }
    return menu;
}

QImage windowPicture(OrvaneCompanionApp& app, QWidget* sheet, QMenu* menu, QToolButton* menuButton)
{
    // A grab holds only the window's own widgets. The sheet and the menu are windows of their own,
    // so they are painted on top afterwards.
    QImage image = app.window().grab().toImage();
    QPainter painter(&image);
    const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
    if (sheet)
        drawSheet(painter, size, *sheet);
    if (menu && menuButton)
        drawMenu(painter, app.window(), *menu, *menuButton);
    return image;
}

// Null when the detail area shows something other than a folder's editor, so callers have to
// check.
CompanionFolderDetail* editorOf(OrvaneCompanionApp& app)
{
    return qobject_cast<CompanionFolderDetail*>(app.view().detail());
}

// Sets the window's content to the size, whatever the menu bar takes on this platform.
void resizeContent(OrvaneCompanionApp& app, const QSize& content)
{
    // What the window needs besides the view. With a window of 800 and a view of 776 points in
    // height this is 24, so a content height of 800 asks for a window of 824.
    const QSize chrome = app.window().size() - app.view().size();
    app.window().resize(content + chrome);
    QApplication::processEvents();
    // The menu bar may take another height at the new width, so the result is measured and
    // corrected once. A view that came out 10 points too low gives -10, and subtracting that makes
    // the window 10 higher.
    const QSize error = app.view().size() - content;
    if (!error.isNull())
        app.window().resize(app.window().size() - error);
}

// Builds the whole program for one picture and takes it down again. setUpLook runs after the home
// is in place and before the application is built. A null image means that no temporary home could
// be made.
QImage takeShot(const Shot& shot, const QList<DockFolderItem>& items, const std::function<void()>& setUpLook)
{
    // Declared first and so destroyed last: the application is gone before the variables are
    // restored and the folder is removed.
    GalleryHome home;
    if (!home.isValid())
        return {};
    if (shot.state != State::NoHost)
        installHost(home, items);
    FeedServer feed;
    // Made after the home, so paths taken from HOME or the XDG variables lead into the temporary
    // folder.
    CompanionEnvironment environment = CompanionEnvironment::production();
    environment.systemLog = std::make_shared<SilentLog>();
    // A command that does nothing and reports success, so that no running process is ended for a
    // picture.
    environment.settings.killallPath = QStringLiteral("/bin/true");
    // Only this one shot is pointed at the feed server; the others get an address it does not
    // listen on.
    environment.settings.updateFeedURL = shot.state == State::UpdateOffered
                                             ? feed.url()
                                             : QUrl(QStringLiteral("http://127.0.0.1:9/orvane-companion-appcast.json"));
    setUpLook();
    OrvaneCompanionApp app(environment);
    CompanionStore& store = app.store();
    fillLibrary(store, home, items);
    // The store notices the two Dock apps written beside it with its next scan.
    wait([&] {
        // Two, because fillLibrary writes bundles for "Work" and "Games" only.
        return std::ranges::count_if(store.folders(),
                                     [&](const DockFolder& folder) { return store.isDockAppInstalled(folder); }) == 2;
    });

    app.show();
    wait([&] { return app.window().isVisible(); });
    resizeContent(app, shot.state == State::MinimumSize ? minimumContent : preferredContent);
    QWidget* sheet = nullptr;
    QMenu* menu = nullptr;
    QToolButton* menuButton = nullptr;
    switch (shot.state) {
    case State::NoHost:
    case State::FolderWithItems:
        app.view().setSelection(store.folders().first().id);
        break;
    case State::UpdateOffered:
        // The feed server answers while this wait processes events, so the request and its reply
        // both happen here.
        wait([&] { return store.availableUpdate().has_value(); });
        app.view().setSelection(store.folders().first().id);
        break;
    case State::AppStoreFolder:
        app.view().setSelection(appStoreFolderID());
        break;
    case State::DropTargeted: {
        // A file drag over the third row, once its highlight has grown in.
        app.view().setSelection(store.folders().first().id);
        const QUuid target = store.folders()[2].id;
        app.view().sidebar()->setDropTargetedFolderID(target);
        // The highlight grows in by an animation and is complete at 1.
        wait([&] { return app.view().sidebar()->highlightProgress(target, true) >= 1; });
        break;
    }
    case State::ErrorAlert:
        store.setErrorMessage(QStringLiteral("Orvane could not be verified: its code signature is not valid."));
        // The alert may not exist yet when the message is set, so the pointer is checked before
        // its visibility.
        wait([&] { return app.view().errorAlert() && app.view().errorAlert()->isVisible(); });
        sheet = app.view().errorAlert();
        break;
    case State::RemoveConfirmation:
        app.view().setSelection(store.folders().first().id);
        if (CompanionFolderDetail* editor = editorOf(app)) {
            // Goes through the editor's own action, so the dialog opens the way it does for a
            // user.
            if (auto* remove = editor->findChild<QAction*>(QStringLiteral("removeFolder")))
                remove->trigger();
            wait([&] { return editor->removeConfirmation() && editor->removeConfirmation()->isVisible(); });
            sheet = editor->removeConfirmation();
        }
        break;
    case State::ResetConfirmation:
        app.view().setSelection(store.folders().first().id);
        app.view().confirmReset();
        wait([&] { return app.view().resetDialog() && app.view().resetDialog()->isVisible(); });
        sheet = app.view().resetDialog();
        break;
    case State::SidebarMenu:
        app.view().setSelection(store.folders().first().id);
        menuButton = app.view().actionsButton();
        menu = openMenu(menuButton, "resetCompanionAction");
        break;
    case State::FolderMenu:
        app.view().setSelection(store.folders().first().id);
        if (CompanionFolderDetail* editor = editorOf(app)) {
            // Null if there is no such button; openMenu then returns null and the picture shows
            // the window alone.
            menuButton = editor->findChild<QToolButton*>(QStringLiteral("folderActionsButton"));
            menu = openMenu(menuButton, "removeFolder");
        }
        break;
    case State::MinimumSize:
        // The folder with the most items, at the smallest size the window allows.
        app.view().setSelection(store.folders().last().id);
        break;
    }
    // Holds at once when the shot has no menu.
    wait([&] { return !menu || menu->isVisible(); });
    QApplication::processEvents();
    // Taken while the sheet or menu is still open, since both are closed right after it.
    QImage picture = windowPicture(app, sheet, menu, menuButton);
    if (menu)
        menu->hide();
    if (sheet)
        sheet->close();
    return picture;
}

// Takes one shot and saves it, for example as window-no-host-light.png. The path is added to
// `written` only once the file is saved, so the list names no picture that failed.
bool writeShot(const Shot& shot, ColorScheme scheme, const QString& output, const QList<DockFolderItem>& items,
               QStringList& written)
{
    const QImage picture = takeShot(shot, items, [scheme] {
        CompanionAppearance::apply({scheme, ColorSchemes::defaultAccent(scheme)});
    });
    const QString suffix = scheme == ColorScheme::Dark ? QStringLiteral("-dark") : QStringLiteral("-light");
    const QString path = QDir(output).filePath(QStringLiteral("window-") + QString::fromLatin1(shot.name) + suffix +
                                               QStringLiteral(".png"));
    if (picture.isNull() || !picture.save(path))
        return false;
    written.append(path);
    return true;
}

// A platform in the dark scheme that names no accent of its own.
QPalette darkPlatformPalette()
{
    // This constructor derives the remaining colours from the button and window colours; the roles
    // set below replace what it worked out, in all colour groups.
    QPalette palette(QColor(0x35, 0x35, 0x35), QColor(0x2B, 0x2B, 0x2B));
    palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    palette.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    palette.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    return palette;
}

} // namespace

// Used by the gallery's table and by writeProgramShot, so both name the shot alike.
const char* const programShotName = "folder-with-items";

// Takes the same view as the gallery's shot of that name, but lets SystemAppearance work out the
// look instead of applying a given scheme. The file goes to exactly the path given, with no suffix
// added.
bool writeProgramShot(ColorScheme scheme, const QString& path, const QList<DockFolderItem>& items)
{
    const Shot shot{programShotName, State::FolderWithItems};
    // As the program starts: the platform's palette first (a dark one stands in for a dark desktop here),
    // then the program's look for it.
    std::unique_ptr<SystemAppearance> appearance;
    // The lambda fills `appearance`, which is declared outside it so that the object lives until
    // the application in takeShot is gone.
    const QImage picture = takeShot(shot, items, [&] {
        // For the light scheme the palette is left alone, so the picture then follows the one the
        // application already has.
        if (scheme == ColorScheme::Dark)
            QApplication::setPalette(darkPlatformPalette());
        appearance = std::make_unique<SystemAppearance>();
    });
    return !picture.isNull() && picture.save(path);
}

bool writeWindowGallery(const QString& output, const QList<DockFolderItem>& items, QStringList& written)
{
    const Shot shots[] = {
        {"no-host", State::NoHost},
        {"update-offered", State::UpdateOffered},
        {"app-store-folder", State::AppStoreFolder},
        {programShotName, State::FolderWithItems},
        {"drop-targeted-row", State::DropTargeted},
        {"error-alert", State::ErrorAlert},
        {"remove-folder-confirmation", State::RemoveConfirmation},
        {"reset-confirmation", State::ResetConfirmation},
        {"sidebar-menu", State::SidebarMenu},
        {"folder-menu", State::FolderMenu},
        {"minimum-size", State::MinimumSize},
    };
    bool ok = true;
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        // A failed shot does not stop the loop: the rest are still taken, and the result is true
        // only if all 22 pictures, 11 in each scheme, were written.
        for (const Shot& shot : shots)
            ok &= writeShot(shot, scheme, output, items, written);
    }
    return ok;
}
