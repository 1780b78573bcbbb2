#pragma once

#include "model/DockFolder.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace AppearanceFixtures {

// Gives the icon cache the system's pictures of files, as the program's shell does, and empties it.
void useSystemFileIcons();

// An ICNS file of PNG entries, each a solid colour under its type code ("icp4" 16 pixels ... "ic10" 1024),
// in the order given.
struct IcnsEntry
{
    const char* type;
    int edge;
    QColor color;
};
QByteArray icnsFile(const QList<IcnsEntry>& entries);

// A solid-colour image encoded in the given format ("PNG", "ICNS").
QByteArray solidImage(const QColor& color, int edge, const char* format);

// An application bundle under `directory` whose Info.plist names `iconFile` as its "CFBundleIconFile" and
// whose Contents/Resources holds `storedIconFile` (an ICNS of the given colour) when that is given.
QString makeAppBundle(const QString& directory, const QString& name, const QColor& color,
                      const std::optional<QString>& iconFile, const std::optional<QString>& storedIconFile);

// A folder whose items are the given paths, in order.
DockFolder folderWithItems(const QStringList& paths);

// The pixel at a point given in points of a (possibly high-DPI) image.
QColor pixelAt(const QImage& image, qreal x, qreal y);

// Whether two colours match within a tolerance on every channel (0...255).
bool near(const QColor& actual, const QColor& expected, int tolerance = 3);

// The largest difference of any channel of any pixel; a null image or images of different sizes differ
// entirely.
int largestDifference(const QImage& a, const QImage& b);

} // namespace AppearanceFixtures
