#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

enum class ColorScheme;

// A short text on a capsule of the secondary colour at 10 % opacity, optionally led by a small dot:
// the editor's item count and its "App Store Folder" mark.
class CapsuleLabel : public QWidget
{
    Q_OBJECT

public:
    using SchemeColor = std::function<QColor(ColorScheme)>;

    static constexpr double fillOpacity = 0.1;

    explicit CapsuleLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setTextColor(SchemeColor color);
    // A filled circle of the given diameter before the text, `spacing` points apart; nothing without a colour.
    void setDot(SchemeColor color, qreal diameter, qreal spacing);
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
    SchemeColor m_textColor;
    SchemeColor m_dotColor;
    qreal m_dotDiameter = 0;
    qreal m_dotSpacing = 0;
    QMargins m_padding;
};
