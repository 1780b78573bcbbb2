/*
 * Builds a centred column of symbol, title and wrapped description and keeps its colours in step
 * with the palette. The constructor fixes texts, fonts and spacing once, while the colours go
 * through refreshColors(), which runs at the end of construction and again on each palette change.
 * title() and description() read the labels back, so the texts have no second copy here.
 */
#include "ui/window/ContentUnavailableView.h"

#include "ui/kit/ColorScheme.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/SymbolLabel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>

namespace {

constexpr qreal symbolPointSize = 44;
constexpr qreal titlePointSize = 22;
constexpr int symbolSpacing = 14;
constexpr int textSpacing = 6;
constexpr int descriptionWidth = 360;

} // namespace

ContentUnavailableView::ContentUnavailableView(const QString& symbol, const QString& title, const QString& description,
                                               QWidget* parent)
    : QWidget(parent)
    , m_symbol(new SymbolLabel(this))
    , m_title(new QLabel(title, this))
    , m_description(new QLabel(description, this))
{
    setAccessibleName(title);
    setAccessibleDescription(description);
    m_symbol->setSymbol(symbol);
    m_symbol->setPointSize(symbolPointSize);
    QFont titleFont = TextStyles::body();
    // Scales with the body font instead of being a fixed size: a 13 pt body gives 13 * 22 / 13 =
    // 22 pt, a 26 pt body gives 44 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * titlePointSize / 13.0);
    titleFont.setWeight(QFont::Bold);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setTextFormat(Qt::PlainText);
    m_description->setFont(TextStyles::callout());
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    m_description->setFixedWidth(descriptionWidth);

    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    // The layout adds its own spacing of 6 between symbol and title as well, so a spacer of 14 - 6
    // = 8 makes that gap 14 while title and description stay 6 apart.
    column->addSpacing(symbolSpacing - textSpacing);
    column->setSpacing(textSpacing);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addWidget(m_description, 0, Qt::AlignHCenter);
    column->addStretch(1);
    refreshColors();
}

QString ContentUnavailableView::title() const
{
    return m_title->text();
}

QString ContentUnavailableView::description() const
{
    return m_description->text();
}

void ContentUnavailableView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        refreshColors();
    QWidget::changeEvent(event);
}

void ContentUnavailableView::refreshColors()
{
    const ColorScheme scheme = ColorSchemes::of(this);
    m_symbol->setColor(SemanticColors::secondaryLabel(scheme));
    SemanticColors::setTextColor(m_title, SemanticColors::label(scheme));
    SemanticColors::setTextColor(m_description, SemanticColors::secondaryLabel(scheme));
}
