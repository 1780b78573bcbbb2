#pragma once

#include "ui/kit/CompanionAppearance.h"

#include <QObject>
#include <QPalette>

#include <functional>

// Keeps the program's look in step with the system's: reads the platform's palette as the program starts and
// again whenever the system's theme changes, and applies the program's style and palette for its scheme and
// accent (CompanionAppearance, which the gallery draws with too).
class SystemAppearance : public QObject
{
    Q_OBJECT

public:
    using PaletteSource = std::function<QPalette()>;

    // Follows the platform's own palette.
    explicit SystemAppearance(QObject* parent = nullptr);
    // Follows the palette the source gives: tests stand in for a platform that changes its theme.
    explicit SystemAppearance(PaletteSource source, QObject* parent = nullptr);
    ~SystemAppearance() override;

    // The palette of the platform itself, without the program's own laid over it.
    static QPalette platformPalette();

    const Appearance& appearance() const { return m_appearance; }

Q_SIGNALS:
    void changed(const Appearance& appearance);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    PaletteSource m_source;
    Appearance m_appearance;
    bool m_isPending = false;
};
