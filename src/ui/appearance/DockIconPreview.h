#pragma once

#include "ui/appearance/DockIconGeometry.h"
#include "ui/appearance/DockIconPainter.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

// The editor's preview of a folder's Dock icon. Changes of colour, symbol and image fade in over 0.2 s,
// changes of the column count over 0.15 s, unless the style turns animations off.
class DockIconPreview : public QWidget
{
    Q_OBJECT

public:
    explicit DockIconPreview(QWidget* parent = nullptr);

    // Takes every field from the folder, the column count through effectiveGridColumns.
    void setFolder(const DockFolder& folder);

    void setItems(const QList<DockFolderItem>& items);
    void setAccentColorHex(const std::optional<QString>& accentColorHex);
    void setIconSymbol(const std::optional<QString>& iconSymbol);
    void setCustomIconData(const std::optional<QByteArray>& customIconData);
    void setColumns(int columns);
    void setIconSize(qreal size);

    const DockIconAppearance& appearance() const { return m_appearance; }
    const std::optional<QByteArray>& customIconData() const { return m_customIconData; }
    qreal iconSize() const { return m_size; }
    DockIconGeometry iconGeometry() const;
    // Where the icon sits inside the widget; the rest is room for the shadow.
    QRectF iconRect() const;
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void prefetchIcons();
    FolderGradient targetGradient() const;
    FolderGradient shownGradient() const;
    void startColorTransition(const FolderGradient& from);
    void keepShownContent();
    void startContentTransition(int durationMs);
    bool animationsEnabled() const;
    QVariantAnimation* startAnimation(int durationMs, qreal& progress);

    DockIconAppearance m_appearance;
    std::optional<QByteArray> m_customIconData;
    qreal m_size = 180;

    FolderGradient m_gradientFrom;
    qreal m_colorProgress = 1;
    QPointer<QVariantAnimation> m_colorAnimation;

    DockIconAppearance m_contentFrom;
    bool m_isBatching = false;
    bool m_hasBatchContentFrom = false;
    qreal m_contentProgress = 1;
    QPointer<QVariantAnimation> m_contentAnimation;
};
