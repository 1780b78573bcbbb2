#pragma once

#include <QString>

// The About box's text: the program's version and build, its licence, and the libraries it is made with.
namespace AboutText {

QString title();
// Rich text.
QString body();

} // namespace AboutText
