#include "ui/editor/ItemRemoveButton.h"

#include "base/Localized.h"
#include "ui/editor/CellPainting.h"
#include "ui/kit/SemanticColors.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QString symbolName = QStringLiteral("xmark.circle.fill");
constexpr double discOpacity = 0.75;
constexpr double shadowOpacity = 0.3;
constexpr qreal shadowOffsetY = 1;

} // namespace

ItemRemoveButton::ItemRemoveButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setText(Localized::tr("Remove"));
    setToolTip(text());
    setCursor(Qt::ArrowCursor);
    // The grid's Delete key does the same for keyboard users; the button itself appears only under the pointer.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

QSize ItemRemoveButton::sizeHint() const
{
    const int edge = int(std::ceil(symbolPointSize)) + 2 * shadowMargin;
    return QSize(edge, edge);
}

void ItemRemoveButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const QRectF disc = Symbols::path(symbolName, symbolPointSize, SymbolWeight::Medium).boundingRect();
    // A soft edge of a few translucent rings stands in for the blur at this size.
    for (int ring = 0; ring < 3; ++ring) {
        const qreal grow = 0.5 + ring * 0.6;
        QPainterPath shadow;
        shadow.addEllipse(disc.translated(centre + QPointF(0, shadowOffsetY)).adjusted(-grow, -grow, grow, grow));
        painter.fillPath(shadow, SemanticColors::withOpacity(Qt::black, shadowOpacity / 3));
    }
    const QColor body = SemanticColors::withOpacity(SemanticColors::gray(ColorScheme::Light), discOpacity);
    QColor shown = isDown() ? body.darker(120) : body;
    CellPainting::drawTwoToneSymbol(painter, symbolName, centre, symbolPointSize, SymbolWeight::Medium, Qt::white,
                                    shown);
}
