/*
 * Chooses copy, then link, then IgnoreAction, by the same steps as DropDelegate::acceptFileDrop(),
 * for callers without a delegate.
 */
#include "ui/dnd/FileDropAction.h"

#include <QDropEvent>

void acceptFileDrop(QDropEvent& event)
{
    const Qt::DropActions offered = event.possibleActions();
    if (offered.testFlag(Qt::CopyAction))
        event.setDropAction(Qt::CopyAction);
    else if (offered.testFlag(Qt::LinkAction))
        event.setDropAction(Qt::LinkAction);
    else
        event.setDropAction(Qt::IgnoreAction);
    event.accept();
}
