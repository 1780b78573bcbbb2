#include "ui/dnd/FileURLDropDelegate.h"

#include "ui/dnd/CompanionURLCollector.h"
#include "ui/dnd/FileDropAction.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

FileURLDropDelegate::FileURLDropDelegate(std::function<void(bool)> setTargeted,
                                         std::function<void(const QList<QUrl>&)> onDrop, QObject* parent)
    : QObject(parent)
    , m_setTargeted(std::move(setTargeted))
    , m_onDrop(std::move(onDrop))
{}

bool FileURLDropDelegate::validateDrop(const QMimeData* data) const
{
    return offersFileURLs(data);
}

void FileURLDropDelegate::dropEntered()
{
    if (m_setTargeted)
        m_setTargeted(true);
}

void FileURLDropDelegate::dropExited()
{
    if (m_setTargeted)
        m_setTargeted(false);
}

void FileURLDropDelegate::performDrop(const QMimeData* data)
{
    if (m_setTargeted)
        m_setTargeted(false);
    loadDroppedFileURLs(data, this, [this](const QList<QUrl>& urls) {
        if (m_onDrop)
            m_onDrop(urls);
    });
}

void FileURLDropDelegate::attach(QWidget* target)
{
    Q_ASSERT(target);
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool FileURLDropDelegate::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (validateDrop(drag->mimeData())) {
            acceptFileDrop(*drag);
            dropEntered();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (validateDrop(drag->mimeData()))
            acceptFileDrop(*drag);
        else
            drag->ignore();
        return true;
    }
    case QEvent::DragLeave:
        dropExited();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (validateDrop(drop->mimeData())) {
            acceptFileDrop(*drop);
            performDrop(drop->mimeData());
        } else {
            drop->ignore();
            dropExited();
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
