#pragma once

#include "ui/kit/ColorScheme.h"

#include <QImage>
#include <QList>
#include <QString>

#include <utility>

// The items grid (empty, drop-targeted, full, hovered and dragged, locked) and the application picker
// (loading, apps with a selection, searched, no results, nothing found), drawn in one scheme from the sample
// files under `samplesRoot` (its "Applications" folder and whatever else lies there): (picture name, picture)
// pairs.
QList<std::pair<QString, QImage>> gridPictures(ColorScheme scheme, const QString& samplesRoot);
