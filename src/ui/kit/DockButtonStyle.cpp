/*
 * Replaces a push button's drawing through an event filter while the button keeps its behaviour.
 * apply() sets the font and padding and installs the filter, which answers each paint event by
 * reading the button's current state, turning it into colours with colors(), and drawing
 * background, focus ring, icon and text. No state is stored between paints, so other events need
 * only request a repaint. The companion look decides both the colours and the shape.
 */
#include "ui/kit/DockButtonStyle.h"

#include "ui/kit/CompanionLook.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/SemanticColors.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// Small controls use 11-point text against the 13-point body.
constexpr double smallControlTextRatio = 11.0 / 13.0;
constexpr int iconTextSpacing = 5;
constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 3;
constexpr qreal focusRingWidth = 2;

// Opacities from 0 to 1 at which the accent is laid down for the fill and the border.
struct Tint
{
    double fill;
    double border;
};

// How strongly the accent colour shows, by scheme and state: dark surfaces need more of it to read.
Tint tintFor(ColorScheme scheme, DockButtonStyle::State state)
{
    const bool dark = scheme == ColorScheme::Dark;
    switch (state) {
    case DockButtonStyle::State::Normal:
        return dark ? Tint{0.22, 0.55} : Tint{0.12, 0.45};
    case DockButtonStyle::State::Hovered:
        return dark ? Tint{0.30, 0.65} : Tint{0.18, 0.55};
    case DockButtonStyle::State::Pressed:
        return dark ? Tint{0.40, 0.75} : Tint{0.28, 0.65};
    case DockButtonStyle::State::Disabled:
        break;
    }
    return {};
}

// The order of the tests sets the priority: a disabled button never shows as hovered, and a held
// button shows as pressed although the mouse is usually over it too.
DockButtonStyle::State stateOf(const QPushButton* button)
{
    if (!button->isEnabled())
        return DockButtonStyle::State::Disabled;
    if (button->isDown())
        return DockButtonStyle::State::Pressed;
    if (button->underMouse())
        return DockButtonStyle::State::Hovered;
    return DockButtonStyle::State::Normal;
}

// Draws the button in place of its style; everything else stays the button's own.
class DockButtonPainter : public QObject
{
public:
    // The button is the parent and deletes this object with itself, so m_button needs no guard of
    // its own.
    explicit DockButtonPainter(QPushButton* button)
        : QObject(button)
        , m_button(button)
    {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_button)
            return false;
        switch (event->type()) {
        case QEvent::Paint:
            paint();
            // Returning true ends the event here, so the button's own paintEvent() does not draw
            // over this. Every other event returns false and still reaches the button.
            return true;
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::PaletteChange:
        case QEvent::EnabledChange:
            m_button->update();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void paint()
    {
        QPainter painter(m_button);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = ColorSchemes::of(m_button);
        const QColor accent = SemanticColors::accent(m_button);
        const DockButtonStyle::Colors colors = DockButtonStyle::colors(scheme, accent, stateOf(m_button));
        // The shape stays 2 pixels inside the widget on each side, which is the room the focus
        // ring is drawn in.
        const QRectF shape =
            QRectF(m_button->rect()).adjusted(focusRingWidth, focusRingWidth, -focusRingWidth, -focusRingWidth);
        DockButtonStyle::paintBackground(painter, shape, colors);
        if (m_button->hasFocus()) {
            // The ring's path lies 1 pixel outside the shape, so its radius is 1 larger to stay
            // parallel. In the glass look a 24-pixel button has a shape 20 high and a ring path 22
            // high, whose radius of 11 makes it a capsule as well.
            const qreal radius =
                companionLook() == CompanionLook::Glass ? shape.height() / 2 + 1 : DockButtonStyle::cornerRadius + 1;
            // A pen 2 wide centred 1 pixel out covers exactly the strip from the shape's edge to
            // the widget's edge.
            painter.strokePath(continuousRoundedRect(shape.adjusted(-1, -1, 1, 1), radius),
                               QPen(SemanticColors::withOpacity(accent, 0.5), focusRingWidth));
        }

        // Icon and text together in the middle, as a push button lays them out.
        const QIcon icon = m_button->icon();
        const QSize iconSize = icon.isNull() ? QSize() : m_button->iconSize();
        const QFontMetrics metrics(m_button->font());
        const int textWidth = metrics.horizontalAdvance(m_button->text());
        // The gap counts only when there is both an icon and text: a 16-pixel icon with 80 pixels
        // of text takes 16 + 5 + 80 = 101, the icon alone 16.
        const int contentWidth =
            textWidth + (icon.isNull() ? 0 : iconSize.width() + (textWidth > 0 ? iconTextSpacing : 0));
        QRect content(0, 0, contentWidth, m_button->height());
        content.moveCenter(m_button->rect().center());
        int x = content.left();
        if (!icon.isNull()) {
            const QRect iconRect(QPoint(x, (m_button->height() - iconSize.height()) / 2), iconSize);
            icon.paint(&painter, iconRect, Qt::AlignCenter, m_button->isEnabled() ? QIcon::Normal : QIcon::Disabled);
            x += iconSize.width() + iconTextSpacing;
        }
        painter.setFont(m_button->font());
        painter.setPen(colors.text);
        painter.drawText(QRect(x, 0, textWidth + 1, m_button->height()), Qt::AlignVCenter | Qt::AlignLeft,
                         m_button->text());
    }

    QPushButton* m_button;
};

} // namespace

