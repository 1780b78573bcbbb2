#pragma once

#include "ui/kit/Symbols.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>

// One swatch or symbol tile of the appearance pickers: a rounded square with an optional glyph on it and a
// ring while selected. Selected means checked, so assistive technology reads the state; a click never
// toggles it, the picker sets it from the value it is given.
class PickerTile : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill;
        QString glyph;
        qreal glyphPointSize = 13;
        SymbolWeight glyphWeight = SymbolWeight::Medium;
        QColor glyphColor;
        QColor ringColor;

        bool operator==(const Look&) const = default;
    };

    explicit PickerTile(QWidget* parent = nullptr);

    void setTileSize(qreal size);
    void setCornerRadius(qreal radius);
    qreal tileSize() const { return m_size; }
    qreal cornerRadius() const { return m_cornerRadius; }

    // The look to draw; a change of the selected state fades over the given time (0: at once).
    void setLook(const Look& look, bool isSelected, int fadeMs = 0);
    const Look& look() const { return m_look; }
    bool isSelected() const { return isChecked(); }
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    qreal m_size = 32;
    qreal m_cornerRadius = 7;
    Look m_look;
    Look m_fromLook;
    qreal m_progress = 1;
    QPointer<QVariantAnimation> m_animation;
    // The focus ring shows for keyboard focus only, not after a click.
    bool m_isKeyboardFocus = false;
};
