/*
 * Shows the folder rows and handles their drags itself instead of leaving them to the item view.
 * Drag events run through hoverDrag() and drop(), which tell two kinds apart by MIME type: a
 * folder move sets the insertion line and ends in moveRequested, while files go to a drop delegate
 * kept per folder, whose signals are passed on with the folder's id. The list never changes the
 * model's rows on a drop; it only asks through signals. Highlights and busy spinners are also
 * keyed by folder id, and their rows are looked up afresh whenever they are drawn or placed.
 */
#include "ui/window/FolderSidebar.h"

#include "ui/dnd/FolderRowDropDelegate.h"
#include "ui/kit/Animations.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/SemanticColors.h"
#include "ui/window/CompanionFolderRow.h"
#include "ui/window/FolderListModel.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal indicatorWidth = 2;

} // namespace

FolderSidebar::FolderSidebar(FolderListModel* model, QWidget* parent)
    : QListView(parent)
    , m_model(model)
    , m_row(new CompanionFolderRow(this))
{
    setObjectName(QStringLiteral("folderList"));
    setModel(model);
    setItemDelegate(m_row);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // The insertion line is drawn in paintEvent() instead.
    setDropIndicatorShown(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setMouseTracking(true);
    // The model refills its id lookup before it ends the reset, so rowOf() already answers for the
    // new rows when this slot runs.
    connect(model, &QAbstractItemModel::modelReset, this, &FolderSidebar::forgetVanishedDropDelegates);
}

void FolderSidebar::setDropTargetedFolderID(const std::optional<QUuid>& folderID)
{
    // Copied before the model takes the new id, because the old row still has to fade out
    // afterwards.
    const std::optional<QUuid> previous = m_model->dropTargetedFolderID();
    if (previous == folderID)
        return;
    m_model->setDropTargetedFolderID(folderID);
    if (previous)
        animateHighlight(*previous, false);
    if (folderID)
        animateHighlight(*folderID, true);
}

qreal FolderSidebar::highlightProgress(const QUuid& folderID, bool isDropTargeted) const
{
    return m_row->highlightProgress(folderID, isDropTargeted);
}

// Rounds to the nearer row edge, then converts from rows to store offsets. With the App Store row
// shown (offset 1) and three folders, the upper half of row 2 gives 2 - 1 = 1 and the lower half
// of row 3 gives 4 - 1 = 3, which appends. The upper half of the App Store row would give -1 and
// is clamped to 0. A position over no row counts as the end.
qsizetype FolderSidebar::moveDestination(const QPoint& position) const
{
    const int offset = m_model->folderOffset();
    const int folderCount = m_model->rowCount() - offset;
    const QModelIndex under = indexAt(position);
    int row = m_model->rowCount();
    if (under.isValid()) {
        const QRect rect = visualRect(under);
        row = position.y() < rect.center().y() ? under.row() : under.row() + 1;
    }
    return std::clamp(row - offset, 0, folderCount);
}

void FolderSidebar::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Every row has the same height whatever it shows, so a change of data never moves a row. The list's own
    // answer lays every row out again and repaints all of them; the item view's repaints the changed row alone.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

// Replaces the base class's drag, which would remove the dragged rows from the model after a move.
// Here the order changes only through moveRequested.
void FolderSidebar::startDrag(Qt::DropActions)
{
    const QModelIndexList indexes = selectedIndexes();
    QMimeData* data = m_model->mimeData(indexes);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (!indexes.isEmpty()) {
        const QRect rect = visualRect(indexes.first());
        // Sized in device pixels, with the ratio set on the pixmap, so that the row's picture
        // stays sharp on high-density screens.
        QPixmap picture(rect.size() * devicePixelRatioF());
        picture.setDevicePixelRatio(devicePixelRatioF());
        picture.fill(Qt::transparent);
        viewport()->render(&picture, QPoint(), QRegion(rect));
        drag->setPixmap(picture);
        // Keeps the picture under the pointer at the spot where the row was grabbed.
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - rect.topLeft());
    }
    // Returns only when the drag is over, so the line below also clears the indicator after a
    // cancelled drag.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    setMoveIndicator(std::nullopt);
}

