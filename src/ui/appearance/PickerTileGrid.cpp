#include "ui/appearance/PickerTileGrid.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace {

// Columns shown when nothing constrains the width, as in the editor's sidebar-width column.
constexpr int preferredColumns = 8;
// The fewest tiles a last row may have under full ones.
constexpr int minimumLastRow = 3;

} // namespace

PickerTileGrid::PickerTileGrid(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PickerTileGrid::setMinimumColumnWidth(int width)
{
    m_minimumColumnWidth = std::max(1, width);
    updateGeometry();
    relayout();
}

void PickerTileGrid::setSpacing(int horizontal, int vertical)
{
    m_horizontalSpacing = horizontal;
    m_verticalSpacing = vertical;
    updateGeometry();
    relayout();
}

void PickerTileGrid::addTile(QAbstractButton* tile)
{
    Q_ASSERT(tile);
    tile->setParent(this);
    tile->installEventFilter(this);
    m_tiles.append(tile);
    tile->show();
    updateGeometry();
    relayout();
}

void PickerTileGrid::setTabStop(QAbstractButton* stop)
{
    for (const QPointer<QAbstractButton>& tile : m_tiles) {
        if (tile)
            tile->setFocusPolicy(tile == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

int PickerTileGrid::columnCountFor(int width) const
{
    const int fitting = std::max(1, (width + m_horizontalSpacing) / (m_minimumColumnWidth + m_horizontalSpacing));
    const int count = int(m_tiles.size());
    if (count <= fitting)
        return std::max(1, count);
    // As few rows as fit, filled as evenly as they can be: a last row of one or two tiles under full ones
    // takes a row more instead.
    for (int rows = (count + fitting - 1) / fitting; rows <= count; ++rows) {
        const int columns = (count + rows - 1) / rows;
        const int last = count - (rows - 1) * columns;
        if (last >= std::min(columns, minimumLastRow))
            return columns;
    }
    return fitting;
}

QSize PickerTileGrid::tileSize() const
{
    QSize size(0, 0);
    for (const QPointer<QAbstractButton>& tile : m_tiles) {
        if (tile)
            size = size.expandedTo(tile->sizeHint());
    }
    return size;
}

int PickerTileGrid::heightForWidth(int width) const
{
    if (m_tiles.isEmpty())
        return 0;
    const int columns = columnCountFor(width);
    const int rows = int((m_tiles.size() + columns - 1) / columns);
    return rows * tileSize().height() + (rows - 1) * m_verticalSpacing;
}

QSize PickerTileGrid::sizeHint() const
{
    const int columns = std::min<int>(preferredColumns, std::max<int>(1, int(m_tiles.size())));
    const int width = columns * m_minimumColumnWidth + (columns - 1) * m_horizontalSpacing;
    return QSize(width, heightForWidth(width));
}

QSize PickerTileGrid::minimumSizeHint() const
{
    // The height follows the width through heightForWidth(); a minimum taken from one column would make
    // layouts reserve the grid's tallest form at every width.
    return QSize(m_minimumColumnWidth, tileSize().height());
}

void PickerTileGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void PickerTileGrid::relayout()
{
    const int columns = columnCount();
    const QSize tile = tileSize();
    // The first column starts at the left edge and the last ends at the right one, as the rows of other
    // controls in the same column do.
    const double step = columns > 1 ? double(width() - tile.width()) / (columns - 1) : 0;
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        if (!m_tiles[i])
            continue;
        const int row = int(i / columns);
        const int column = int(i % columns);
        const int x = int(std::lround(column * step));
        const int y = row * (tile.height() + m_verticalSpacing);
        m_tiles[i]->setGeometry(x, y, tile.width(), tile.height());
    }
}

bool PickerTileGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto it = std::ranges::find(m_tiles, watched);
        if (it != m_tiles.end()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            switch (key) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
                moveFocus(it - m_tiles.begin(), key);
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PickerTileGrid::moveFocus(qsizetype from, int key)
{
    const qsizetype count = m_tiles.size();
    const int columns = columnCount();
    qsizetype to = from;
    switch (key) {
    case Qt::Key_Left:
        to = from - 1;
        break;
    case Qt::Key_Right:
        to = from + 1;
        break;
    case Qt::Key_Up:
        to = from - columns;
        break;
    case Qt::Key_Down:
        to = from + columns;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = count - 1;
        break;
    default:
        break;
    }
    if (layoutDirection() == Qt::RightToLeft && (key == Qt::Key_Left || key == Qt::Key_Right))
        to = 2 * from - to;
    if (to < 0 || to >= count || !m_tiles[to])
        return;
    m_tiles[to]->setFocus(Qt::TabFocusReason);
}
