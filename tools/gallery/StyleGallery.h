#pragma once

#include "ui/kit/ColorScheme.h"

#include <QImage>
#include <QList>
#include <QString>

#include <utility>

// The program's controls in one scheme: push buttons in each role and state, toolbar buttons, the generic
// application icon at several sizes, and Qt's own file and colour dialogs as they stand in where the
// platform has none (the file dialog showing `samplesRoot`): (picture name, picture) pairs.
QList<std::pair<QString, QImage>> stylePictures(ColorScheme scheme, const QString& samplesRoot);
