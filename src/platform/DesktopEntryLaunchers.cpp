#include "platform/DesktopEntryLaunchers.h"

#include "base/FilePaths.h"
#include "platform/Gio.h"
#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const char* const entryGroup = G_KEY_FILE_DESKTOP_GROUP;
const QString entrySuffix = QStringLiteral(".desktop");

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString applicationsDirectory()
{
    return dataHome() + QStringLiteral("/applications");
}

// A launcher's name is one line of plain text: control characters would break the entry or be refused by
// the desktop's tools.
QString displayName(const QString& name)
{
    QString text = name;
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return text;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    if (const std::optional<QString> error = createDirectories(QFileInfo(path).absolutePath()))
        throw PlatformError(QFileInfo(path).absolutePath() + QStringLiteral(": ") + *error);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PlatformError(path + QStringLiteral(": ") + file.errorString());
}

// The sizes a theme directory of the form "<N>x<N>" stands for; 0 for any other directory.
int themeDirectorySize(const QString& name)
{
    const QStringList parts = name.split(u'x');
    bool isNumber = false;
    const int size = parts.size() == 2 && parts[0] == parts[1] ? parts[0].toInt(&isNumber) : 0;
    return isNumber ? size : 0;
}

// Icon themes notice new icons by the theme folder's time (the size folders inside it do not count) or by
// its cache, which must then follow the folders. So the folder's time moves, as the desktop's own tools
// move it, and a cache that the theme keeps is made again.
void refreshIconCache()
{
    const QString theme = DesktopEntryLaunchers::iconThemeDirectory();
    const QString dummy = theme + QStringLiteral("/.orvane-companion-touch");
    if (QFile marker(dummy); marker.open(QIODevice::WriteOnly))
        QFile::remove(dummy);
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gtk-update-icon-cache"));
    if (tool.isEmpty() || !QFileInfo::exists(theme + QStringLiteral("/index.theme")))
        return;
    // Forced: it looks at the size folders' times only, not at the "apps" folders inside them.
    QProcess::startDetached(tool, {QStringLiteral("--quiet"), QStringLiteral("--force"), theme});
}

} // namespace

QList<int> DesktopEntryLaunchers::iconSizes() const
{
    return {48, 64, 96, 128, 256, 512};
}

void DesktopEntryLaunchers::install(const Launcher& launcher)
{
    // The images first, so that a dock reading the new entry finds its icon.
    for (auto image = launcher.icons.cbegin(); image != launcher.icons.cend(); ++image)
        writeFile(iconPath(launcher.identifier, image.key()), image.value());
    for (const QFileInfo& size : QDir(iconThemeDirectory()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const int pixels = themeDirectorySize(size.fileName());
        if (pixels > 0 && !launcher.icons.contains(pixels))
            QFile::remove(iconPath(launcher.identifier, pixels));
    }

    g_autoptr(GKeyFile) entry = g_key_file_new();
    const auto set = [&](const char* key, const QString& value) {
        g_key_file_set_string(entry, entryGroup, key, value.toUtf8().constData());
    };
    set(G_KEY_FILE_DESKTOP_KEY_TYPE, QStringLiteral(G_KEY_FILE_DESKTOP_TYPE_APPLICATION));
    set(G_KEY_FILE_DESKTOP_KEY_VERSION, QStringLiteral("1.4"));
    set(G_KEY_FILE_DESKTOP_KEY_NAME, displayName(launcher.name));
    set(G_KEY_FILE_DESKTOP_KEY_EXEC, execValue(launcher.executablePath));
    if (!launcher.icons.isEmpty())
        set(G_KEY_FILE_DESKTOP_KEY_ICON, launcher.identifier);
    set(G_KEY_FILE_DESKTOP_KEY_STARTUP_WM_CLASS, launcher.identifier);
    g_key_file_set_boolean(entry, entryGroup, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);

    const QString path = launcherPath(launcher.identifier);
    if (const std::optional<QString> error = createDirectories(applicationsDirectory()))
        throw PlatformError(applicationsDirectory() + QStringLiteral(": ") + *error);
    g_autoptr(GError) error = nullptr;
    // Written to a temporary file and renamed over the old one, so a menu never reads half an entry.
    if (!g_key_file_save_to_file(entry, QFile::encodeName(path).constData(), &error))
        throw PlatformError(path + QStringLiteral(": ") + fromGLib(error->message));
    refreshIconCache();
}

void DesktopEntryLaunchers::remove(const QString& identifier)
{
    QFile::remove(launcherPath(identifier));
    bool removedImage = false;
    for (const QFileInfo& size : QDir(iconThemeDirectory()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (themeDirectorySize(size.fileName()) > 0)
            removedImage = QFile::remove(iconPath(identifier, themeDirectorySize(size.fileName()))) || removedImage;
    }
    if (removedImage)
        refreshIconCache();
}

QString DesktopEntryLaunchers::launcherPath(const QString& identifier) const
{
    return applicationsDirectory() + u'/' + launcherID(identifier);
}

QString DesktopEntryLaunchers::launcherID(const QString& identifier) const
{
    return identifier + entrySuffix;
}

QStringList DesktopEntryLaunchers::identifiers(const QString& prefix) const
{
    QStringList found;
    const QStringList names =
        QDir(applicationsDirectory()).entryList({prefix + u'*' + entrySuffix}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        found.append(name.chopped(entrySuffix.size()));
    return found;
}

QString DesktopEntryLaunchers::iconThemeDirectory()
{
    return dataHome() + QStringLiteral("/icons/hicolor");
}

QString DesktopEntryLaunchers::iconPath(const QString& identifier, int pixels)
{
    const QString size = QString::number(pixels);
    return iconThemeDirectory() + u'/' + size + u'x' + size + QStringLiteral("/apps/") + identifier +
           QStringLiteral(".png");
}

QString DesktopEntryLaunchers::execValue(const QString& executablePath)
{
    // Inside double quotes these four are escaped with a backslash; a percent sign is a field code
    // anywhere unless doubled.
    QString quoted;
    for (const QChar c : executablePath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}
