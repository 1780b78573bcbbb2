#pragma once

#include "model/DockFolder.h"

#include <QList>

// One folder operation the user made, as the folders stood just before and just after it: enough to take it
// back and make it again later, by id, over whatever has changed since.
struct FolderChange
{
    enum class Operation {
        AddFolder,
        RemoveFolder,
        MoveFolder,
        EditFolder,
        Rename,
        SetAccentColor,
        SetIconSymbol,
        SetCustomIcon,
        SetGridColumns,
        AddItems,
        RemoveItem,
        MoveItem,
        ImportFolders,
    };

    Operation operation = Operation::EditFolder;
    QList<DockFolder> before{};
    QList<DockFolder> after{};

    bool operator==(const FolderChange&) const = default;
};
