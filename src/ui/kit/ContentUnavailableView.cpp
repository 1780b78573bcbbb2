/*
 * Lays out a symbol, a title and a description as one centred column, in a standard form or a
 * smaller search form. The public constructor and search() both go through the private
 * constructor, which picks the metrics, sets fonts and wrapping, builds the column and colours it
 * with refreshColors(). A later palette change runs refreshColors() again. The search form starts
 * with an empty title, which stays empty until setSearchText() is called.
 */
#include "ui/kit/ContentUnavailableView.h"

#include "base/Localized.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/SymbolLabel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>

namespace {

// The defaults are the standard form's sizes. symbolSpacing is the whole gap between symbol and
// title and must not be less than textSpacing, which the constructor subtracts from it.
struct Metrics
{
    qreal symbolPointSize = 44;
    qreal titlePointSize = 22;
    int symbolSpacing = 14;
    // The description wraps at this width; 0 keeps it on one line at its own width.
    int descriptionWidth = 360;
};

constexpr Metrics standardMetrics{};
// The search form is the smaller one of a sheet.
constexpr Metrics searchMetrics{.symbolPointSize = 40, .titlePointSize = 17, .symbolSpacing = 6, .descriptionWidth = 0};
constexpr int textSpacing = 6;
// Design sizes are given against the 13-point body text.
constexpr qreal bodyPointSize = 13;

} // namespace

ContentUnavailableView::ContentUnavailableView(const QString& symbol, const QString& title, const QString& description,
                                               QWidget* parent)
    : ContentUnavailableView(Form::Standard, symbol, title, description, parent)
{}

ContentUnavailableView* ContentUnavailableView::search(QWidget* parent)
{
    return new ContentUnavailableView(Form::Search, QStringLiteral("magnifyingglass"), QString(),
                                      Localized::tr("Check the spelling or try a new search."), parent);
}

// The symbol and labels are children of this widget, which deletes them; the QPointer members only
// watch them.
ContentUnavailableView::ContentUnavailableView(Form form, const QString& symbol, const QString& title,
                                               const QString& description, QWidget* parent)
    : QWidget(parent)
    , m_form(form)
    , m_symbol(new SymbolLabel(this))
    , m_title(new QLabel(title, this))
    , m_description(new QLabel(description, this))
{
    const Metrics& metrics = form == Form::Search ? searchMetrics : standardMetrics;
    setAccessibleName(title);
    setAccessibleDescription(description);
    m_symbol->setSymbol(symbol);
    m_symbol->setPointSize(metrics.symbolPointSize);
    QFont titleFont = TextStyles::body();
    // Scales the body font by the design ratio, so the title follows the body size: a 13-point
    // body gives 22 points in the standard form, a 10-point body about 16.9.
    titleFont.setPointSizeF(titleFont.pointSizeF() * metrics.titlePointSize / bodyPointSize);
    titleFont.setWeight(QFont::Bold);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignHCenter);
    // Plain text shows any markup in a title, such as a search for "<b>", as typed; a QLabel would
    // otherwise guess the format.
    m_title->setTextFormat(Qt::PlainText);
    m_description->setFont(form == Form::Search ? TextStyles::body() : TextStyles::callout());
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setTextFormat(Qt::PlainText);
    if (metrics.descriptionWidth > 0) {
        m_description->setWordWrap(true);
        m_description->setFixedWidth(metrics.descriptionWidth);
    }

    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    // The layout's own spacing is added to this spacer, so the gap comes to 8 + 6 = 14 in the
    // standard form and 0 + 6 = 6 in the search form.
    column->addSpacing(metrics.symbolSpacing - textSpacing);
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

void ContentUnavailableView::setSearchText(const QString& searchText)
{
    Q_ASSERT(m_form == Form::Search);
    const QString title = Localized::tr("No Results for “%1”").arg(searchText);
    // The accessible name was set from the empty title at construction, so it has to change
    // together with the label.
    m_title->setText(title);
    setAccessibleName(title);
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
    // A sheet's search form keeps its title in the sheet's own text colour.
    if (m_form == Form::Standard)
        SemanticColors::setTextColor(m_title, SemanticColors::label(scheme));
    SemanticColors::setTextColor(m_description, SemanticColors::secondaryLabel(scheme));
}
