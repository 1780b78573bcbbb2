#pragma once

#include "ui/kit/ColorScheme.h"

#include <QColor>
#include <QProxyStyle>

class QAbstractButton;
class QAction;
class QPainterPath;

// What a push button does, which decides how it is drawn.
enum class ButtonRole {
    // Bordered, in the control colour: most buttons.
    Plain,
    // Filled with the accent: a window's or a dialog's main action.
    Prominent,
    // Bordered, with its title in the destructive colour: an action that deletes.
    Destructive,
};

// The program's look for the standard controls, drawn over Fusion so that it is the same on every platform
// and in the gallery: rounded push buttons in macOS proportions (plain, accent-filled and destructive, with
// pressed and disabled states), borderless toolbar buttons, rounded menus with a soft accent highlight and
// destructive entries in red, and a focus ring in the accent for keyboard focus.
class CompanionStyle : public QProxyStyle
{
    Q_OBJECT

public:
    enum class ButtonState { Normal, Pressed, Disabled };

    struct ButtonColors
    {
        QColor fill;
        QColor border;
        QColor text;

        bool operator==(const ButtonColors&) const = default;
    };

    static constexpr qreal buttonCornerRadius = 6;
    static constexpr qreal smallButtonCornerRadius = 5;
    // Room around a push button's bezel for its focus ring.
    static constexpr int focusRingWidth = 3;
    static constexpr int buttonHeight = 24;
    static constexpr int smallButtonHeight = 20;
    static constexpr int minimumButtonWidth = 72;
    static constexpr qreal menuCornerRadius = 8;
    static constexpr qreal menuItemCornerRadius = 5;
    static constexpr int menuItemHeight = 24;
    static constexpr int menuMargin = 5;
    static constexpr qreal toolButtonCornerRadius = 6;

    CompanionStyle();

    // The role a push button is drawn in; without one, a dialog's default button is prominent and every
    // other is plain.
    static void setButtonRole(QAbstractButton* button, ButtonRole role);
    static ButtonRole buttonRole(const QWidget* button);
    // A control at the small size: small text and a lower bezel.
    static void makeSmall(QWidget* control);
    // Menu entries that delete are drawn in the destructive colour, highlighted or not.
    static void setDestructive(QAction* action, bool isDestructive = true);
    static bool isDestructive(const QAction* action);

    static QColor destructiveColor(ColorScheme scheme);
    static ButtonColors buttonColors(ButtonRole role, ColorScheme scheme, const QColor& accent, ButtonState state);
    static QColor focusRingColor(const QColor& accent);
    static QColor menuBackground(ColorScheme scheme);
    static QColor menuHighlight(ColorScheme scheme, const QColor& accent);
    static QColor toolButtonFill(ColorScheme scheme, bool isPressed);

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawPushButton(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawToolButton(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
};
