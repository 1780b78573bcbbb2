/*
 * Draws a small folder icon in layers: a gradient and one kind of content, both clipped to a
 * rounded shape, then an outline without that clip. The widget keeps the folder, the appearance
 * derived from it, the lock flag, the size and the radius; its setters ignore unchanged values and
 * otherwise schedule a repaint. paintEvent hands this state to the static paint, which keeps
 * nothing between calls. There contentFor picks what to show and forThumbnail supplies the grid's
 * rectangles.
 */
#include "ui/window/SidebarFolderThumbnail.h"

#include "ui/appearance/FileIconCache.h"
#include "ui/appearance/GridColumns.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/Symbols.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {

constexpr double lockOpacity = 0.75;
constexpr double symbolOpacity = 0.85;
constexpr double folderGlyphOpacity = 0.65;
constexpr double placeholderOpacity = 0.15;
constexpr qreal iconScale = 0.85;
constexpr qreal iconLift = 1;

} // namespace

// The tile edge and gap depend on the column count alone; the thumbnail's size only moves the grid
// so that it stays centred.
SidebarThumbnailGeometry SidebarThumbnailGeometry::forThumbnail(qreal size, qreal radius, int columns)
{
    SidebarThumbnailGeometry g;
    g.size = size;
    g.radius = radius;
    g.columns = columns;
    switch (columns) {
    case 3:
        g.tileEdge = 8;
        g.gap = 2;
        break;
    case 4:
        g.tileEdge = 6;
        g.gap = 1.5;
        break;
    default:
        g.tileEdge = 12;
        g.gap = 2;
        break;
    }
    // A count of zero or less still gives one cell, while g.columns keeps the value passed in.
    const int count = std::max(columns, 1);
    // There is one gap fewer than there are tiles. At size 36, two columns span 2 * 12 + 2 = 26
    // and start at 5, so the cells begin at 5 and 19; four columns span 4 * 6 + 3 * 1.5 = 28.5 and
    // start at 3.75.
    const qreal gridEdge = count * g.tileEdge + (count - 1) * g.gap;
    const qreal origin = (size - gridEdge) / 2;
    for (int row = 0; row < count; ++row) {
        for (int column = 0; column < count; ++column) {
            const QRectF cell(origin + column * (g.tileEdge + g.gap), origin + row * (g.tileEdge + g.gap), g.tileEdge,
                              g.tileEdge);
            QRectF icon(0, 0, g.tileEdge * iconScale, g.tileEdge * iconScale);
            // The icon is centred in its cell and then raised by 1. In the cell from 5 to 17, an
            // icon of 10.2 runs from 5.9 to 16.1 across and from 4.9 to 15.1 down.
            icon.moveCenter(cell.center() - QPointF(0, iconLift));
            g.cells.append(cell);
            g.iconRects.append(icon);
        }
    }
    return g;
}

SidebarFolderThumbnail::SidebarFolderThumbnail(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SidebarFolderThumbnail::setFolder(const DockFolder& folder)
{
    if (m_folder == folder)
        return;
    m_folder = folder;
    // Derived once per change of folder, so that painting does not have to work it out again.
    m_appearance = DockIconAppearance::fromFolder(folder);
    update();
}

void SidebarFolderThumbnail::setLocked(bool isLocked)
{
    if (m_isLocked == isLocked)
        return;
    m_isLocked = isLocked;
    update();
}

void SidebarFolderThumbnail::setThumbnailSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    // sizeHint follows m_size and the size policy is fixed, so the layout must be told to ask
    // again. The radius affects painting only and needs no such call.
    updateGeometry();
    update();
}

void SidebarFolderThumbnail::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    update();
}

SidebarThumbnailGeometry SidebarFolderThumbnail::thumbnailGeometry() const
{
    return SidebarThumbnailGeometry::forThumbnail(m_size, m_radius, m_appearance.columns);
}

