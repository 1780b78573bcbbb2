/*
 * Provides the common body of the banners: a symbol, a title over a subtitle, and controls added
 * by subclasses at the trailing end. Tint and symbol are fixed at construction, whereas the texts
 * arrive through protected setters that keep the accessible texts in step. The symbol and text
 * colours are stored in the child widgets and renewed by refreshColors on a palette change; the
 * background and divider are worked out at each paint.
 */
#include "ui/window/TopBanner.h"

#include "ui/kit/SemanticColors.h"
#include "ui/kit/SymbolLabel.h"
#include "ui/window/BannerAccessibility.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace {

constexpr double orangeOpacity = 0.10;
constexpr double blueOpacity = 0.08;
constexpr int textSpacing = 2;

// Orange is tested for and anything else is blue, as in backgroundColor, so a new tint needs a
// branch in both.
QColor symbolColor(TopBanner::Tint tint, ColorScheme scheme)
{
    return tint == TopBanner::Tint::Orange ? SemanticColors::orange(scheme) : SemanticColors::blue(scheme);
}

} // namespace

TopBanner::TopBanner(Tint tint, const QString& symbol, QWidget* parent)
    : QWidget(parent)
    , m_tint(tint)
    , m_symbol(new SymbolLabel(this))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
{
    BannerAccessibility::install();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_symbol->setSymbol(symbol);
    m_symbol->setPointSize(symbolPointSize);
    m_symbol->setWeight(SymbolWeight::Medium);
    QFont titleFont = TextStyles::subheadline();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    // Plain text keeps Qt from guessing the format, so characters that look like markup are shown
    // as they are.
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(TextStyles::caption());
    m_subtitle->setTextFormat(Qt::PlainText);

    auto* text = new QVBoxLayout;
    text->setSpacing(textSpacing);
    text->setContentsMargins(0, 0, 0, 0);
    text->addWidget(m_title);
    text->addWidget(m_subtitle);

    // Kept in a member because addTrailingWidget appends to it after construction.
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(spacing);
    // One more point below for the divider.
    m_layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding + 1);
    m_layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    m_layout->addLayout(text);
    // Takes up the spare width between the texts and whatever is added later, which pushes those
    // widgets to the trailing end.
    m_layout->addStretch(1);

    refreshColors();
}

QString TopBanner::title() const
{
    return m_title->text();
}

QString TopBanner::subtitle() const
{
    return m_subtitle->text();
}

QColor TopBanner::backgroundColor(Tint tint, ColorScheme scheme)
{
    return tint == Tint::Orange ? SemanticColors::withOpacity(SemanticColors::orange(scheme), orangeOpacity)
                                : SemanticColors::withOpacity(SemanticColors::blue(scheme), blueOpacity);
}

// Also names the banner itself for screen readers, so subclasses should change the title here and
// not through the label.
void TopBanner::setTitle(const QString& title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

void TopBanner::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
    setAccessibleDescription(subtitle);
}

// Widgets line up in the order of the calls, the last one outermost.
void TopBanner::addTrailingWidget(QWidget* widget)
{
    m_layout->addWidget(widget, 0, Qt::AlignVCenter);
}

void TopBanner::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = ColorSchemes::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor(m_tint, scheme));
    // Drawn after the tint so that it lies on top, in the last row: at a height of 40 that is y =
    // 39.
    painter.fillRect(QRect(0, height() - 1, width(), 1), SemanticColors::separator(scheme));
}

void TopBanner::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        refreshColors();
    QWidget::changeEvent(event);
}

void TopBanner::refreshColors()
{
    const ColorScheme scheme = ColorSchemes::of(this);
    m_symbol->setColor(symbolColor(m_tint, scheme));
    SemanticColors::setTextColor(m_title, SemanticColors::label(scheme));
    SemanticColors::setTextColor(m_subtitle, SemanticColors::secondaryLabel(scheme));
    // Repaints the tint and divider, which no child widget carries.
    update();
}