bool FolderSidebar::hoverDrag(const QMimeData* data, const QPoint& position)
{
    if (isFolderMove(data)) {
        setMoveIndicator(moveDestination(position));
        return true;
    }
    const std::optional<QUuid> folderID = fileDropFolder(position);
    // The old row is left before the new one is asked, so its highlight goes away even when the
    // pointer is now over a gap or a row that refuses the files.
    if (folderID != m_fileDropTarget)
        leaveFileDropTarget();
    if (!folderID || !dropDelegate(*folderID)->validateDrop(data))
        return false;
    // Drag moves arrive continuously; dropEntered() is sent only when the target changes.
    if (m_fileDropTarget != folderID) {
        m_fileDropTarget = folderID;
        dropDelegate(*folderID)->dropEntered();
    }
    return true;
}

void FolderSidebar::endDragHover()
{
    setMoveIndicator(std::nullopt);
    leaveFileDropTarget();
}

bool FolderSidebar::drop(const QMimeData* data, const QPoint& position)
{
    setMoveIndicator(std::nullopt);
    if (isFolderMove(data)) {
        const qsizetype destination = moveDestination(position);
        QList<qsizetype> sources;
        for (const QUuid& id : FolderListModel::folderIDs(data)) {
            const int row = m_model->rowOf(id);
            // Skips ids the model no longer has (row -1) and the App Store row, which lies before
            // the offset. Row 3 with offset 1 becomes source 2.
            if (row >= m_model->folderOffset())
                sources.append(row - m_model->folderOffset());
        }
        if (!sources.isEmpty())
            Q_EMIT moveRequested(sources, destination);
        // A folder move counts as taken even when none of its ids is left to move.
        return true;
    }
    const std::optional<QUuid> folderID = fileDropFolder(position);
    if (folderID != m_fileDropTarget)
        leaveFileDropTarget();
    m_fileDropTarget.reset();
    if (!folderID || !dropDelegate(*folderID)->validateDrop(data))
        return false;
    dropDelegate(*folderID)->performDrop(data);
    return true;
}

namespace {

// Accepts a drag the sidebar takes: a folder row as a move, files as the file drop action.
void answer(QDropEvent& event, bool isTaken, bool isFolderMove)
{
    if (!isTaken) {
        event.ignore();
    } else if (isFolderMove) {
        event.setDropAction(Qt::MoveAction);
        event.accept();
    } else {
        DropDelegate::acceptFileDrop(event);
    }
}

} // namespace

void FolderSidebar::dragEnterEvent(QDragEnterEvent* event)
{
    if (isFolderMove(event->mimeData())) {
        hoverDrag(event->mimeData(), event->position().toPoint());
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    // Called for its effect on the highlight; the answer is not used, since entering is decided by
    // the kind of data alone.
    hoverDrag(event->mimeData(), event->position().toPoint());
    // Files may enter over a gap or the App Store row and still reach a folder row.
    if (DropDelegate::offersFileURLs(event->mimeData()))
        DropDelegate::acceptFileDrop(*event);
    else
        event->ignore();
}

void FolderSidebar::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class scrolls the list while the drag is near its edges.
    QListView::dragMoveEvent(event);
    const bool isMove = isFolderMove(event->mimeData());
    // The base class has already accepted or ignored the event by its own rules, so this answer
    // has to come after it to be the one that counts.
    answer(*event, hoverDrag(event->mimeData(), event->position().toPoint()), isMove);
}

void FolderSidebar::dragLeaveEvent(QDragLeaveEvent* event)
{
    QListView::dragLeaveEvent(event);
    endDragHover();
}

