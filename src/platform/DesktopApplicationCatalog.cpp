#include "platform/DesktopApplicationCatalog.h"

#include "platform/BundleInfo.h"
#include "platform/Gio.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString entrySuffix = QStringLiteral(".desktop");

struct GObjectDeleter
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GDesktopAppInfo, GObjectDeleter>;

AppInfo loadEntry(const QString& path)
{
    return AppInfo(g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData()));
}

InstalledApplication describeEntry(GDesktopAppInfo* info, const QString& path)
{
    InstalledApplication application;
    application.name = fromGLib(g_app_info_get_name(G_APP_INFO(info)));
    application.url = QUrl::fromLocalFile(path);
    GIcon* icon = g_app_info_get_icon(G_APP_INFO(info));
    if (icon && G_IS_THEMED_ICON(icon)) {
        const char* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        if (names && names[0])
            application.iconName = QString::fromUtf8(names[0]);
    } else if (icon && G_IS_FILE_ICON(icon)) {
        g_autofree char* file = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        application.iconPath = QFile::decodeName(file);
    }
    return application;
}

bool isBundleName(const QFileInfo& entry)
{
    return entry.suffix() == QLatin1String("app");
}

// A bundle is a directory, or a link that ends at one: not a file, a FIFO, a dangling link or a loop of links
// that happens to carry the name.
bool isBundle(const QFileInfo& entry)
{
    return isBundleName(entry) && entry.isDir();
}

// Everything but hidden entries.
QFileInfoList listing(const QString& directory)
{
    return QDir(directory).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
}

// As dropped files give them: a directory's URL ends with a slash.
QUrl bundleURL(const QString& path)
{
    if (!path.endsWith(u'/') && QFileInfo(path).isDir())
        return QUrl::fromLocalFile(path + u'/');
    return QUrl::fromLocalFile(path);
}

InstalledApplication describeBundle(const QUrl& url)
{
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QString fileName = QFileInfo(path).fileName();
    return {.name = fileName.left(fileName.size() - 4), .url = url, .iconName = {}, .iconPath = path};
}

bool isHidden(const QString& identifier, const QString& hiddenPrefix)
{
    return !hiddenPrefix.isEmpty() && identifier.startsWith(hiddenPrefix);
}

} // namespace

DesktopApplicationCatalog::DesktopApplicationCatalog(QStringList bundleRoots)
    : m_bundleRoots(std::move(bundleRoots))
{}

QStringList DesktopApplicationCatalog::entryDirectories()
{
    QStringList directories;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString directory = QDir::cleanPath(data + QStringLiteral("/applications"));
        if (!directories.contains(directory))
            directories.append(directory);
    }
    return directories;
}

QStringList DesktopApplicationCatalog::directories() const
{
    return entryDirectories() + m_bundleRoots;
}

QList<QUrl> DesktopApplicationCatalog::bundleURLs(const QStringList& roots, const std::function<bool()>& isCanceled)
{
    QList<QUrl> found;
    QSet<QUrl> seen;
    const auto add = [&](const QFileInfo& entry) {
        const QUrl url = bundleURL(entry.filePath());
        if (!seen.contains(url)) {
            seen.insert(url);
            found.append(url);
        }
    };
    for (const QString& root : roots) {
        for (const QFileInfo& entry : listing(root)) {
            if (isCanceled && isCanceled())
                return {};
            if (isBundle(entry)) {
                add(entry);
            } else if (entry.isDir() && !entry.isSymLink()) {
                for (const QFileInfo& inner : listing(entry.filePath())) {
                    if (isBundle(inner))
                        add(inner);
                }
            }
        }
    }
    return found;
}

QList<InstalledApplication> DesktopApplicationCatalog::applications(const QString& hiddenPrefix,
                                                                    const std::function<bool()>& isCanceled) const
{
    const auto canceled = [&] { return isCanceled && isCanceled(); };
    QList<InstalledApplication> found;
    QSet<QString> decided;
    for (const QString& directory : entryDirectories()) {
        QStringList paths;
        QDirIterator files(directory, {QStringLiteral("*") + entrySuffix}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            paths.append(files.next());
        // Two spellings of one id ("a/b.desktop", "a-b.desktop") in one directory: the order decides, the same
        // every time.
        paths.sort();
        for (const QString& path : std::as_const(paths)) {
            if (canceled())
                return {};
            const QString id = QDir(directory).relativeFilePath(path).replace(u'/', u'-');
            if (decided.contains(id))
                continue;
            decided.insert(id);
            if (isHidden(id, hiddenPrefix))
                continue;
            // A missing TryExec, or an entry that is not an application, loads as nothing.
            const AppInfo info = loadEntry(path);
            if (!info || g_desktop_app_info_get_is_hidden(info.get()) ||
                !g_app_info_should_show(G_APP_INFO(info.get())))
                continue;
            found.append(describeEntry(info.get(), path));
        }
    }
    for (const QUrl& url : bundleURLs(m_bundleRoots, isCanceled)) {
        if (canceled())
            return {};
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (!isHidden(bundleIdentifier(path).value_or(QString()), hiddenPrefix))
            found.append(describeBundle(url));
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Equal names (one application under two roots) take the order of their URLs, so lists are stable.
    std::ranges::sort(found, [&collator](const InstalledApplication& a, const InstalledApplication& b) {
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.url.toString() < b.url.toString();
    });
    return found;
}

std::optional<InstalledApplication> DesktopApplicationCatalog::application(const QUrl& url) const
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (path.endsWith(entrySuffix)) {
        const AppInfo info = loadEntry(path);
        if (!info)
            return std::nullopt;
        return describeEntry(info.get(), path);
    }
    const QFileInfo bundle(path);
    if (isBundle(bundle))
        return describeBundle(bundleURL(path));
    return std::nullopt;
}
