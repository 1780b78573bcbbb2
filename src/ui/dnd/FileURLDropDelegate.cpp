/*
 * Keeps the hover state in step with the drag and leaves loading to the base class.
 */
#include "ui/dnd/FileURLDropDelegate.h"

FileURLDropDelegate::FileURLDropDelegate(QObject* parent)
    : DropDelegate(parent)
{}

bool FileURLDropDelegate::validateDrop(const QMimeData* data) const
{
    return isEnabled() && offersFileURLs(data);
}

void FileURLDropDelegate::dropEntered()
{
    setTargeted(true);
}

void FileURLDropDelegate::dropExited()
{
    setTargeted(false);
}

void FileURLDropDelegate::performDrop(const QMimeData* data)
{
    // A drop brings no leave event, so the state is cleared here, before the loading starts.
    setTargeted(false);
    loadDroppedFiles(data);
}

void FileURLDropDelegate::setTargeted(bool isTargeted)
{
    // Lets targetedChanged() report real changes only.
    if (m_isTargeted == isTargeted)
        return;
    m_isTargeted = isTargeted;
    Q_EMIT targetedChanged(isTargeted);
}