namespace DockButtonStyle {

void apply(QPushButton* button)
{
    Q_ASSERT(button);
    QFont font = TextStyles::body();
    font.setPointSizeF(font.pointSizeF() * smallControlTextRatio);
    button->setFont(font);
    button->setAttribute(Qt::WA_MacSmallSize);
    button->setAttribute(Qt::WA_Hover);
    button->setFlat(false);
    const QMargins padding = contentPadding();
    // The painter does not read this padding; it is there for the button's size, so that the
    // content drawn in the middle has room around it.
    button->setStyleSheet(QStringLiteral("QPushButton { padding: %1px %2px; }").arg(padding.top()).arg(padding.left()));
    button->installEventFilter(new DockButtonPainter(button));
    button->update();
}

// Gives 10 + 2 = 12 pixels at the left and right and 3 + 2 = 5 at the top and bottom. apply()
// passes on only top and left, so opposite sides must stay equal.
QMargins contentPadding()
{
    const int vertical = verticalPadding + int(focusRingWidth);
    const int horizontal = horizontalPadding + int(focusRingWidth);
    return QMargins(horizontal, vertical, horizontal, vertical);
}

Colors colors(ColorScheme scheme, const QColor& accent, State state)
{
    // Disabled is settled before the look is considered, so it has the same colours in both looks
    // and never reaches tintFor().
    if (state == State::Disabled) {
        const QColor quaternary = SemanticColors::quaternaryLabel(scheme);
        return {SemanticColors::withOpacity(quaternary, 0.5), quaternary, SemanticColors::tertiaryLabel(scheme)};
    }
    const Tint tint = tintFor(scheme, state);
    // Text in the accent colour, nudged toward the label colour so that it stays readable on its tint.
    const QColor text = scheme == ColorScheme::Dark ? accent.lighter(135) : accent.darker(125);
    // Glass uses white in place of the accent for fill and border, with opacities that depend on
    // the scheme alone; only the text keeps the accent.
    if (companionLook() == CompanionLook::Glass) {
        const QColor glass(Qt::white);
        return {SemanticColors::withOpacity(glass, scheme == ColorScheme::Dark ? 0.14 : 0.45),
                SemanticColors::withOpacity(glass, scheme == ColorScheme::Dark ? 0.22 : 0.7), text};
    }
    return {SemanticColors::withOpacity(accent, tint.fill), SemanticColors::withOpacity(accent, tint.border), text};
}

void paintBackground(QPainter& painter, const QRectF& rect, const Colors& colors)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = companionLook() == CompanionLook::Glass ? rect.height() / 2 : cornerRadius;
    // The border sits inside the shape, so that none of it is cut off at the edge.
    const qreal inset = borderWidth / 2;
    // In the glass look the radius is slightly more than the inset shape can hold, and
    // continuousRoundedRect() cuts it down to a capsule: a rectangle 20 high asks for 10, the
    // shape is 19 high and gets 9.5. The classic radius of 5 needs about 7.6 and keeps its
    // continuous corners there.
    const QPainterPath shape = continuousRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius);
    painter.fillPath(shape, colors.fill);
    painter.strokePath(shape, QPen(colors.border, borderWidth));
    painter.restore();
}

} // namespace DockButtonStyle
