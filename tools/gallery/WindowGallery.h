#pragma once

#include "model/DockFolder.h"

#include <QList>
#include <QString>
#include <QStringList>

// Pictures of the whole main window in its main states, in the light and the dark scheme, each in a
// temporary home of its own. Items are the gallery's sample applications, folders and documents.
bool writeWindowGallery(const QString& output, const QList<DockFolderItem>& items, QStringList& written);
