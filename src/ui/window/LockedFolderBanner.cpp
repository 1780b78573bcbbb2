/*
 * Builds and paints a notice whose lock symbol stands beside a title and a wrapping explanation.
 * The constructor sets the texts, fonts and layout once, while the colours are applied by
 * refreshColors, at the end of construction and again after each palette change. The rounded
 * background belongs to no child widget: paintEvent draws it behind the labels and reads the
 * colour scheme afresh each time.
 */
#include "ui/window/LockedFolderBanner.h"

#include "base/Localized.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/SymbolLabel.h"
#include "ui/window/BannerAccessibility.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace {

constexpr qreal symbolPointSize = 14;
constexpr int textSpacing = 2;

} // namespace

LockedFolderBanner::LockedFolderBanner(QWidget* parent)
    : QWidget(parent)
    , m_symbol(new SymbolLabel(this))
    , m_title(new QLabel(Localized::tr("Managed by App Store Orvane"), this))
    , m_subtitle(
          new QLabel(Localized::tr("This folder is owned by the App Store version and cannot be edited here."), this))
{
    BannerAccessibility::install();
    setObjectName(QStringLiteral("lockedFolderBanner"));
    // Both are read back from the labels, so a screen reader is given the same translated text
    // that is shown.
    setAccessibleName(m_title->text());
    setAccessibleDescription(m_subtitle->text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_symbol->setSymbol(QStringLiteral("lock.fill"));
    m_symbol->setPointSize(symbolPointSize);
    QFont titleFont = TextStyles::subheadline();
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    m_subtitle->setFont(TextStyles::caption());
    m_subtitle->setWordWrap(true);

    auto* text = new QVBoxLayout;
    text->setSpacing(textSpacing);
    text->setContentsMargins(0, 0, 0, 0);
    text->addWidget(m_title);
    text->addWidget(m_subtitle);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(spacing);
    row->setContentsMargins(padding, padding, padding, padding);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    // The text column has the only stretch, so it takes the width the symbol leaves and the
    // subtitle wraps within it.
    row->addLayout(text, 1);

    refreshColors();
}

void LockedFolderBanner::paintEvent(QPaintEvent*)
{
    const QColor secondary = SemanticColors::secondaryLabel(ColorSchemes::of(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a point in, so that the whole outline is inside the widget.
    const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius);
    painter.fillPath(shape, SemanticColors::withOpacity(secondary, fillOpacity));
    painter.strokePath(shape, QPen(SemanticColors::withOpacity(secondary, outlineOpacity), 1));
}

void LockedFolderBanner::changeEvent(QEvent* event)
{
    // The colours are set explicitly on the children, so they have to be chosen again when the
    // palette changes.
    if (event->type() == QEvent::PaletteChange)
        refreshColors();
    QWidget::changeEvent(event);
}

void LockedFolderBanner::refreshColors()
{
    const ColorScheme scheme = ColorSchemes::of(this);
    m_symbol->setColor(SemanticColors::secondaryLabel(scheme));
    SemanticColors::setTextColor(m_title, SemanticColors::label(scheme));
    SemanticColors::setTextColor(m_subtitle, SemanticColors::secondaryLabel(scheme));
    // The fill and outline are painted by this widget itself, so it asks for its own repaint
    // besides recolouring the children.
    update();
}
