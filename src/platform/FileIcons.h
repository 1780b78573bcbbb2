#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How a launcher file names its picture rather than holding it: a name in the desktop's icon theme, or
// else an image file. Both empty when it names none.
struct IconReference
{
    QString themeName;
    QString filePath;

    bool operator==(const IconReference&) const = default;
};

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

    // The picture a desktop entry (a ".desktop" file, what a picked desktop application is kept as) names
    // with its Icon= key. Nothing when the path is no entry that can be read: gone, not an application, or
    // its program missing. Systems without desktop entries have none.
    virtual std::optional<IconReference> desktopEntryIcon(const QString& entryPath) const
    {
        Q_UNUSED(entryPath);
        return std::nullopt;
    }
};
