#pragma once

#include "ui/dnd/FileURLDropDelegate.h"

// The drop target of the editor's contents card: file URLs only, highlighted while a file drag is over it.
class FolderGridDropDelegate : public FileURLDropDelegate
{
    Q_OBJECT

public:
    using FileURLDropDelegate::FileURLDropDelegate;
};
