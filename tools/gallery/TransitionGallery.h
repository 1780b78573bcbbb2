#pragma once

#include "ui/kit/ColorScheme.h"

#include <QImage>
#include <QList>
#include <QString>

#include <utility>

// Changes of a folder's look as the editor's preview shows them: for each, the picture before the change,
// the first frame of its fade and the picture after it, as (picture name, picture) pairs.
QList<std::pair<QString, QImage>> transitionPictures(ColorScheme scheme);
