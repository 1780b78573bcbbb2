#pragma once

#include "model/DockFolder.h"
#include "ui/kit/ColorScheme.h"

#include <QList>
#include <QString>
#include <QStringList>

// Pictures of the whole main window in its main states, in the light and the dark scheme, each in a
// temporary home of its own. Items are the gallery's sample applications, folders and documents.
bool writeWindowGallery(const QString& output, const QList<DockFolderItem>& items, QStringList& written);

// The window as the program itself builds it on start (its style and palette taken from the platform's
// palette, as main() does), in the state of the gallery's picture "window-<programShotName>-<scheme>.png",
// so that the two can be compared.
extern const char* const programShotName;
bool writeProgramShot(ColorScheme scheme, const QString& path, const QList<DockFolderItem>& items);
