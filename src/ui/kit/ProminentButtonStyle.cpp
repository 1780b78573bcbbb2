/*
 * Gives a push button its filled look through a font, a cursor and a style sheet whose state
 * colours all derive from one accent colour. The accent is read when apply runs and written into
 * the sheet as fixed values, so a later change of accent needs another call.
 */
#include "ui/kit/ProminentButtonStyle.h"

#include "ui/kit/SemanticColors.h"

#include <QPushButton>

namespace {

constexpr double smallControlTextRatio = 11.0 / 13.0;
constexpr int cornerRadius = 6;

} // namespace

namespace ProminentButtonStyle {

void apply(QPushButton* button, Size size)
{
    Q_ASSERT(button);
    QFont font = TextStyles::body();
    if (size == Size::Small) {
        // Scales the body size rather than setting a fixed one: 13 points become 11, and 10 become
        // about 8.5.
        font.setPointSizeF(font.pointSizeF() * smallControlTextRatio);
        button->setAttribute(Qt::WA_MacSmallSize);
    }
    font.setWeight(QFont::Medium);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    const QColor accent = SemanticColors::accent(button);
    // The padding comes on top of a 2px border that is present in every state, in the fill colour
    // unless focused, so focus recolours the border without changing the button's size.
    const QString padding = size == Size::Small ? QStringLiteral("3px 10px") : QStringLiteral("5px 14px");
    // The focus ring stays visible for keyboard users on the filled background.
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: 2px solid %1;"
                                         " border-radius: %2px; padding: %3; }"
                                         "QPushButton:hover { background: %4; border-color: %4; }"
                                         "QPushButton:pressed { background: %5; border-color: %5; }"
                                         "QPushButton:focus { border-color: %6; }"
                                         "QPushButton:disabled { background: %7; border-color: %7; }")
                              .arg(SemanticColors::cssColor(accent))
                              .arg(cornerRadius)
                              .arg(padding, SemanticColors::cssColor(accent.lighter(110)),
                                   SemanticColors::cssColor(accent.darker(115)),
                                   SemanticColors::cssColor(SemanticColors::withOpacity(accent.darker(160), 0.9)),
                                   SemanticColors::cssColor(SemanticColors::withOpacity(accent, 0.4))));
}

} // namespace ProminentButtonStyle
