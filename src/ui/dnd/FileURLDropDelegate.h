#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class QMimeData;
class QWidget;

// A drop target that takes file URLs only and reports whether a file drag is over it. The contents card and
// the sidebar rows share it, through FolderGridDropDelegate and FolderRowDropDelegate.
class FileURLDropDelegate : public QObject
{
    Q_OBJECT

public:
    FileURLDropDelegate(std::function<void(bool)> setTargeted, std::function<void(const QList<QUrl>&)> onDrop,
                        QObject* parent = nullptr);

    // Only drags that offer file URLs; an item dragged inside a grid offers plain text and is refused.
    bool validateDrop(const QMimeData* data) const;
    void dropEntered();
    void dropExited();
    // Clears the highlight and hands the dropped file URLs to onDrop, later, on the main thread, when there
    // are any.
    void performDrop(const QMimeData* data);

    // Routes the target's drag events to the four operations.
    void attach(QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(bool)> m_setTargeted;
    std::function<void(const QList<QUrl>&)> m_onDrop;
};
