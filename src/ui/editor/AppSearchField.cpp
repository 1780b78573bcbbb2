/*
 * Wraps a frameless line edit between a symbol and a clear button, and paints the rounded fill
 * behind them. The line edit holds the only copy of the text: text() and setText() go straight to
 * it, and its textChanged signal drives both the button's visibility and the widget's own signal,
 * whether the change came from typing, from code or from the button. Colours come from
 * refreshColors(), at construction and again on a palette change.
 */
#include "ui/editor/AppSearchField.h"

#include "base/Localized.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/SymbolLabel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int spacing = 6;
constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 6;
constexpr qreal symbolSize = 13;
constexpr int clearIconSize = 14;

} // namespace

AppSearchField::AppSearchField(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_clear(new QToolButton(this))
    , m_glass(new SymbolLabel(this))
{
    m_glass->setSymbol(QStringLiteral("magnifyingglass"));
    m_glass->setPointSize(symbolSize);

    m_edit->setFrame(false);
    m_edit->setPlaceholderText(Localized::tr("Search"));
    m_edit->setAccessibleName(Localized::tr("Search"));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Focus given to the field as a whole lands in the line edit, so callers need not reach for
    // the inner widget.
    setFocusProxy(m_edit);

    m_clear->setText(Localized::tr("Clear"));
    m_clear->setAccessibleName(Localized::tr("Clear"));
    m_clear->setToolTip(Localized::tr("Clear"));
    m_clear->setAutoRaise(true);
    m_clear->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_clear->setIconSize(QSize(clearIconSize, clearIconSize));
    m_clear->setCursor(Qt::ArrowCursor);
    // Reached with Tab but not by clicking, so a click on the button does not take the focus from
    // the text.
    m_clear->setFocusPolicy(Qt::TabFocus);
    m_clear->hide();

    auto* row = new QHBoxLayout(this);
    row->setSpacing(spacing);
    row->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    row->addWidget(m_glass, 0, Qt::AlignVCenter);
    row->addWidget(m_edit, 1);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        Q_EMIT textChanged(text);
    });
    // Clearing emits textChanged, which hides this button; the focus is moved by hand because a
    // button pressed from the keyboard would otherwise vanish while holding it.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_edit->clear();
        m_edit->setFocus(Qt::OtherFocusReason);
    });
    refreshColors();
}

QString AppSearchField::text() const
{
    return m_edit->text();
}

void AppSearchField::setText(const QString& text)
{
    m_edit->setText(text);
}

void AppSearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), cornerRadius),
                     SemanticColors::quaternaryLabel(ColorSchemes::of(this)));
}

void AppSearchField::changeEvent(QEvent* event)
{
    // The symbol and the icon were given a fixed colour, so they do not follow a new palette by
    // themselves.
    if (event->type() == QEvent::PaletteChange)
        refreshColors();
    QWidget::changeEvent(event);
}

void AppSearchField::refreshColors()
{
    const QColor secondary = SemanticColors::secondaryLabel(ColorSchemes::of(this));
    m_glass->setColor(secondary);
    m_clear->setIcon(Symbols::icon(u"xmark.circle.fill", secondary));
    // The field draws its own background; the text sits on it without a box of its own.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    update();
}
