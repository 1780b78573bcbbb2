#pragma once

#include "ui/dnd/FileURLDropDelegate.h"

// The drop target of a sidebar folder row: file URLs only, highlighted while a file drag is over it.
class FolderRowDropDelegate : public FileURLDropDelegate
{
    Q_OBJECT

public:
    using FileURLDropDelegate::FileURLDropDelegate;
};
