/*
 * Shows the picker's applications in a fixed number of centred columns and handles pointer,
 * keyboard and scrolling for them. The list view's own layout is bypassed: cellRect() works out a
 * cell's place from its row alone, and painting, hit testing and scrolling build on it. The model
 * owns which applications are picked: a toggle goes to it, comes back through dataChanged() and is
 * copied into the selection model there. Selection and hover fades are kept by model position in
 * two hashes, which the delegate reads through selectionProgress() and hoverProgress() as it
 * paints.
 */
#include "ui/editor/AppPickerGrid.h"

#include "ui/editor/AppIconLoader.h"
#include "ui/editor/AppPickerCell.h"
#include "ui/editor/AppPickerDelegate.h"
#include "ui/editor/AppPickerModel.h"
#include "ui/kit/Animations.h"

#include <QAccessible>
#include <QCursor>
#include <QFocusEvent>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int animationMs = 100;

bool isFromKeyboard(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

} // namespace

AppPickerGrid::AppPickerGrid(QWidget* parent)
    : QListView(parent)
    , m_iconLoader(new AppIconLoader(this))
    , m_cellSize(AppPickerCell::size())
{
    setItemDelegate(new AppPickerDelegate(this));
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    // This stops clicks and keys from selecting by themselves; select() called on the selection
    // model still works, and mirroring the picked applications relies on that.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the grid for the next control; the arrow keys move within it.
    setTabKeyNavigation(false);
    // Without tracking, move events would arrive only while a button is held, and the hover could
    // not follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    viewport()->setAttribute(Qt::WA_Hover);
    // The sheet's own background, opaque so that scrolling moves what is drawn instead of drawing it again.
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (AppPickerModel* model = pickerModel())
            model->toggle(index);
    });
    // The signal does not say which icons have loaded, so the whole viewport is painted again.
    connect(m_iconLoader, &AppIconLoader::iconsLoaded, viewport(), qOverload<>(&QWidget::update));
}

AppPickerGrid::~AppPickerGrid() = default;

void AppPickerGrid::setPickerModel(AppPickerModel* model)
{
    // Setting the model comes first because it also installs the selection model that
    // mirrorSelection() writes to. The call at the end brings over what the model already had
    // picked, for which no signal would come.
    setModel(model);
    // After the selection model's own reset, which clears what was mirrored.
    connect(model, &QAbstractItemModel::modelReset, this, &AppPickerGrid::mirrorSelection);
    connect(model, &AppPickerModel::applicationsReplaced, this, &AppPickerGrid::forgetApplications);
    mirrorSelection();
}

AppPickerModel* AppPickerGrid::pickerModel() const
{
    return qobject_cast<AppPickerModel*>(model());
}

int AppPickerGrid::contentWidth()
{
    // There is one gap fewer than there are columns, and the padding counts on both sides.
    return 2 * padding + columns * columnWidth + (columns - 1) * columnSpacing;
}

int AppPickerGrid::originX() const
{
    // In a viewport narrower than the columns the origin stays at 0, and the horizontal scroll bar
    // reaches the rest.
    return std::max(0, (viewport()->width() - contentWidth()) / 2);
}

int AppPickerGrid::rowPitch() const
{
    return m_cellSize.height() + rowSpacing;
}

int AppPickerGrid::contentHeight() const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    // Rounds up to whole lines: if there were 5 columns, 13 applications would give 17 / 5 = 3
    // lines. With no lines the height is 0, since the sum below would count a gap of minus one.
    const int lines = (rows + columns - 1) / columns;
    return lines == 0 ? 0 : 2 * padding + lines * m_cellSize.height() + (lines - 1) * rowSpacing;
}

// The rectangle is in content coordinates, before scrolling; visualRect() and paintEvent()
// subtract the scroll offsets from it. The row is not checked against the model, so callers pass
// one that is not negative.
QRect AppPickerGrid::cellRect(int row) const
{
    const int column = row % columns;
    const int line = row / columns;
    // Cells are a little wider than their column and sit centred on it.
    const int centreX = originX() + padding + column * (columnWidth + columnSpacing) + columnWidth / 2;
    return QRect(centreX - m_cellSize.width() / 2, padding + line * rowPitch(), m_cellSize.width(),
                 m_cellSize.height());
}

