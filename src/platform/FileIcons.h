#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where the pictures of files and applications come from (NSWorkspace iconForFile: and the bundle's icon
// file on macOS). Images leave here encoded (ICNS, PNG, TIFF ...) or as the file that holds them, so that
// no image type enters the core; the views decode them.
class FileIcons
{
public:
    virtual ~FileIcons() = default;

    // The icon file an application bundle names in its Info.plist: "CFBundleIconFile" inside
    // Contents/Resources, with ".icns" added when the name has no extension. Nothing when the bundle names
    // none; whether the file exists is not checked.
    virtual std::optional<QString> bundleIconFile(const QString& bundlePath) const = 0;

    // The system's own picture of the item at path, encoded. Nothing when the system has none to give; the
    // views then draw the generic icon of the item's kind.
    virtual std::optional<QByteArray> iconImage(const QString& path) const = 0;
};
