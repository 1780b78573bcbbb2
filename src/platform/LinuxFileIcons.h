#pragma once

#include "platform/FileIcons.h"

// Bundles are laid out as on macOS, so an application's picture is its bundle's ICNS file. A desktop entry
// names its picture, read through GIO as the application catalog reads it. Anything else has no picture of
// its own here: the views take the desktop theme's icon for its kind.
class LinuxFileIcons : public FileIcons
{
public:
    std::optional<QString> bundleIconFile(const QString& bundlePath) const override;
    std::optional<QByteArray> iconImage(const QString& path) const override;
    std::optional<IconReference> desktopEntryIcon(const QString& entryPath) const override;
};
