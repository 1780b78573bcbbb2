#include "WindowGallery.h"

#include "app/OrvaneCompanionApp.h"
#include "model/AppStoreFolder.h"
#include "model/Uuid.h"
#include "store/CompanionStore.h"
#include "ui/kit/ColorScheme.h"
#include "ui/window/FolderSidebar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

constexpr int windowWidth = 1180;
constexpr int windowHeight = 800;

enum class State { NoHost, UpdateOffered, AppStoreFolder, FolderWithItems, DropTargeted, ErrorAlert };

struct Shot
{
    const char* name;
    State state;
};

class SilentLog : public SystemLog
{
public:
    void write(const QString&) override {}
};

// Points HOME and the XDG directories at a fresh folder while a picture is taken.
class GalleryHome
{
public:
    GalleryHome()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral(".local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral(".config")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral(".cache")).toUtf8());
    }
    ~GalleryHome()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    GalleryHome(const GalleryHome&) = delete;
    GalleryHome& operator=(const GalleryHome&) = delete;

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
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    const QByteArray body =
                        R"({"build": 999999, "version": "2.1", "url": "https://example.com/c.zip"})";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                                  "Content-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/orvane-companion-appcast.json").arg(serverPort()));
    }
};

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
        const QString host = home.filePath(QStringLiteral("Applications/Orvane.app"));
        copyFile(bundle + QStringLiteral("/Contents/Info.plist"), host + QStringLiteral("/Contents/Info.plist"));
        copyFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"),
                 host + QStringLiteral("/Contents/Resources/AppIcon.icns"));
        return;
    }
}

// A Dock app bundle that names its folder, so that the folder's row reads "Ready in Dock".
void writeInstalledDockApp(const GalleryHome& home, const DockFolder& folder)
{
    const QString plist = home.filePath(QStringLiteral("Applications/Orvane/") + folder.name +
                                        QStringLiteral(".app/Contents/Info.plist"));
    QDir().mkpath(QFileInfo(plist).path());
    QFile file(plist);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>DockFolderID</key><string>" +
               uuidText(folder.id).toUtf8() + "</string></dict></plist>\n");
}

void fillLibrary(CompanionStore& store, const GalleryHome& home, const QList<DockFolderItem>& items)
{
    QList<QUrl> urls;
    for (const DockFolderItem& item : items)
        urls.append(item.url);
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
    store.addItems(urls.mid(7, 3), design);
    store.setAccentColor(QStringLiteral("#9B6DD4"), design);

    const QUuid reading = store.addFolder().id;
    store.renameFolder(reading, QStringLiteral("Reading List"));

    for (const DockFolder& folder : store.folders()) {
        if (folder.id == work || folder.id == games)
            writeInstalledDockApp(home, folder);
    }
}

QImage windowPicture(OrvaneCompanionApp& app)
{
    QImage image = app.window().grab().toImage();
    QMessageBox* alert = app.view().errorAlert();
    if (!alert)
        return image;
    // Window-modal alerts hang from the top of the window, over a dimmed window.
    QPainter painter(&image);
    const qreal ratio = image.devicePixelRatio();
    const QSizeF size = QSizeF(image.size()) / ratio;
    painter.fillRect(QRectF(QPointF(), size), QColor(0, 0, 0, 60));
    const QImage sheet = alert->grab().toImage();
    const QSizeF sheetSize = QSizeF(sheet.size()) / sheet.devicePixelRatio();
    painter.drawImage(QRectF(QPointF((size.width() - sheetSize.width()) / 2, 60), sheetSize), sheet);
    return image;
}

bool writeShot(const Shot& shot, ColorScheme scheme, const QString& output, const QList<DockFolderItem>& items,
               QStringList& written)
{
    GalleryHome home;
    if (!home.isValid())
        return false;
    if (shot.state != State::NoHost)
        installHost(home, items);
    FeedServer feed;
    CompanionEnvironment environment = CompanionEnvironment::production();
    environment.systemLog = std::make_shared<SilentLog>();
    environment.settings.killallPath = QStringLiteral("/bin/true");
    environment.settings.updateFeedURL = shot.state == State::UpdateOffered
                                             ? feed.url()
                                             : QUrl(QStringLiteral("http://127.0.0.1:9/orvane-companion-appcast.json"));
    OrvaneCompanionApp app(environment);
    CompanionStore& store = app.store();
    fillLibrary(store, home, items);
    // The store notices the two Dock apps written beside it with its next scan.
    wait([&] {
        return std::ranges::count_if(store.folders(),
                                     [&](const DockFolder& folder) { return store.isDockAppInstalled(folder); }) == 2;
    });

    app.window().setPalette(ColorSchemes::palette(scheme));
    app.window().resize(windowWidth, windowHeight);
    app.show();
    wait([&] { return app.window().isVisible(); });
    switch (shot.state) {
    case State::NoHost:
    case State::FolderWithItems:
        app.view().setSelection(store.folders().first().id);
        break;
    case State::UpdateOffered:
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
        wait([&] { return app.view().sidebar()->highlightProgress(target, true) >= 1; });
        break;
    }
    case State::ErrorAlert:
        store.setErrorMessage(QStringLiteral("Orvane could not be verified: its code signature is not valid."));
        wait([&] { return app.view().errorAlert() && app.view().errorAlert()->isVisible(); });
        break;
    }
    QApplication::processEvents();

    const QString suffix = scheme == ColorScheme::Dark ? QStringLiteral("-dark") : QStringLiteral("-light");
    const QString path = QDir(output).filePath(QStringLiteral("window-") + QString::fromLatin1(shot.name) + suffix +
                                               QStringLiteral(".png"));
    if (!windowPicture(app).save(path))
        return false;
    written.append(path);
    return true;
}

} // namespace

bool writeWindowGallery(const QString& output, const QList<DockFolderItem>& items, QStringList& written)
{
    const Shot shots[] = {
        {"no-host", State::NoHost},
        {"update-offered", State::UpdateOffered},
        {"app-store-folder", State::AppStoreFolder},
        {"folder-with-items", State::FolderWithItems},
        {"drop-targeted-row", State::DropTargeted},
        {"error-alert", State::ErrorAlert},
    };
    bool ok = true;
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        ColorSchemes::force(scheme);
        QApplication::setPalette(ColorSchemes::palette(scheme));
        for (const Shot& shot : shots)
            ok &= writeShot(shot, scheme, output, items, written);
    }
    ColorSchemes::force(std::nullopt);
    return ok;
}