QSize SidebarFolderThumbnail::sizeHint() const
{
    // Rounded up so that a fractional size still fits: 36.5 asks for a widget of 37.
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

QSize SidebarFolderThumbnail::minimumSizeHint() const
{
    return sizeHint();
}

// The order of the tests is the order of precedence. A locked folder shows the lock even if it has
// an image, and a folder with both a symbol and items shows the symbol; the glyph is left for a
// folder with none of these.
SidebarThumbnailContent SidebarFolderThumbnail::contentFor(const DockIconAppearance& appearance, bool isLocked)
{
    if (isLocked)
        return SidebarThumbnailContent::Lock;
    if (!appearance.customImage.isNull())
        return SidebarThumbnailContent::CustomImage;
    if (appearance.iconSymbol)
        return SidebarThumbnailContent::Symbol;
    if (!appearance.items.isEmpty())
        return SidebarThumbnailContent::ItemGrid;
    return SidebarThumbnailContent::FolderGlyph;
}

FolderGradient SidebarFolderThumbnail::neutralGradient(ColorScheme scheme)
{
    using SemanticColors::grey;
    return scheme == ColorScheme::Dark ? FolderGradient{grey(0.22), grey(0.12)}
                                       : FolderGradient{grey(0.68), grey(0.48)};
}

QColor SidebarFolderThumbnail::outlineColor(ColorScheme scheme)
{
    return SemanticColors::withOpacity(Qt::white, scheme == ColorScheme::Dark ? 0.14 : 0.30);
}

void SidebarFolderThumbnail::paint(QPainter& painter, const QRectF& rect, qreal radius,
                                   const DockIconAppearance& appearance, bool isLocked, ColorScheme scheme)
{
    using Geometry = SidebarThumbnailGeometry;
    const Geometry geometry = Geometry::forThumbnail(rect.width(), radius, appearance.columns);
    const QPainterPath shape = continuousRoundedRect(rect, radius);
    const QColor white(Qt::white);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Intersecting keeps a clip the caller has already set, where replacing it would let the
    // thumbnail draw outside it.
    painter.setClipPath(shape, Qt::IntersectClip);

    const FolderGradient gradient = folderGradient(appearance.accentColorHex, neutralGradient(scheme));
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, gradient.top);
    fill.setColorAt(1, gradient.bottom);
    painter.fillPath(shape, fill);

    switch (contentFor(appearance, isLocked)) {
    case SidebarThumbnailContent::Lock:
        Symbols::draw(painter, u"lock.fill", rect.center(), Geometry::lockGlyphPointSize, SymbolWeight::Medium,
                      SemanticColors::withOpacity(white, lockOpacity));
        break;
    case SidebarThumbnailContent::CustomImage:
        DockIconPainter::paintCustomImage(painter, rect, radius, appearance.customImage);
        break;
    case SidebarThumbnailContent::Symbol:
        Symbols::draw(painter, *appearance.iconSymbol, rect.center(), Geometry::symbolPointSize, SymbolWeight::Medium,
                      SemanticColors::withOpacity(white, symbolOpacity));
        break;
    case SidebarThumbnailContent::ItemGrid: {
        const qreal scale = DockIconPainter::deviceScale(painter);
        const QColor placeholder = SemanticColors::withOpacity(white, placeholderOpacity);
        FileIconCache& icons = FileIconCache::shared();
        // Asked for ahead of the loop, in device pixels: a tile of 12 * 0.85 at a scale of 2 is
        // 20.4, rounded to 20.
        icons.prefetch(itemPaths(appearance, geometry.cells.size()),
                       int(std::lround(geometry.tileEdge * iconScale * scale)));
        for (qsizetype i = 0; i < geometry.cells.size(); ++i) {
            // Items fill the cells in row-major order and those beyond the last cell are not
            // drawn. Three items in two columns leave the fourth cell to a placeholder, which
            // covers the whole cell and not the smaller raised icon rectangle.
            if (i < appearance.items.size()) {
                const QPixmap tile =
                    icons.roundedTile(appearance.items[i].url.toLocalFile(), geometry.tileEdge * iconScale, scale);
                // The geometry starts at (0, 0), so each rectangle is moved to where the thumbnail
                // is being drawn.
                const QRectF target = geometry.iconRects[i].translated(rect.topLeft());
                painter.drawPixmap(DockIconPainter::pixelAligned(painter, target, tile.size()), tile,
                                   QRectF(tile.rect()));
            } else {
                painter.fillPath(continuousRoundedRect(geometry.cells[i].translated(rect.topLeft()),
                                                       Geometry::placeholderCornerRadius),
                                 placeholder);
            }
        }
        break;
    }
    case SidebarThumbnailContent::FolderGlyph:
        Symbols::draw(painter, u"folder.fill", rect.center(), Geometry::folderGlyphPointSize, SymbolWeight::Regular,
                      SemanticColors::withOpacity(white, folderGlyphOpacity));
        break;
    }
    // Ends the clip before the outline is drawn. The pen is centred on the shape's edge, so the
    // clip would cut away its outer half.
    painter.restore();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(shape, QPen(outlineColor(scheme), Geometry::outlineWidth));
    painter.restore();
}

void SidebarFolderThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRectF rect(0, 0, m_size, m_size);
    // The widget can be larger than the thumbnail, so the square is centred, not stretched. The
    // local rect hides the widget's method of that name, hence the explicit this.
    rect.moveCenter(QRectF(this->rect()).center());
    paint(painter, rect, m_radius, m_appearance, m_isLocked, ColorSchemes::of(this));
}

void SidebarFolderThumbnail::changeEvent(QEvent* event)
{
    // The scheme is looked up at each paint, so a repaint is enough.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
