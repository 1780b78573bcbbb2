#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// What the host reads from its own Contents/Info.plist: a copy made for a Dock folder carries the
// folder's id and the folder's name as its display name.
struct HostBundle
{
    QString bundlePath;
    // "CFBundleIdentifier": the desktop file name of the running copy, so that its windows group under the
    // launcher made for it.
    QString bundleIdentifier;
    QString displayName;
    std::optional<QUuid> dockFolderID;

    // The bundle around an executable in <bundle>/Contents/MacOS.
    static HostBundle fromExecutableDirectory(const QString& executableDirectory);
};
