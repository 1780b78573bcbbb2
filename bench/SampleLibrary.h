#pragma once

#include "model/DockFolder.h"

// A library the size of a heavy user's: by default 1,000 folders of 20 items each and a custom icon of
// 40 KB of random bytes in every tenth folder, about 8.9 MB as a file. The same every time; another
// variant has other ids, names and URLs.
DockFolderLibrary makeSampleLibrary(int folderCount = 1000, int variant = 0);
