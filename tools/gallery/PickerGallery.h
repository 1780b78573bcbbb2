#pragma once

#include "ui/kit/ColorScheme.h"

#include <QImage>
#include <QList>
#include <QString>

#include <utility>

// The appearance pickers in their states, drawn in one scheme: (picture name, picture) pairs.
QList<std::pair<QString, QImage>> pickerPictures(ColorScheme scheme);
