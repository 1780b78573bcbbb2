#pragma once

#include <QString>
#include <QStringList>

// Pictures of the whole folder editor (a folder with items, one in the Dock, a locked one, an empty one, one
// with 20 items, one with a file dragged over its card), light and dark. The editor works on a store in a
// temporary home, filled with the sample files under `samplesRoot`. Appends the written paths.
bool renderEditorGallery(const QString& output, const QString& samplesRoot, QStringList& written);
