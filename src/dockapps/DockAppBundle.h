#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// A bundle in the Dock apps directory and the folder id its Info.plist names, if it names one.
struct DockAppBundle
{
    QString path;
    std::optional<QUuid> folderID;
    bool operator==(const DockAppBundle&) const = default;
};