// Any number may be passed: an invalid index has row -1, so the key handling can ask about
// currentIndex().row() without testing the index first.
bool AppPickerGrid::isPickable(int row) const
{
    return model() && row >= 0 && row < model()->rowCount(rootIndex()) &&
           model()->flags(model()->index(row, 0, rootIndex())).testFlag(Qt::ItemIsEnabled);
}

int AppPickerGrid::firstPickableRow() const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    for (int row = 0; row < rows; ++row) {
        if (isPickable(row))
            return row;
    }
    return -1;
}

bool AppPickerGrid::focusFirstApplication()
{
    const int first = firstPickableRow();
    if (first < 0)
        return false;
    // The ring and the current index are set here and not left to focusInEvent(), because
    // setFocus() sends no event when the grid already has the focus.
    m_showsFocusRing = true;
    selectionModel()->setCurrentIndex(model()->index(first, 0, rootIndex()), QItemSelectionModel::NoUpdate);
    setFocus(Qt::TabFocusReason);
    scrollTo(currentIndex());
    viewport()->update();
    return true;
}

// A running fade gives its momentary value; otherwise the resting state decides. That is why a
// fade's entry can simply be removed once it ends.
qreal AppPickerGrid::progress(const QHash<qsizetype, Motion>& motions, qsizetype position, bool isOn)
{
    if (const auto found = motions.constFind(position); found != motions.constEnd() && found->animation)
        return found->value;
    return isOn ? 1 : 0;
}

qreal AppPickerGrid::selectionProgress(const QModelIndex& index) const
{
    const AppPickerModel* model = pickerModel();
    if (!model || !index.isValid())
        return 0;
    return progress(m_selectionMotions, model->position(index), model->isSelected(index));
}

qreal AppPickerGrid::hoverProgress(const QModelIndex& index) const
{
    const AppPickerModel* model = pickerModel();
    if (!model || !index.isValid())
        return 0;
    const qsizetype position = model->position(index);
    return progress(m_hoverMotions, position, position == m_hoveredPosition);
}

bool AppPickerGrid::showsFocusRing(const QModelIndex& index) const
{
    // The flag may stay set while the focus is elsewhere; hasFocus() is what hides the ring then.
    return m_showsFocusRing && hasFocus() && index.isValid() && index == currentIndex();
}

QRect AppPickerGrid::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex())
        return {};
    return cellRect(index.row()).translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex AppPickerGrid::indexAt(const QPoint& point) const
{
    if (!model())
        return {};
    const QPoint at = point + QPoint(horizontalOffset(), verticalOffset());
    // Half a gap is added so that each column's slot also takes in half the gap on either side,
    // where the cell reaches beyond its column. The test against cellRect() below then rejects
    // points that fall between cells.
    const int x = at.x() - originX() - padding + columnSpacing / 2;
    const int y = at.y() - padding;
    if (x < 0 || y < 0)
        return {};
    const int column = x / (columnWidth + columnSpacing);
    // Evaluated from left to right: the line is found first, then multiplied by the columns.
    const int row = y / rowPitch() * columns + column;
    if (column >= columns || row >= model()->rowCount(rootIndex()) || !cellRect(row).contains(at))
        return {};
    return model()->index(row, 0, rootIndex());
}

void AppPickerGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    const QRect cell = cellRect(index.row());
    const int lines = (model()->rowCount(rootIndex()) + columns - 1) / columns;
    const int line = index.row() / columns;
    // The first and last rows come into sight with the padding around them, the others with their spacing.
    const int top = line == 0 ? 0 : cell.top() - rowSpacing;
    // QRect::bottom() is the last pixel inside the rectangle, hence the 1 to get the edge below
    // it. The same holds for right() further down.
    const int bottom = line == lines - 1 ? contentHeight() : cell.bottom() + 1 + rowSpacing;
    const int height = viewport()->height();
    int value = verticalScrollBar()->value();
    // Moves as little as needed for EnsureVisible: with a top of 200, a bottom of 300, a height of
    // 250 and a value of 0, the new value is 50. If the row is taller than the viewport, its top
    // wins. A value out of range is no concern, as the scroll bar limits it.
    switch (hint) {
    case EnsureVisible:
        if (top < value)
            value = top;
        else if (bottom > value + height)
            value = std::max(top, bottom - height);
        break;
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = bottom - height;
        break;
    case PositionAtCenter:
        value = (top + bottom - height) / 2;
        break;
    }
    verticalScrollBar()->setValue(value);
    int across = horizontalScrollBar()->value();
    if (cell.left() < across)
        across = cell.left();
    else if (cell.right() + 1 > across + viewport()->width())
        across = cell.right() + 1 - viewport()->width();
    horizontalScrollBar()->setValue(across);
}

// Returns the current index when there is nowhere to go, so a caller has to compare the two to
// learn whether anything moved.
QModelIndex AppPickerGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    const QModelIndex current = currentIndex();
    // Walks from a row in even steps to the first pickable one, or gives -1 at either end. A step
    // of one column count stays in the same column, passing over disabled cells; in a short last
    // line there may be no cell below, and the cursor stays.
    const auto search = [&](int from, int step) {
        for (int row = from; row >= 0 && row < rows; row += step) {
            if (isPickable(row))
                return row;
        }
        return -1;
    };
    // At least one line, so that the page keys still move in a viewport lower than a row.
    const int linesPerPage = std::max(1, viewport()->height() / rowPitch());
    int target = -1;
    if (!current.isValid()) {
        target = cursorAction == MoveEnd ? search(rows - 1, -1) : search(0, 1);
    } else {
        const int from = current.row();
        switch (cursorAction) {
        case MoveLeft:
        case MovePrevious:
            target = search(from - 1, -1);
            break;
        case MoveRight:
        case MoveNext:
            target = search(from + 1, 1);
            break;
        case MoveUp:
            target = search(from - columns, -columns);
            break;
        case MoveDown:
            target = search(from + columns, columns);
            break;
        case MoveHome:
            target = search(0, 1);
            break;
        case MoveEnd:
            target = search(rows - 1, -1);
            break;
        case MovePageUp:
            // Jumps a page back, then searches forward for a pickable row. With 5 columns and 3
            // lines to a page, row 22 would lead to row 7, or to 8 if 7 is disabled. Arriving at
            // the starting row or past it means nothing pickable lies between, and the cursor
            // stays.
            target = search(std::max(0, from - linesPerPage * columns), 1);
            if (target >= from)
                target = -1;
            break;
        case MovePageDown:
            // The mirror image: a page ahead, limited to the last row, then searching backward.
            target = search(std::min(rows - 1, from + linesPerPage * columns), -1);
            if (target <= from)
                target = -1;
            break;
        }
    }
    return target >= 0 ? model()->index(target, 0, rootIndex()) : current;
}

int AppPickerGrid::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int AppPickerGrid::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool AppPickerGrid::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void AppPickerGrid::setSelection(const QRect&, QItemSelectionModel::SelectionFlags)
{
    // Nothing: the selection follows the model's picked applications, not the pointer.
}

QRegion AppPickerGrid::visualRegionForSelection(const QItemSelection& selection) const
{
    if (!model())
        return {};
    // Only the rows in sight: a selection may hold thousands.
    const int firstRow = std::max(0, (verticalOffset() - padding) / rowPitch()) * columns;
    // This may reach beyond the last line in sight, which costs little; the loop's limit at the
    // range's own bottom keeps the rows valid.
    const int lastRow = ((verticalOffset() + viewport()->height()) / rowPitch() + 1) * columns;
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        for (int row = std::max(range.top(), firstRow); row <= std::min(range.bottom(), lastRow); ++row)
            region += visualRect(model()->index(row, 0, rootIndex()));
    }
    return region;
}

