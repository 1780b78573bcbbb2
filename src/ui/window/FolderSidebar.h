#pragma once

#include <QHash>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QUuid>
#include <QVariantAnimation>

#include <optional>

class CompanionFolderRow;
class FolderListModel;
class FolderRowDropDelegate;
class ProgressSpinner;

// The sidebar's list of folder rows. Folder rows (not the App Store folder's) can be dragged to a new
// place; files dragged over a folder row highlight that row and are added to its folder when dropped.
class FolderSidebar : public QListView
{
    Q_OBJECT

public:
    explicit FolderSidebar(FolderListModel* model, QWidget* parent = nullptr);

    FolderListModel* folderModel() const { return m_model; }

    // Shows the drop highlight on the folder's row (and on no other), animated.
    void setDropTargetedFolderID(const std::optional<QUuid>& folderID);
    // The highlight a row is drawn with right now, from 0 to 1.
    qreal highlightProgress(const QUuid& folderID, bool isDropTargeted) const;

    // Shows a spinner at the trailing end of these folders' rows (a Dock-app task of theirs runs or waits).
    void setBusyFolderIDs(const QSet<QUuid>& folderIDs);
    // The spinner of a busy folder's row; nothing for another row.
    ProgressSpinner* busySpinner(const QUuid& folderID) const;

    // Where a moving row would land for a drag at this viewport position: the offset into the store's
    // folders before which the moved folders go (the number of folders appends them).
    qsizetype moveDestination(const QPoint& position) const;

    // A drag over the list at a viewport position, as its drag events report it: whether it may drop there.
    bool hoverDrag(const QMimeData* data, const QPoint& position);
    // The drag left the list or was cancelled.
    void endDragHover();
    // A drop at a viewport position: moves folder rows or hands files to the row under it. Whether it was taken.
    bool drop(const QMimeData* data, const QPoint& position);

Q_SIGNALS:
    // The store's folders at these offsets are to move before the folder at the destination offset.
    void moveRequested(const QList<qsizetype>& sourceOffsets, qsizetype destination);
    // A file drag started or stopped hovering over a folder's row.
    void dropTargetRequested(const QUuid& folderID, bool isTargeted);
    // Files were dropped on a folder's row.
    void filesDropped(const QList<QUrl>& urls, const QUuid& folderID);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void placeSpinners();
    bool isFolderMove(const QMimeData* data) const;
    // The folder of the row under a viewport position that takes file drops: no App Store row, no gap.
    std::optional<QUuid> fileDropFolder(const QPoint& position) const;
    FolderRowDropDelegate* dropDelegate(const QUuid& folderID);
    void leaveFileDropTarget();
    void forgetVanishedDropDelegates();
    void setMoveIndicator(std::optional<qsizetype> destination);
    void animateHighlight(const QUuid& folderID, bool isTargeted);
    void repaintRow(const QUuid& folderID);

    FolderListModel* m_model = nullptr;
    CompanionFolderRow* m_row = nullptr;
    std::optional<qsizetype> m_moveIndicator;
    // One drop target per folder row that a file drag has reached, made when first needed.
    QHash<QUuid, FolderRowDropDelegate*> m_dropDelegates;
    std::optional<QUuid> m_fileDropTarget;
    QHash<QUuid, QPointer<QVariantAnimation>> m_highlightAnimations;
    QHash<QUuid, QPointer<ProgressSpinner>> m_spinners;
};
