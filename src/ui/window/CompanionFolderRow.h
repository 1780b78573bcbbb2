#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStyledItemDelegate>
#include <QUuid>

#include <optional>

class QPainter;

// One entry of the sidebar: the folder's thumbnail, its name and a one-line Dock status. The list draws
// every row through this delegate from the row's model data, so that a thousand rows cost nothing until
// they are on screen.
class CompanionFolderRow : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class StatusColor { Accent, Secondary, Blue };

    struct Status
    {
        QString text;
        StatusColor color = StatusColor::Secondary;

        bool operator==(const Status&) const = default;
    };

    static constexpr qreal thumbnailSize = 36;
    static constexpr qreal thumbnailRadius = 8;
    static constexpr qreal spacing = 10;
    static constexpr qreal lineSpacing = 2;
    static constexpr qreal targetStrokeWidth = 1.5;
    static constexpr double lockedOpacity = 0.55;
    static constexpr qreal targetedScale = 1.03;
    static constexpr int highlightDurationMs = 120;
    static constexpr int rowHeight = 48;
    static constexpr qreal rowInset = 8;
    static constexpr qreal selectionRadius = 6;
    // A busy row's spinner (placed by the list) stands at the trailing end; the texts stop short of it.
    static constexpr int busySpinnerSize = 16;
    static constexpr qreal busySpinnerGap = 6;

    explicit CompanionFolderRow(QObject* parent = nullptr);

    // The drop highlight of a folder's row while it animates, from 0 (none) to 1 (fully shown); nothing once
    // it rests, when the row's drop-target state alone decides. The list sets it and repaints the row.
    void setHighlightProgress(const QUuid& folderID, std::optional<qreal> progress);
    qreal highlightProgress(const QUuid& folderID, bool isDropTargeted) const;

    static Status statusFor(bool isDropTargeted, bool isLocked, bool isInstalled);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QHash<QUuid, qreal> m_highlight;
};
