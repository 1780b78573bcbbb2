/*
 * Declares a widget that holds the description of one symbol and sizes itself from that symbol's
 * outline.
 */
#pragma once

#include "ui/kit/Symbols.h"

#include <QColor>
#include <QString>
#include <QWidget>

// A symbol shown on its own, like a text label holding one glyph.
class SymbolLabel : public QWidget
{
    Q_OBJECT

public:
    explicit SymbolLabel(QWidget* parent = nullptr);

    void setSymbol(const QString& name);
    void setPointSize(qreal pointSize);
    void setWeight(SymbolWeight weight);
    void setColor(const QColor& color);

    // The reference is to the member itself, so it follows later setSymbol calls and must not
    // outlive the label.
    const QString& symbol() const { return m_name; }
    qreal pointSize() const { return m_pointSize; }
    SymbolWeight weight() const { return m_weight; }
    const QColor& color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    qreal m_pointSize = 13;
    SymbolWeight m_weight = SymbolWeight::Regular;
    // Stays black until setColor is called, whatever the palette.
    QColor m_color = Qt::black;
};