void AppPickerGrid::updateGeometries()
{
    const QSize size = viewport()->size();
    verticalScrollBar()->setSingleStep(std::max(1, rowPitch() / 3));
    verticalScrollBar()->setPageStep(size.height());
    // The range is what does not fit: 900 points of content in a viewport of 600 scroll from 0 to
    // 300. Content that fits gives 0, and the bar hides.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - size.height()));
    horizontalScrollBar()->setSingleStep(std::max(1, (columnWidth + columnSpacing) / 3));
    horizontalScrollBar()->setPageStep(size.width());
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - size.width()));
    // The list view's own layout is never run; the item view's bookkeeping still is.
    QAbstractItemView::updateGeometries();
}

void AppPickerGrid::doItemsLayout()
{
    // The item view's version updates the geometries and repaints, which is enough, as no cell
    // positions are stored that could be out of date.
    QAbstractItemView::doItemsLayout();
}

QSize AppPickerGrid::viewportSizeHint() const
{
    return QSize(contentWidth(), contentHeight());
}

void AppPickerGrid::scrollContentsBy(int dx, int dy)
{
    // Shifts the pixels already drawn, so only the strip that comes into sight is painted. The
    // pointer may now be over another cell without having moved, so the hover is worked out again.
    viewport()->scroll(dx, dy);
    refreshHover();
}

void AppPickerGrid::resizeEvent(QResizeEvent* event)
{
    // Calls the item view's handler directly, past the list view's. It updates the scroll ranges
    // for the new size.
    QAbstractItemView::resizeEvent(event);
    // The columns stay centred.
    viewport()->update();
}

void AppPickerGrid::paintEvent(QPaintEvent* event)
{
    if (!model())
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // From here on the area is in content coordinates, like cellRect().
    const QRect area = event->rect().translated(horizontalOffset(), verticalOffset());
    const int rows = model()->rowCount(rootIndex());
    const int firstRow = std::max(0, (area.top() - padding) / rowPitch()) * columns;
    const int endRow = std::min(rows, ((area.bottom() - padding) / rowPitch() + 1) * columns);
    const QModelIndex current = currentIndex();
    for (int row = firstRow; row < endRow; ++row) {
        const QRect cell = cellRect(row);
        if (!cell.intersects(area))
            continue;
        const QModelIndex index = model()->index(row, 0, rootIndex());
        QStyleOptionViewItem cellOption = option;
        cellOption.rect = cell.translated(-horizontalOffset(), -verticalOffset());
        cellOption.index = index;
        // These state flags describe the cell as item views usually do; AppPickerDelegate does not
        // read them and asks the grid for its focus ring.
        if (!isPickable(row))
            cellOption.state &= ~QStyle::State_Enabled;
        if (index == current && hasFocus())
            cellOption.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, cellOption, index);
    }
}

void AppPickerGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    AppPickerModel* picker = pickerModel();
    if (!picker)
        return;
    // One application whose check state alone changed is a toggle, and fades from the opposite
    // state to the new one. Wider changes, or an empty role list, which means that anything may
    // have changed, copy the whole selection without a fade.
    if (topLeft == bottomRight && roles == QList<int>{Qt::CheckStateRole}) {
        const bool isSelected = picker->isSelected(topLeft);
        selectionModel()->select(topLeft, isSelected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
        animate(m_selectionMotions, picker->position(topLeft), isSelected ? 0 : 1, isSelected ? 1 : 0);
    } else if (roles.isEmpty() || roles.contains(Qt::CheckStateRole)) {
        mirrorSelection();
    }
}

void AppPickerGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The list view names the focused row by its place in its own layout, which this grid never makes.
    QAbstractItemView::currentChanged(current, previous);
    // Assistive technology hears of a new current row only while the grid has the focus; the row
    // serves as the child number.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
}

void AppPickerGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive())
        return;
    // At most one event goes out for what was added and one for what was removed, each naming the
    // first row of its first range, however many rows changed.
    for (const auto& [range, type] :
         {std::pair(selected, QAccessible::SelectionAdd), std::pair(deselected, QAccessible::SelectionRemove)}) {
        if (range.isEmpty())
            continue;
        QAccessibleEvent event(this, type);
        event.setChild(range.first().top());
        QAccessible::updateAccessibility(&event);
    }
}

void AppPickerGrid::keyPressEvent(QKeyEvent* event)
{
    // The starting value is never used: each case that goes on to the move below sets its own.
    CursorAction action = MoveNext;
    switch (event->key()) {
    case Qt::Key_Space:
        if (AppPickerModel* model = pickerModel(); model && isPickable(currentIndex().row())) {
            m_showsFocusRing = true;
            model->toggle(currentIndex());
        }
        // Accepted even when nothing could be toggled, so a space neither starts the list view's
        // type-ahead search nor reaches the parent.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return picks the focused application while nothing is picked; after that it is the sheet's, and
        // confirms.
        if (AppPickerModel* model = pickerModel();
            model && model->selectionCount() == 0 && isPickable(currentIndex().row())) {
            m_showsFocusRing = true;
            model->toggle(currentIndex());
            event->accept();
            return;
        }
        // An ignored key event goes on to the parent widget, which is how Return and Escape get
        // out of the grid.
        event->ignore();
        return;
    case Qt::Key_Escape:
        event->ignore();
        return;
    case Qt::Key_Up:
        // Up from the first line, or with no current application, leaves the grid through the
        // signal.
        if (!currentIndex().isValid() || currentIndex().row() < columns) {
            Q_EMIT leftUpward();
            event->accept();
            return;
        }
        action = MoveUp;
        break;
    case Qt::Key_Down:
        action = MoveDown;
        break;
    case Qt::Key_Left:
        action = MoveLeft;
        break;
    case Qt::Key_Right:
        action = MoveRight;
        break;
    case Qt::Key_Home:
        action = MoveHome;
        break;
    case Qt::Key_End:
        action = MoveEnd;
        break;
    case Qt::Key_PageUp:
        action = MovePageUp;
        break;
    case Qt::Key_PageDown:
        action = MovePageDown;
        break;
    default:
        // Other keys, such as letters for the type-ahead search, are the list view's and leave the
        // ring as it is.
        QListView::keyPressEvent(event);
        return;
    }
    m_showsFocusRing = true;
    const QModelIndex target = moveCursor(action, event->modifiers());
    // NoUpdate moves the focus without touching what is picked. When the cursor stays put, no
    // change of the current index triggers a repaint, so the cell is updated here for a ring that
    // may just have been turned on.
    if (target.isValid() && target != currentIndex())
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    else
        viewport()->update(visualRect(currentIndex()));
    event->accept();
}

void AppPickerGrid::focusInEvent(QFocusEvent* event)
{
    // The ring is for finding the focus from the keyboard; a click shows none.
    m_showsFocusRing = isFromKeyboard(event->reason());
    // Tabbing in starts at the first pickable application, even if another was current before; a
    // shortcut shows the ring but keeps the current one.
    if (m_showsFocusRing && event->reason() != Qt::ShortcutFocusReason) {
        if (const int first = firstPickableRow(); first >= 0)
            selectionModel()->setCurrentIndex(model()->index(first, 0, rootIndex()), QItemSelectionModel::NoUpdate);
    }
    QListView::focusInEvent(event);
}

void AppPickerGrid::mousePressEvent(QMouseEvent* event)
{
    // A click in a grid that already has the focus brings no focus event, so the ring is turned
    // off here as well.
    m_showsFocusRing = false;
    QListView::mousePressEvent(event);
}

