/*
 * Shows one of three states, locked, installed or neither, as a symbol beside a title and subtitle
 * on a tinted rounded panel. The setters store a flag and call refresh(), which takes the symbol
 * and texts from statusFor() and colours them for the current scheme. A palette change goes the
 * same way through changeEvent(), while the background colour is worked out afresh at each paint.
 */
#include "ui/kit/CompanionStatusPanel.h"

#include "base/Localized.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/SymbolLabel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace {

constexpr qreal symbolPointSize = 20;
constexpr int rowSpacing = 12;
constexpr int textSpacing = 3;

} // namespace

CompanionStatusPanel::CompanionStatusPanel(QWidget* parent)
    : QWidget(parent)
    , m_symbol(new SymbolLabel(this))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
{
    m_symbol->setPointSize(symbolPointSize);
    m_symbol->setWeight(SymbolWeight::Semibold);
    m_title->setFont(TextStyles::headline());
    m_subtitle->setFont(TextStyles::callout());
    m_subtitle->setWordWrap(true);

    auto* text = new QVBoxLayout;
    text->setSpacing(textSpacing);
    text->setContentsMargins(0, 0, 0, 0);
    // Spare height goes above and below the two lines, never between them.
    text->addStretch(1);
    text->addWidget(m_title);
    text->addWidget(m_subtitle);
    text->addStretch(1);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(rowSpacing);
    row->setContentsMargins(padding, padding, padding, padding);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    // The texts take the room the flexible space would leave, so that the subtitle wraps only when it must.
    row->addLayout(text, 1);

    // The setters return early when a flag keeps its value, and both flags start as false, so
    // without this call a panel that is neither installed nor locked would stay blank.
    refresh();
}

void CompanionStatusPanel::setInstalled(bool isInstalled)
{
    if (m_isInstalled == isInstalled)
        return;
    m_isInstalled = isInstalled;
    refresh();
}

void CompanionStatusPanel::setLocked(bool isLocked)
{
    if (m_isLocked == isLocked)
        return;
    m_isLocked = isLocked;
    refresh();
}

CompanionStatusPanel::Status CompanionStatusPanel::statusFor(bool isInstalled, bool isLocked)
{
    // The lock is tested first and so wins over the other flag: statusFor(true, true) gives the
    // lock symbol, not the green tick.
    if (isLocked) {
        return Status{QStringLiteral("lock.fill"), SymbolColor::Secondary, Localized::tr("App Store Folder"),
                      Localized::tr("Read-only. Manage this folder in Orvane directly.")};
    }
    if (isInstalled) {
        return Status{QStringLiteral("checkmark.circle.fill"), SymbolColor::Green, Localized::tr("In Dock"),
                      Localized::tr("Running as its own Dock app.")};
    }
    return Status{QStringLiteral("circle"), SymbolColor::Secondary, Localized::tr("Not in Dock"),
                  Localized::tr("Click \"Show in Dock\" to install.")};
}

QColor CompanionStatusPanel::symbolColor(SymbolColor color, ColorScheme scheme)
{
    return color == SymbolColor::Green ? SemanticColors::green(scheme) : SemanticColors::secondaryLabel(scheme);
}

void CompanionStatusPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill =
        SemanticColors::withOpacity(SemanticColors::quaternaryLabel(ColorSchemes::of(this)), fillOpacity);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), cornerRadius), fill);
}

void CompanionStatusPanel::changeEvent(QEvent* event)
{
    // refresh() sets the text and symbol colours explicitly for one scheme, so they have to be set
    // again when the palette turns from light to dark or back.
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

void CompanionStatusPanel::refresh()
{
    const ColorScheme scheme = ColorSchemes::of(this);
    const Status shown = status();
    m_symbol->setSymbol(shown.symbol);
    m_symbol->setColor(symbolColor(shown.symbolColor, scheme));
    m_title->setText(shown.title);
    SemanticColors::setTextColor(m_title, SemanticColors::label(scheme));
    m_subtitle->setText(shown.subtitle);
    SemanticColors::setTextColor(m_subtitle, SemanticColors::secondaryLabel(scheme));
    // The background is drawn by the panel itself and depends on the scheme too, so it needs a
    // repaint of its own.
    update();
}
