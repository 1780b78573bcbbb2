#include "ui/editor/ItemsGridScrollArea.h"

#include "ui/editor/FolderItemsGrid.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int minimumVisibleHeight = 60;

} // namespace

ItemsGridScrollArea::ItemsGridScrollArea(FolderItemsGrid* grid, QWidget* parent)
    : QScrollArea(parent)
    , m_grid(grid)
{
    Q_ASSERT(grid);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Tab goes from cell to cell; the area follows the focus by itself.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    grid->setPaintsBackground(false);
    setWidget(grid);
    // The area draws the grid's background; the grid itself stays see-through.
    grid->setAutoFillBackground(false);
    // Arrow keys move the focus between cells without Tab's scrolling: follow it here.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { revealFocus(now); });
}

QSize ItemsGridScrollArea::sizeHint() const
{
    if (!m_grid)
        return QScrollArea::sizeHint();
    const int width = viewport()->width() > 0 ? viewport()->width() : m_grid->sizeHint().width();
    return QSize(m_grid->sizeHint().width(), m_grid->heightForWidth(width));
}

QSize ItemsGridScrollArea::minimumSizeHint() const
{
    if (!m_grid)
        return QScrollArea::minimumSizeHint();
    // Down to part of a row when the window is at its smallest and banners take some of its height.
    return QSize(m_grid->minimumSizeHint().width(), std::min(m_grid->minimumHeight(), minimumVisibleHeight));
}

void ItemsGridScrollArea::paintEvent(QPaintEvent*)
{
    if (!m_grid)
        return;
    QPainter painter(viewport());
    m_grid->paintBackground(painter, QRectF(viewport()->rect()));
}

void ItemsGridScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The rows the grid needs follow its width.
    if (viewport()->width() != m_hintedWidth) {
        m_hintedWidth = viewport()->width();
        updateGeometry();
    }
}

bool ItemsGridScrollArea::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // The grid asks for another height: the card makes room for it, and the area sizes it again.
        updateGeometry();
        QScrollArea::event(event);
        return true;
    }
    return QScrollArea::viewportEvent(event);
}

void ItemsGridScrollArea::revealFocus(QWidget* focused)
{
    if (!m_grid || !focused || focused == m_grid || !m_grid->isAncestorOf(focused))
        return;
    ensureWidgetVisible(focused, 0, 0);
}