bool AppPickerGrid::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // Hover and mouse events may report the same move; setHovered() ignores a repeated
        // position.
        setHovered(indexAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
        break;
    case QEvent::MouseMove:
        setHovered(indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        setHovered({});
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void AppPickerGrid::mirrorSelection()
{
    AppPickerModel* picker = pickerModel();
    if (!picker || !selectionModel())
        return;
    QItemSelection selection;
    const QList<int> rows = picker->selectedRows();
    // Joins neighbouring rows into ranges, so that a long selection stays cheap: rows 2, 3, 4 and
    // 8 become 2 to 4 and 8 alone. An empty list clears the selection.
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype last = first;
        while (last + 1 < rows.size() && rows.at(last + 1) == rows.at(last) + 1)
            ++last;
        selection.select(picker->index(rows.at(first)), picker->index(rows.at(last)));
        first = last + 1;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void AppPickerGrid::forgetApplications()
{
    // The keys are positions in the old set of applications and would stand for others in the new
    // one, so the fades are dropped and not played to their end.
    for (QHash<qsizetype, Motion>* motions : {&m_selectionMotions, &m_hoverMotions}) {
        for (const Motion& motion : std::as_const(*motions)) {
            if (motion.animation)
                motion.animation->stop();
        }
        motions->clear();
    }
    m_hoveredPosition = -1;
}

void AppPickerGrid::setHovered(const QModelIndex& index)
{
    const AppPickerModel* picker = pickerModel();
    const qsizetype position = picker && index.isValid() ? picker->position(index) : -1;
    if (position == m_hoveredPosition)
        return;
    // The new position is stored before the fades start, because hoverProgress() falls back on it
    // wherever no fade is running. -1 stands for no application.
    const qsizetype left = std::exchange(m_hoveredPosition, position);
    if (left >= 0)
        animate(m_hoverMotions, left, 1, 0);
    if (position >= 0)
        animate(m_hoverMotions, position, 0, 1);
}

void AppPickerGrid::refreshHover()
{
    if (viewport()->underMouse())
        setHovered(indexAt(viewport()->mapFromGlobal(QCursor::pos())));
}

// The caller changes the underlying state first, as that is what shows once the entry is gone. The
// hash has to be a member of the grid, since the connections below keep a reference to it.
void AppPickerGrid::animate(QHash<qsizetype, Motion>& motions, qsizetype position, qreal from, qreal to)
{
    const auto running = motions.find(position);
    const bool isRunning = running != motions.end() && running->animation;
    // A fade that is interrupted goes on from where it is: an application unpicked at 0.6 goes
    // from 0.6 to 0, with no jump to 1.
    const qreal start = isRunning ? running->value : from;
    if (isRunning)
        running->animation->stop();
    // qFuzzyCompare() compares relative to the values and is of no use near 0, so both are raised
    // by 1.
    if (!Animations::areEnabled(this) || qFuzzyCompare(start + 1, to + 1)) {
        motions.remove(position);
        updateApplication(position);
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(start);
    animation->setEndValue(to);
    animation->setDuration(animationMs);
    animation->setEasingCurve(Animations::easeOut());
    // The entry is in place before the animation starts, so that its first value finds somewhere
    // to go.
    motions.insert(position, Motion{start, animation});
    connect(animation, &QVariantAnimation::valueChanged, this, [this, &motions, position](const QVariant& value) {
        if (const auto found = motions.find(position); found != motions.end())
            found->value = value.toReal();
        updateApplication(position);
    });
    connect(animation, &QAbstractAnimation::finished, this, [this, &motions, position, animation] {
        // The entry may belong to a newer animation by now; only the one that finished may remove
        // its own.
        if (const auto found = motions.find(position); found != motions.end() && found->animation == animation)
            motions.erase(found);
        updateApplication(position);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppPickerGrid::updateApplication(qsizetype position)
{
    if (const AppPickerModel* picker = pickerModel()) {
        // A position may have no index in the model at the moment, and then there is nothing to
        // repaint.
        if (const QModelIndex index = picker->indexAtPosition(position); index.isValid())
            viewport()->update(visualRect(index));
    }
}
