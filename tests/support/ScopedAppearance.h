#pragma once

#include "ui/kit/CompanionAppearance.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <ostream>

// Readable test names and failure messages for a scheme.
inline void PrintTo(ColorScheme scheme, std::ostream* out)
{
    *out << (scheme == ColorScheme::Dark ? "dark" : "light");
}

// Draws the application in the program's style and palette for a scheme (and accent) while it lives, as
// the program does, and puts the test program's own style and palette back afterwards.
class ScopedAppearance
{
public:
    explicit ScopedAppearance(ColorScheme scheme, QColor accent = QColor())
        : m_styleName(QApplication::style()->name())
        , m_palette(QApplication::palette())
    {
        CompanionAppearance::apply({scheme, accent.isValid() ? accent : ColorSchemes::defaultAccent(scheme)});
    }
    ~ScopedAppearance()
    {
        QApplication::setStyle(QStyleFactory::create(m_styleName));
        QApplication::setPalette(m_palette);
    }
    ScopedAppearance(const ScopedAppearance&) = delete;
    ScopedAppearance& operator=(const ScopedAppearance&) = delete;

private:
    QString m_styleName;
    QPalette m_palette;
};