void FolderSidebar::dropEvent(QDropEvent* event)
{
    const bool isMove = isFolderMove(event->mimeData());
    answer(*event, drop(event->mimeData(), event->position().toPoint()), isMove);
}

void FolderSidebar::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (!m_moveIndicator)
        return;
    // The indicator is an offset among the store's folders, so the App Store row is added back. A
    // destination equal to the folder count has no row of its own and is drawn at the lower edge
    // of the last row; bottom() is the last pixel inside a QRect, hence the + 1.
    const int row = int(*m_moveIndicator) + m_model->folderOffset();
    int y = 0;
    if (row < m_model->rowCount())
        y = visualRect(m_model->index(row)).top();
    else if (m_model->rowCount() > 0)
        y = visualRect(m_model->index(m_model->rowCount() - 1)).bottom() + 1;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = SemanticColors::accent(this);
    const qreal left = CompanionFolderRow::rowInset;
    const qreal right = viewport()->width() - CompanionFolderRow::rowInset;
    painter.setPen(QPen(accent, indicatorWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(left + 4, y), QPointF(right, y));
    painter.setBrush(accent);
    // The dot reaches from left - 1 to left + 5, so it covers the start of the line at left + 4.
    painter.drawEllipse(QPointF(left + 2, y), 3, 3);
}

bool FolderSidebar::isFolderMove(const QMimeData* data) const
{
    return data && data->hasFormat(FolderListModel::folderIDsMimeType());
}

std::optional<QUuid> FolderSidebar::fileDropFolder(const QPoint& position) const
{
    const QModelIndex under = indexAt(position);
    if (!under.isValid() || under.data(FolderListModel::IsAppStoreRowRole).toBool())
        return std::nullopt;
    return under.data(FolderListModel::FolderIDRole).toUuid();
}

FolderRowDropDelegate* FolderSidebar::dropDelegate(const QUuid& folderID)
{
    // A reference into the hash: a missing key is inserted as null and filled in below. The signal
    // handlers capture the folder's id by value rather than a row number, so a delegate stays
    // right when rows are reordered.
    FolderRowDropDelegate*& delegate = m_dropDelegates[folderID];
    if (!delegate) {
        delegate = new FolderRowDropDelegate(this);
        connect(delegate, &FileURLDropDelegate::targetedChanged, this,
                [this, folderID](bool isTargeted) { Q_EMIT dropTargetRequested(folderID, isTargeted); });
        connect(delegate, &DropDelegate::filesDropped, this,
                [this, folderID](const QList<QUrl>& urls) { Q_EMIT filesDropped(urls, folderID); });
    }
    return delegate;
}

void FolderSidebar::leaveFileDropTarget()
{
    // The target is cleared before dropExited() runs, so anything that leads back here finds
    // nothing to leave, and a second call does nothing.
    if (const std::optional<QUuid> left = std::exchange(m_fileDropTarget, std::nullopt))
        dropDelegate(*left)->dropExited();
}

void FolderSidebar::forgetVanishedDropDelegates()
{
    for (auto it = m_dropDelegates.begin(); it != m_dropDelegates.end();) {
        // The delegate under a running file drag is kept even when its folder is gone: it still
        // has to receive dropExited(), and dropDelegate() would otherwise make a new one just for
        // that. A later reset removes it.
        if (m_model->rowOf(it.key()) < 0 && m_fileDropTarget != it.key()) {
            // A drop still loading for a folder that is gone has nowhere to go.
            delete it.value();
            it = m_dropDelegates.erase(it);
        } else {
            ++it;
        }
    }
}

void FolderSidebar::setMoveIndicator(std::optional<qsizetype> destination)
{
    if (m_moveIndicator == destination)
        return;
    m_moveIndicator = destination;
    viewport()->update();
}

