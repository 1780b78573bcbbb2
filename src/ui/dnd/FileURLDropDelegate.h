#pragma once

#include "ui/dnd/DropDelegate.h"

// A drop target that takes file URLs only and tells whether a file drag is over it. The contents card and
// the sidebar rows share it, through FolderGridDropDelegate and FolderRowDropDelegate.
class FileURLDropDelegate : public DropDelegate
{
    Q_OBJECT

public:
    explicit FileURLDropDelegate(QObject* parent = nullptr);

    bool isTargeted() const { return m_isTargeted; }

    // Only drags that offer file URLs; an item dragged inside a grid offers plain text and is refused.
    bool validateDrop(const QMimeData* data) const override;
    void dropEntered() override;
    void dropExited() override;
    // Clears the highlight and hands the dropped file URLs on, later, on the main thread, when there are any.
    void performDrop(const QMimeData* data) override;

Q_SIGNALS:
    // A file drag came over the target (true), or left it or was dropped (false).
    void targetedChanged(bool isTargeted);

private:
    void setTargeted(bool isTargeted);

    bool m_isTargeted = false;
};
