#pragma once

#include "model/DockFolder.h"
#include "ui/appearance/DockIconPainter.h"
#include "ui/appearance/FolderGradient.h"
#include "ui/kit/ColorScheme.h"

#include <QList>
#include <QRectF>
#include <QWidget>

// Lengths of the sidebar's small folder icon. Unlike the Dock icon, its glyphs keep fixed point sizes
// whatever the thumbnail's size.
struct SidebarThumbnailGeometry
{
    static constexpr qreal lockGlyphPointSize = 13;
    static constexpr qreal symbolPointSize = 15;
    static constexpr qreal folderGlyphPointSize = 14;
    static constexpr qreal outlineWidth = 0.75;
    static constexpr qreal placeholderCornerRadius = 2;

    qreal size = 36;
    qreal radius = 8;
    int columns = 2;
    qreal tileEdge = 12;
    qreal gap = 2;
    // Row-major cells with (0, 0) at the thumbnail's top left, and where each cell's icon is drawn.
    QList<QRectF> cells;
    QList<QRectF> iconRects;

    static SidebarThumbnailGeometry forThumbnail(qreal size, qreal radius, int columns);
};

enum class SidebarThumbnailContent { Lock, CustomImage, Symbol, ItemGrid, FolderGlyph };

// A reduced Dock icon for a folder's sidebar row: gradient, then the lock, image, symbol, mini grid or
// folder glyph, clipped and outlined.
class SidebarFolderThumbnail : public QWidget
{
    Q_OBJECT

public:
    explicit SidebarFolderThumbnail(QWidget* parent = nullptr);

    void setFolder(const DockFolder& folder);
    void setLocked(bool isLocked);
    void setThumbnailSize(qreal size);
    void setRadius(qreal radius);

    const DockFolder& folder() const { return m_folder; }
    bool isLocked() const { return m_isLocked; }
    qreal thumbnailSize() const { return m_size; }
    qreal radius() const { return m_radius; }
    SidebarThumbnailGeometry thumbnailGeometry() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static SidebarThumbnailContent contentFor(const DockIconAppearance& appearance, bool isLocked);
    static FolderGradient neutralGradient(ColorScheme scheme);
    static QColor outlineColor(ColorScheme scheme);
    // Draws a thumbnail into a square rectangle through any painter.
    static void paint(QPainter& painter, const QRectF& rect, qreal radius, const DockIconAppearance& appearance,
                      bool isLocked, ColorScheme scheme);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    DockFolder m_folder;
    DockIconAppearance m_appearance;
    bool m_isLocked = false;
    qreal m_size = 36;
    qreal m_radius = 8;
};
