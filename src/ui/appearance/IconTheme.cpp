#include "ui/appearance/IconTheme.h"

#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString adwaita = QStringLiteral("Adwaita");
const QString hicolor = QStringLiteral("hicolor");

// What the platform said before this program chose one: empty or hicolor where no desktop names a theme.
const QString& desktopThemeName()
{
    static const QString name = QIcon::themeName();
    return name;
}

// Qt's own places, remembered before the first change, so that they stay after the data directories.
const QStringList& qtSearchPaths()
{
    static const QStringList paths = QIcon::themeSearchPaths();
    return paths;
}

} // namespace

namespace IconTheme {

QStringList searchPaths()
{
    QStringList paths;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString path = data + QStringLiteral("/icons");
        if (!paths.contains(path))
            paths.append(path);
    }
    for (const QString& path : qtSearchPaths()) {
        if (!paths.contains(path))
            paths.append(path);
    }
    return paths;
}

void prepare()
{
    desktopThemeName();
    const QStringList paths = searchPaths();
    if (paths != QIcon::themeSearchPaths())
        QIcon::setThemeSearchPaths(paths);
    QString wanted = desktopThemeName();
    if (wanted.isEmpty() || wanted == hicolor) {
        const bool hasAdwaita = std::ranges::any_of(paths, [](const QString& path) {
            return QFileInfo::exists(path + u'/' + adwaita + QStringLiteral("/index.theme"));
        });
        wanted = hasAdwaita ? adwaita : hicolor;
    }
    if (QIcon::themeName() != wanted)
        QIcon::setThemeName(wanted);
    if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(hicolor);
}

} // namespace IconTheme
