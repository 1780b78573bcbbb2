/*
 * Declares a panel whose content follows from two flags, installed and locked. status() derives
 * the symbol, its colour and the texts from them on demand through the static statusFor(), so no
 * copy of the result is stored that could fall out of step with the flags. The static functions
 * can be called without a panel.
 */
#pragma once

#include "ui/kit/ColorScheme.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class SymbolLabel;

// States whether a folder has its own icon in the Dock.
class CompanionStatusPanel : public QWidget
{
    Q_OBJECT

public:
    enum class SymbolColor { Secondary, Green };

    struct Status
    {
        QString symbol;
        SymbolColor symbolColor = SymbolColor::Secondary;
        QString title;
        QString subtitle;

        bool operator==(const Status&) const = default;
    };

    static constexpr qreal cornerRadius = 8;
    static constexpr int padding = 14;
    static constexpr double fillOpacity = 0.55;

    explicit CompanionStatusPanel(QWidget* parent = nullptr);

    void setInstalled(bool isInstalled);
    void setLocked(bool isLocked);
    bool isInstalled() const { return m_isInstalled; }
    bool isLocked() const { return m_isLocked; }

    Status status() const { return statusFor(m_isInstalled, m_isLocked); }
    // A locked folder is the App Store's whatever else is true of it.
    static Status statusFor(bool isInstalled, bool isLocked);
    static QColor symbolColor(SymbolColor color, ColorScheme scheme);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    bool m_isInstalled = false;
    bool m_isLocked = false;
    // All three are children of the panel, which deletes them; the pointers turn null if one goes
    // earlier.
    QPointer<SymbolLabel> m_symbol;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_subtitle;
};
