#pragma once

#include "ui/kit/ColorScheme.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class SymbolLabel;

// A strip across the top of the window: a tinted background with a divider under it, a symbol, a title
// over a one-line explanation, and room for controls at the trailing end.
class TopBanner : public QWidget
{
    Q_OBJECT

public:
    enum class Tint { Orange, Blue };

    static constexpr int spacing = 12;
    static constexpr int horizontalPadding = 16;
    static constexpr int verticalPadding = 10;
    static constexpr qreal symbolPointSize = 18;

    TopBanner(Tint tint, const QString& symbol, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    Tint tint() const { return m_tint; }
    // The banner's fill for a colour scheme.
    static QColor backgroundColor(Tint tint, ColorScheme scheme);

protected:
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void addTrailingWidget(QWidget* widget);

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    Tint m_tint;
    QPointer<SymbolLabel> m_symbol;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_subtitle;
    QHBoxLayout* m_layout = nullptr;
};