void FolderSidebar::animateHighlight(const QUuid& folderID, bool isTargeted)
{
    // Stopping an animation early does not emit finished, so the row keeps the progress it had
    // reached. A highlight that is at 0.4 when the drag leaves fades from 0.4 to 0 instead of
    // jumping to 1 first.
    if (QPointer<QVariantAnimation> running = m_highlightAnimations.take(folderID))
        running->stop();
    // A highlight at rest shows what the row was before this change.
    const qreal from = m_row->highlightProgress(folderID, !isTargeted);
    const qreal to = isTargeted ? 1 : 0;
    if (!Animations::areEnabled(this)) {
        // Without a progress of its own the row is drawn from the model's state, which already
        // holds the new target.
        m_row->setHighlightProgress(folderID, std::nullopt);
        repaintRow(folderID);
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(CompanionFolderRow::highlightDurationMs);
    animation->setEasingCurve(Animations::easeOut());
    // The model has already switched to the new state, so the starting value is set now to keep a
    // repaint before the first animation step from showing the end state.
    m_row->setHighlightProgress(folderID, from);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, folderID](const QVariant& value) {
        m_row->setHighlightProgress(folderID, value.toReal());
        repaintRow(folderID);
    });
    connect(animation, &QVariantAnimation::finished, this, [this, folderID] {
        // Hands the row back to the model's state, which matches the end value.
        m_row->setHighlightProgress(folderID, std::nullopt);
        m_highlightAnimations.remove(folderID);
        repaintRow(folderID);
    });
    m_highlightAnimations.insert(folderID, animation);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void FolderSidebar::repaintRow(const QUuid& folderID)
{
    // An animation can outlast its folder's row; then there is nothing to repaint.
    const int row = m_model->rowOf(folderID);
    if (row < 0)
        return;
    // The row grows beyond its own rectangle while highlighted.
    viewport()->update(visualRect(m_model->index(row)).adjusted(-4, -4, 4, 4));
}

void FolderSidebar::setBusyFolderIDs(const QSet<QUuid>& folderIDs)
{
    for (auto spinner = m_spinners.begin(); spinner != m_spinners.end();) {
        // An entry whose spinner was destroyed elsewhere is null and is dropped as well, so that
        // the loop below makes a new one for a folder that is still busy.
        if (folderIDs.contains(spinner.key()) && *spinner) {
            ++spinner;
            continue;
        }
        delete spinner->data();
        spinner = m_spinners.erase(spinner);
    }
    for (const QUuid& folderID : folderIDs) {
        if (m_spinners.contains(folderID))
            continue;
        // A child of the viewport, not something the delegate paints, so it has to be moved by
        // hand whenever the rows move.
        auto* spinner = new ProgressSpinner(viewport());
        spinner->setObjectName(QStringLiteral("rowSpinner"));
        spinner->setFixedSize(CompanionFolderRow::busySpinnerSize, CompanionFolderRow::busySpinnerSize);
        m_spinners.insert(folderID, spinner);
    }
    placeSpinners();
}

ProgressSpinner* FolderSidebar::busySpinner(const QUuid& folderID) const
{
    return m_spinners.value(folderID);
}

void FolderSidebar::updateGeometries()
{
    QListView::updateGeometries();
    placeSpinners();
}

void FolderSidebar::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    placeSpinners();
}

// Runs after each change of the busy set, of the geometry or of the scroll position. A folder
// without a row, or a row without a valid rectangle, hides its spinner but keeps it, so it
// reappears once the row is back.
void FolderSidebar::placeSpinners()
{
    for (auto spinner = m_spinners.cbegin(); spinner != m_spinners.cend(); ++spinner) {
        const int row = m_model->rowOf(spinner.key());
        const QRect rowRect = row >= 0 ? visualRect(m_model->index(row)) : QRect();
        if (!*spinner)
            continue;
        if (!rowRect.isValid()) {
            (*spinner)->hide();
            continue;
        }
        constexpr int size = CompanionFolderRow::busySpinnerSize;
        (*spinner)->move(rowRect.right() - int(CompanionFolderRow::rowInset) - size, rowRect.center().y() - size / 2);
        (*spinner)->show();
    }
}
