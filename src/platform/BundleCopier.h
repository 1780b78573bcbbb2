#pragma once

#include <QString>

// Copies a bundle's directory tree, as the Dock apps are made from the host.
class BundleCopier
{
public:
    virtual ~BundleCopier() = default;

    // Copies the tree at source to destination, which must not exist yet; its parent must. Symbolic links
    // inside the tree are copied as links, never followed; a link at source itself is followed, so a linked
    // bundle is copied as the bundle it points to. Permissions and the access and modification times (to the
    // nanosecond) are kept. File contents are cloned where the file system can, otherwise copied. Raises
    // PlatformError on the first failure; what was copied until then stays.
    virtual void copyBundle(const QString& source, const QString& destination) const = 0;
};
