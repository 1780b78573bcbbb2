#include "ui/dnd/CompanionItemDropDelegate.h"

#include "ui/dnd/CompanionURLCollector.h"
#include "ui/dnd/FileDropAction.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

CompanionItemDropDelegate::CompanionItemDropDelegate(qsizetype targetIndex, DockFolderItem targetItem,
                                                     DraggedItemBinding draggedItemID,
                                                     std::function<void(const QUuid&, qsizetype)> onMove,
                                                     std::function<void(const QList<QUrl>&)> onAdd, QObject* parent)
    : QObject(parent)
    , m_targetIndex(targetIndex)
    , m_targetItem(std::move(targetItem))
    , m_draggedItemID(std::move(draggedItemID))
    , m_onMove(std::move(onMove))
    , m_onAdd(std::move(onAdd))
{}

void CompanionItemDropDelegate::setTarget(qsizetype targetIndex, const DockFolderItem& targetItem)
{
    m_targetIndex = targetIndex;
    m_targetItem = targetItem;
}

bool CompanionItemDropDelegate::validateDrop(const QMimeData* data) const
{
    return m_isEnabled && data && (offersFileURLs(data) || data->hasText());
}

void CompanionItemDropDelegate::dropEntered()
{
    if (!m_isEnabled)
        return;
    if (const std::optional<QUuid> dragged = m_draggedItemID.get(); dragged && m_onMove)
        m_onMove(*dragged, m_targetIndex);
}

void CompanionItemDropDelegate::dropExited() {}

void CompanionItemDropDelegate::performDrop(const QMimeData* data)
{
    if (m_draggedItemID.get()) {
        // The order already changed while the item travelled over the cells.
        m_draggedItemID.set(std::nullopt);
        return;
    }
    if (!m_isEnabled)
        return;
    loadDroppedFileURLs(data, this, [this](const QList<QUrl>& urls) {
        if (m_isEnabled && m_onAdd)
            m_onAdd(urls);
    });
}

void CompanionItemDropDelegate::attach(QWidget* target)
{
    Q_ASSERT(target);
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

namespace {

// The grid's own items move; files from elsewhere are only referred to.
void acceptDrop(QDropEvent& event, bool isOwnItem)
{
    if (isOwnItem)
        event.acceptProposedAction();
    else
        acceptFileDrop(event);
}

} // namespace

bool CompanionItemDropDelegate::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!validateDrop(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        acceptDrop(*drop, m_draggedItemID.get().has_value());
        if (event->type() == QEvent::DragEnter)
            dropEntered();
        else if (event->type() == QEvent::Drop)
            performDrop(drop->mimeData());
        return true;
    }
    case QEvent::DragLeave:
        dropExited();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
