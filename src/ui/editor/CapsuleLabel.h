#pragma once

#include "ui/kit/SemanticColors.h"

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <optional>

// A short text on a capsule of the secondary colour at 10 % opacity, optionally led by a small dot:
// the editor's item count and its "App Store Folder" mark. Its colours are levels of text, so that they
// follow the colour scheme.
class CapsuleLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr double fillOpacity = 0.1;

    explicit CapsuleLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setTextLevel(LabelLevel level);
    // A colour of the scheme's own for the text, in place of a level.
    void setTextColor(QColor (*colorForScheme)(ColorScheme));
    // A filled circle of the given diameter before the text, `spacing` points apart.
    void setDot(LabelLevel level, qreal diameter, qreal spacing);

    void setPadding(const QMargins& padding);

    const QString& text() const { return m_text; }
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal dotWidth() const;

    QString m_text;
    LabelLevel m_textLevel = LabelLevel::Secondary;
    QColor (*m_textColorForScheme)(ColorScheme) = nullptr;
    std::optional<LabelLevel> m_dotLevel;
    qreal m_dotDiameter = 0;
    qreal m_dotSpacing = 0;
    QMargins m_padding;
};
