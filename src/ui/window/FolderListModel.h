#pragma once

#include "model/DockFolder.h"
#include "ui/appearance/DockIconPainter.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

class QMimeData;

// The sidebar's rows: the App Store folder's row first when it is shown, then one row per folder of the
// store, in the store's order. The main window hands it the rows after every change; the model announces
// only what changed, so that a change of one folder among a thousand repaints one row.
class FolderListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        FolderIDRole = Qt::UserRole + 1,
        IsAppStoreRowRole,
        IsLockedRole,
        IsInstalledRole,
        IsDropTargetedRole,
        IsBusyRole,
    };

    struct Row
    {
        DockFolder folder;
        bool isLocked = false;
        bool isInstalled = false;
        bool isAppStoreRow = false;
        // A Dock-app task of the folder runs or waits.
        bool isBusy = false;

        bool operator==(const Row&) const = default;
    };

    // Moves of folder rows inside the sidebar carry the ids of the moved folders in this format.
    static QString folderIDsMimeType();

    explicit FolderListModel(QObject* parent = nullptr);

    void setRows(QList<Row> rows);
    const Row& row(int index) const { return m_rows.at(index); }
    // The row showing the folder with this id, or -1.
    int rowOf(const QUuid& folderID) const;
    // How many rows come before the first folder of the store: 1 while the App Store row is shown.
    int folderOffset() const { return m_folderOffset; }

    void setDropTargetedFolderID(const std::optional<QUuid>& folderID);
    const std::optional<QUuid>& dropTargetedFolderID() const { return m_dropTargetedFolderID; }

    // What the row's thumbnail draws, decoded once per change of the folder.
    const DockIconAppearance& appearance(int index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

    static QList<QUuid> folderIDs(const QMimeData* data);

private:
    void emitRowChanged(const std::optional<QUuid>& folderID);

    QList<Row> m_rows;
    QHash<QUuid, int> m_rowByID;
    int m_folderOffset = 0;
    std::optional<QUuid> m_dropTargetedFolderID;
    mutable QList<std::optional<DockIconAppearance>> m_appearances;
};
