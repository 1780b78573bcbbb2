#pragma once

#include "platform/BundleCopier.h"

// A walk through descriptors (openat, fstatat) that never follows a link inside the tree. Files are cloned
// with FICLONE (Btrfs, XFS), else copied in the kernel (copy_file_range), else read and written.
class LinuxBundleCopier : public BundleCopier
{
public:
    void copyBundle(const QString& source, const QString& destination) const override;
};
