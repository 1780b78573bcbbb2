#pragma once

#include <QString>
#include <QStringList>

// Pictures of the items grid (empty, drop-targeted, full, hovered and dragged, locked) and of the application
// picker (loading, apps with a selection, no results), light and dark, made from the sample files under
// `samplesRoot` (its "Applications" folder and whatever else lies there). Appends the written paths.
bool renderGridGallery(const QString& output, const QString& samplesRoot, QStringList& written);
