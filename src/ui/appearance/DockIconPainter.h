#pragma once

#include "model/DockFolder.h"
#include "ui/appearance/DockIconGeometry.h"
#include "ui/appearance/FolderGradient.h"
#include "ui/kit/ColorScheme.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

// What a folder icon shows, with its custom image already decoded.
struct DockIconAppearance
{
    QList<DockFolderItem> items;
    std::optional<QString> accentColorHex;
    std::optional<QString> iconSymbol;
    // Null when the folder has no image or its bytes are not one.
    QImage customImage;
    int columns = 2;

    static DockIconAppearance fromFolder(const DockFolder& folder);
};

// The paths of the first `count` items, the ones a grid of that many cells shows.
QStringList itemPaths(const DockIconAppearance& appearance, qsizetype count);

// The folder's image bytes as an image; a null image when there are none or they do not decode.
QImage decodeCustomIcon(const std::optional<QByteArray>& data);

enum class DockIconContent { CustomImage, Symbol, FolderGlyph, ItemGrid };

// Draws a folder's icon through any QPainter: the editor's preview widget, images for tests and the
// gallery, and the window icon of a running Dock app. Bitmaps are chosen for the painter's device pixel
// ratio and scale, so the icon stays sharp on scaled screens.
namespace DockIconPainter {

FolderGradient neutralGradient(ColorScheme scheme);
DockIconContent contentFor(const DockIconAppearance& appearance);

// The whole icon in a square rectangle, shadow included (the shadow reaches beyond the rectangle).
void paint(QPainter& painter, const QRectF& iconRect, const DockIconAppearance& appearance, ColorScheme scheme,
           bool withShadow = true);

// Starts decoding the icons of the grid's items at the pixel size they are drawn at, so that they decode while
// the shadow and the background are drawn, or while the view that will draw them is laid out. Nothing for
// icons that show no grid. paint() starts it itself; a view that draws the parts one by one starts it first.
void prefetchItemIcons(const DockIconAppearance& appearance, const DockIconGeometry& geometry, qreal deviceScale);

void paintShadow(QPainter& painter, const QRectF& iconRect, const DockIconGeometry& geometry);
void paintBackground(QPainter& painter, const QRectF& iconRect, const DockIconGeometry& geometry,
                     const FolderGradient& gradient);
void paintContent(QPainter& painter, const QRectF& iconRect, const DockIconGeometry& geometry,
                  const DockIconAppearance& appearance);

// An icon of the given size drawn into a transparent image, with room for the shadow when asked for.
QImage render(const DockIconAppearance& appearance, qreal size, qreal devicePixelRatio, ColorScheme scheme,
              bool withShadow = true);

// The tile with its shadow, laid out in a square of `edge` pixels the way application icons leave room
// around their tile.
QImage applicationIcon(const DockIconAppearance& appearance, int edge, ColorScheme scheme);

// The icon as a window icon: applicationIcon at the usual icon sizes.
QIcon windowIcon(const DockIconAppearance& appearance, ColorScheme scheme);

// The folder's application icon as PNG bytes, in the scheme the program draws in, for the launcher of
// its Dock app; empty bytes when it could not be encoded.
QByteArray launcherIconPng(const DockFolder& folder, int pixels);

// How many device pixels one point of the painter's user space covers.
qreal deviceScale(const QPainter& painter);

// A custom image covering a square, clipped to its continuous corners.
void paintCustomImage(QPainter& painter, const QRectF& rect, qreal radius, const QImage& image);

// Where to draw a bitmap of `pixels` device pixels meant for `rect`: the same centre, snapped to whole
// device pixels and exactly the bitmap's size, so that it is copied rather than resampled.
QRectF pixelAligned(const QPainter& painter, const QRectF& rect, QSize pixels);

} // namespace DockIconPainter
