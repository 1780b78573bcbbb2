/*
 * Draws push buttons, menus, toolbar buttons and splitters in the program's own look and leaves
 * the rest to a Fusion base style. Qt asks sizeFromContents(), subElementRect() and pixelMetric()
 * for the geometry, then calls the draw functions, which hand the larger jobs to drawPushButton(),
 * drawMenuItem() and drawToolButton(). Measuring and drawing share the same constants, so a change
 * to the layout in one has to be matched in the other. Button roles and the destructive mark are
 * dynamic properties on the button or action, read back each time they are needed.
 */
#include "ui/kit/CompanionStyle.h"

#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/Symbols.h"

#include <QAbstractButton>
#include <QAction>
#include <QCursor>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Setter and getter have to use the same property name: a name that was never set reads back as an
// invalid value, not as an error.
constexpr char roleProperty[] = "ovcButtonRole";
constexpr char destructiveProperty[] = "ovcDestructive";

// Small controls use 11-point text against the 13-point body.
constexpr double smallControlTextRatio = 11.0 / 13.0;
constexpr int horizontalPadding = 14;
constexpr int smallHorizontalPadding = 10;
constexpr int verticalPadding = 4;
constexpr int smallVerticalPadding = 2;
constexpr double focusRingOpacity = 0.5;
constexpr int menuItemPadding = 10;
constexpr int menuIconSize = 16;
constexpr int menuIconGap = 7;
constexpr int menuCheckWidth = 16;
constexpr int menuShortcutGap = 24;
constexpr int menuSeparatorHeight = 11;
constexpr int menuArrowWidth = 12;

// Reads the attribute that makeSmall() sets. Without a widget the control counts as full-size.
bool isSmall(const QWidget* widget)
{
    return widget && widget->testAttribute(Qt::WA_MacSmallSize);
}

// The style can be asked to paint with an option alone; the option's palette then stands in for
// the widget's. accentOf() does the same for the accent.
ColorScheme schemeOf(const QStyleOption* option, const QWidget* widget)
{
    return widget ? ColorSchemes::of(widget) : ColorSchemes::fromPalette(option->palette);
}

QColor accentOf(const QStyleOption* option, const QWidget* widget)
{
    return widget ? SemanticColors::accent(widget) : option->palette.color(QPalette::Active, QPalette::Highlight);
}

// A widget's window had its focus moved by the keyboard: only then does the focus ring show, as on the Mac.
bool showsFocusRing(const QStyleOption* option)
{
    return (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
}

// Qt keeps a toolbar button marked as under the mouse while its menu holds the mouse, and after it closes
// until the pointer moves again: asking where the pointer is keeps it from looking pressed.
bool isUnderPointer(const QStyleOption* option, const QWidget* widget)
{
    if (!(option->state & QStyle::State_MouseOver) || !(option->state & QStyle::State_Enabled))
        return false;
    // Without a widget there is no position to compare, so Qt's own flag decides. Otherwise the
    // pointer's global position is mapped into the widget before it is tested against its
    // rectangle.
    if (!widget)
        return true;
    return widget->rect().contains(widget->mapFromGlobal(QCursor::pos(widget->screen())));
}

QPainterPath menuShape(const QRectF& rect)
{
    return continuousRoundedRect(rect, CompanionStyle::menuCornerRadius);
}

QRegion roundedRegion(const QSize& size, qreal radius)
{
    QPainterPath path = continuousRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius);
    // A region is made of whole pixels, so the curve is flattened to a polygon and its points
    // rounded. The cut edge is therefore hard, not smoothed.
    return QRegion(path.toFillPolygon().toPolygon());
}

void drawChevron(QPainter* painter, const QRectF& rect, const QColor& color)
{
    const QPointF centre = rect.center();
    const qreal half = 3.5;
    QPainterPath chevron;
    // Three points make an arrow pointing right, 3.5 wide and 7 high. Around a centre of (10, 10)
    // they are (8.25, 6.5), (11.75, 10) and (8.25, 13.5).
    chevron.moveTo(centre + QPointF(-half / 2, -half));
    chevron.lineTo(centre + QPointF(half / 2, 0));
    chevron.lineTo(centre + QPointF(-half / 2, half));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(chevron);
    painter->restore();
}

} // namespace

// The proxy style takes ownership of the Fusion style created here.
CompanionStyle::CompanionStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("companion"));
}

void CompanionStyle::setButtonRole(QAbstractButton* button, ButtonRole role)
{
    Q_ASSERT(button);
    button->setProperty(roleProperty, int(role));
    // Setting a dynamic property repaints nothing by itself.
    button->update();
}

// An explicit role wins, even Plain on a default button. With none set, a push button is Prominent
// just while it is its dialog's default, so the accent fill follows the default from button to
// button.
ButtonRole CompanionStyle::buttonRole(const QWidget* button)
{
    if (!button)
        return ButtonRole::Plain;
    const QVariant role = button->property(roleProperty);
    if (role.isValid())
        return ButtonRole(role.toInt());
    const auto* push = qobject_cast<const QPushButton*>(button);
    return push && push->isDefault() ? ButtonRole::Prominent : ButtonRole::Plain;
}

// The size is worked out from the body text and not from the control's present font, so a second
// call does not shrink it again: a 13-point body gives 11 points both times. The attribute is what
// isSmall() reads later for padding, height and corner radius, and updateGeometry() makes the
// layout ask for the new size.
void CompanionStyle::makeSmall(QWidget* control)
{
    Q_ASSERT(control);
    QFont font = control->font();
    font.setPointSizeF(TextStyles::body().pointSizeF() * smallControlTextRatio);
    control->setFont(font);
    control->setAttribute(Qt::WA_MacSmallSize);
    control->updateGeometry();
}

void CompanionStyle::setDestructive(QAction* action, bool isDestructive)
{
    Q_ASSERT(action);
    action->setProperty(destructiveProperty, isDestructive);
}

bool CompanionStyle::isDestructive(const QAction* action)
{
    // A null action counts as not destructive; drawMenuItem() relies on this when it finds no
    // action for an item.
    return action && action->property(destructiveProperty).toBool();
}

QColor CompanionStyle::destructiveColor(ColorScheme scheme)
{
    return scheme == ColorScheme::Dark ? QColor(0xFF, 0x45, 0x3A) : QColor(0xFF, 0x3B, 0x30);
}

CompanionStyle::ButtonColors CompanionStyle::buttonColors(ButtonRole role, ColorScheme scheme, const QColor& accent,
                                                          ButtonState state)
{
    const bool dark = scheme == ColorScheme::Dark;
    const QColor label = SemanticColors::label(scheme);
    // Each state returns from this block, so the code below deals with the remaining roles only.
    if (role == ButtonRole::Prominent) {
        switch (state) {
        case ButtonState::Normal:
            // A factor of 100 leaves the colour as it is, so in the dark scheme the border merges
            // with the fill; 108 makes it slightly darker in the light one.
            return {accent, accent.darker(dark ? 100 : 108), Qt::white};
        case ButtonState::Pressed:
            return {accent.darker(118), accent.darker(125), Qt::white};
        case ButtonState::Disabled:
            return {SemanticColors::withOpacity(accent, 0.35), SemanticColors::withOpacity(accent, 0.35),
                    SemanticColors::withOpacity(Qt::white, 0.75)};
        }
    }
    const QColor text = role == ButtonRole::Destructive ? destructiveColor(scheme) : label;
    const QColor base = dark ? QColor(Qt::white) : QColor(Qt::black);
    switch (state) {
    case ButtonState::Normal:
        return dark ? ButtonColors{SemanticColors::withOpacity(base, 0.20), SemanticColors::withOpacity(base, 0.08),
                                   text}
                    : ButtonColors{Qt::white, SemanticColors::withOpacity(base, 0.17), text};
    case ButtonState::Pressed:
        return dark ? ButtonColors{SemanticColors::withOpacity(base, 0.32), SemanticColors::withOpacity(base, 0.12),
                                   text}
                    : ButtonColors{QColor(0xE3, 0xE3, 0xE5), SemanticColors::withOpacity(base, 0.22), text};
    case ButtonState::Disabled:
        break;
    }
    // The role no longer counts here: a disabled destructive button gets the same grey text as a
    // disabled plain one.
    return {SemanticColors::withOpacity(dark ? base : QColor(Qt::white), dark ? 0.08 : 0.6),
            SemanticColors::withOpacity(base, dark ? 0.05 : 0.09), SemanticColors::tertiaryLabel(scheme)};
}

QColor CompanionStyle::focusRingColor(const QColor& accent)
{
    return SemanticColors::withOpacity(accent, focusRingOpacity);
}

QColor CompanionStyle::menuBackground(ColorScheme scheme)
{
    return scheme == ColorScheme::Dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xF6, 0xF6, 0xF6);
}

QColor CompanionStyle::menuHighlight(ColorScheme scheme, const QColor& accent)
{
    return SemanticColors::withOpacity(accent, scheme == ColorScheme::Dark ? 0.34 : 0.2);
}

QColor CompanionStyle::toolButtonFill(ColorScheme scheme, bool isPressed)
{
    return SemanticColors::withOpacity(SemanticColors::label(scheme), isPressed ? 0.18 : 0.10);
}

void CompanionStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // With this attribute Qt repaints a button when the pointer enters or leaves it, which the
    // hover fill in drawToolButton() needs.
    if (qobject_cast<QAbstractButton*>(widget))
        widget->setAttribute(Qt::WA_Hover);
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        // Rounded corners: see-through where the platform composes windows, cut out by a mask on X11.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            menu->installEventFilter(this);
        else
            menu->setAttribute(Qt::WA_TranslucentBackground);
    }
}

void CompanionStyle::unpolish(QWidget* widget)
{
    // Removing a filter that was never installed and clearing a mask that was never set both do
    // nothing, so the platform need not be tested again.
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        menu->removeEventFilter(this);
        menu->clearMask();
    }
    QProxyStyle::unpolish(widget);
}

bool CompanionStyle::eventFilter(QObject* watched, QEvent* event)
{
    // Only menus on X11 are given this filter, in polish(). A mask has a fixed shape, so it is cut
    // anew each time the menu changes size. The event is passed on, and the menu still handles it.
    if (event->type() == QEvent::Resize) {
        if (auto* menu = qobject_cast<QMenu*>(watched))
            menu->setMask(roundedRegion(menu->size(), menuCornerRadius));
    }
    return QProxyStyle::eventFilter(watched, event);
}

void CompanionStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    switch (element) {
    case PE_PanelMenu: {
        const ColorScheme scheme = schemeOf(option, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(menuShape(QRectF(option->rect)), menuBackground(scheme));
        painter->restore();
        return;
    }
    case PE_FrameMenu: {
        const ColorScheme scheme = schemeOf(option, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor outline =
            SemanticColors::withOpacity(scheme == ColorScheme::Dark ? QColor(Qt::white) : QColor(Qt::black),
                                        scheme == ColorScheme::Dark ? 0.18 : 0.14);
        // The 1-pixel pen is centred on its path, so half a pixel of inset keeps the whole line
        // inside: in a menu 200 pixels wide the path runs from 0.5 to 199.5 and the line covers 0
        // to 200.
        painter->strokePath(menuShape(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5)), QPen(outline, 1));
        painter->restore();
        return;
    }
    case PE_FrameFocusRect:
        // Buttons draw their own ring; a dotted rectangle inside a control is no part of this look.
        if (qobject_cast<const QAbstractButton*>(widget))
            return;
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void CompanionStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    switch (element) {
    case CE_PushButton:
        // Flat buttons go on to the base style, both here and in sizeFromContents(), so that they
        // are measured and drawn by the same style.
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            button && !(button->features & QStyleOptionButton::Flat)) {
            drawPushButton(option, painter, widget);
            return;
        }
        break;
    case CE_MenuItem:
        drawMenuItem(option, painter, widget);
        return;
    // PE_PanelMenu has already filled the background behind the items, so the space without items
    // needs no paint of its own.
    case CE_MenuEmptyArea:
        return;
    case CE_Splitter:
        // A hairline between the columns.
        painter->fillRect(option->rect, SemanticColors::separator(schemeOf(option, widget)));
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Draws the fill, border and focus ring here, then has the base style draw the text and icon from
// an altered copy of the option. The cast is not checked because drawControl() calls this only
// after the same cast has succeeded.
void CompanionStyle::drawPushButton(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    const ColorScheme scheme = schemeOf(option, widget);
    const QColor accent = accentOf(option, widget);
    ButtonRole role = widget ? buttonRole(widget) : ButtonRole::Plain;
    // With no widget there is no role property or default state to read, so the option's own flag
    // marks the default button.
    if (!widget && (button->features & QStyleOptionButton::DefaultButton))
        role = ButtonRole::Prominent;
    // Disabled is tested first, so a button that is both checked and disabled looks disabled. A
    // checked button (State_On) shares the pressed colours.
    const ButtonState state = !(option->state & State_Enabled)                            ? ButtonState::Disabled
                              : (option->state & (State_Sunken | State_On)) != State_None ? ButtonState::Pressed
                                                                                          : ButtonState::Normal;
    const ButtonColors colors = buttonColors(role, scheme, accent, state);
    const qreal radius = isSmall(widget) ? smallButtonCornerRadius : buttonCornerRadius;
    // The outer focusRingWidth pixels on each side belong to the focus ring and stay empty without
    // it, so gaining focus neither moves nor resizes the button. sizeFromContents() adds this
    // margin to the size.
    const QRectF bezel =
        QRectF(option->rect).adjusted(focusRingWidth, focusRingWidth, -focusRingWidth, -focusRingWidth);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The border lies inside the shape, so none of it is cut off.
    const QPainterPath shape = continuousRoundedRect(bezel.adjusted(0.5, 0.5, -0.5, -0.5), radius);
    painter->fillPath(shape, colors.fill);
    painter->strokePath(shape, QPen(colors.border, 1));
    if (showsFocusRing(option)) {
        // The negative inset grows the bezel by half the ring's width, and the pen adds the other
        // half, so the ring fills the margin exactly. With a width of 3, the path would lie 1.5
        // outside the bezel and the stroke would cover 0 to 3. The radius grows by the same half
        // to keep the two curves parallel.
        const qreal inset = -focusRingWidth / 2.0;
        painter->strokePath(
            continuousRoundedRect(bezel.adjusted(inset, inset, -inset, -inset), radius + focusRingWidth / 2.0),
            QPen(focusRingColor(accent), focusRingWidth));
    }
    painter->restore();

    QStyleOptionButton label = *button;
    label.rect = bezel.toAlignedRect();
    // The bezel already shows these states, so the label is drawn as for a button at rest.
    label.state &= ~(State_Sunken | State_On | State_HasFocus);
    // The base style chooses a colour group by the button's state, so the text colour goes into
    // all three; otherwise a disabled button or one in an inactive window would fall back on the
    // palette's own colour.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        label.palette.setColor(group, QPalette::ButtonText, colors.text);
        label.palette.setColor(group, QPalette::WindowText, colors.text);
    }
    QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
}

// Lays an item out from the left, check mark, icon and title, with the shortcut and submenu arrow
// placed from the right. Each step forward of x matches a width that sizeFromContents() adds for
// the same condition; if the two differ, titles are cut off or run into the shortcut.
void CompanionStyle::drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    const ColorScheme scheme = schemeOf(option, widget);
    const QRect rect = item->rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // Adding 0.5 puts the line on the middle of a pixel row; on a whole number the smoothed
        // line would spread over two rows at half strength.
        const qreal y = rect.center().y() + 0.5;
        painter->setPen(QPen(SemanticColors::separator(scheme), 1));
        painter->drawLine(QPointF(rect.left() + menuItemPadding, y), QPointF(rect.right() - menuItemPadding, y));
        painter->restore();
        return;
    }
    if (item->menuItemType == QStyleOptionMenuItem::EmptyArea || item->menuItemType == QStyleOptionMenuItem::Margin ||
        item->menuItemType == QStyleOptionMenuItem::Scroller || item->menuItemType == QStyleOptionMenuItem::TearOff) {
        // These kinds show nothing of their own, but the painter's save() still has to be matched
        // before leaving.
        painter->restore();
        return;
    }

    const bool enabled = item->state & State_Enabled;
    const bool highlighted = enabled && (item->state & State_Selected);
    const QAction* action = nullptr;
    // The option does not say which action it stands for, so the action is looked up by the item's
    // position in the menu. When the style paints for something other than a QMenu, it stays null.
    if (const auto* menu = qobject_cast<const QMenu*>(widget))
        action = menu->actionAt(rect.center());
    if (highlighted)
        painter->fillPath(continuousRoundedRect(QRectF(rect), menuItemCornerRadius),
                          menuHighlight(scheme, accentOf(option, widget)));

    const QColor text = !enabled                ? SemanticColors::tertiaryLabel(scheme)
                        : isDestructive(action) ? destructiveColor(scheme)
                                                : SemanticColors::label(scheme);
    int x = rect.left() + menuItemPadding;
    // This flag speaks for the whole menu, so an item without a check mark still leaves the room
    // and the titles line up.
    if (item->menuHasCheckableItems) {
        if (item->checked)
            Symbols::draw(*painter, u"checkmark", QPointF(x + menuCheckWidth / 2.0, rect.center().y() + 0.5), 12,
                          SymbolWeight::Bold, text);
        x += menuCheckWidth + 2;
    }
    if (item->maxIconWidth > 0 && !item->icon.isNull()) {
        // The added 1 makes up for center() rounding down: in a row of 24 pixels starting at 0,
        // center().y() is 11, so the icon starts at 11 - 8 + 1 = 4 and ends at 20, with 4 pixels
        // free on either side.
        const QRect iconRect(x, rect.center().y() - menuIconSize / 2 + 1, menuIconSize, menuIconSize);
        item->icon.paint(painter, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
    }
    // The room is left even when this item has no icon, as long as another item in the menu has
    // one.
    if (item->maxIconWidth > 0)
        x += menuIconSize + menuIconGap;

    QString title = item->text;
    QString shortcut;
    // Qt passes the shortcut in the item's text, after a tab: "Copy\tCtrl+C" gives the title
    // "Copy" and the shortcut "Ctrl+C". The split is at the first tab; without one the whole text
    // is the title.
    if (const qsizetype tab = title.indexOf(u'\t'); tab >= 0) {
        shortcut = title.mid(tab + 1);
        title = title.left(tab);
    }
    const int right =
        rect.right() - menuItemPadding - (item->menuItemType == QStyleOptionMenuItem::SubMenu ? menuArrowWidth : 0);
    painter->setFont(item->font);
    painter->setPen(text);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic |
                      (styleHint(SH_UnderlineShortcut, option, widget) ? 0 : Qt::TextHideMnemonic);
    painter->drawText(QRect(x, rect.top(), right - x, rect.height()), flags | Qt::AlignLeft, title);
    // Title and shortcut share one rectangle and are aligned to opposite ends; menuShortcutGap,
    // added when measuring, keeps them apart. The shortcut is drawn without the mnemonic flags, so
    // an ampersand in it appears as itself.
    if (!shortcut.isEmpty()) {
        painter->setPen(enabled ? SemanticColors::secondaryLabel(scheme) : text);
        painter->drawText(QRect(x, rect.top(), right - x, rect.height()), Qt::AlignVCenter | Qt::AlignRight, shortcut);
    }
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        drawChevron(painter,
                    QRectF(rect.right() - menuItemPadding - menuArrowWidth, rect.top(), menuArrowWidth, rect.height()),
                    SemanticColors::secondaryLabel(scheme));
    painter->restore();
}

void CompanionStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                        const QWidget* widget) const
{
    // Auto-raise is the frameless kind that toolbars use; other tool buttons keep the base style's
    // drawing.
    if (control == CC_ToolButton && (option->state & State_AutoRaise)) {
        drawToolButton(option, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void CompanionStyle::drawToolButton(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!tool)
        return;
    const ColorScheme scheme = schemeOf(option, widget);
    const QRectF shape = QRectF(tool->rect).adjusted(1, 1, -1, -1);
    const bool enabled = option->state & State_Enabled;
    const bool pressed = enabled && (option->state & (State_Sunken | State_On));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // At rest nothing is filled and the toolbar shows through. A pressed or checked button is
    // filled wherever the pointer is, and more strongly than one merely pointed at.
    if (pressed || isUnderPointer(option, widget))
        painter->fillPath(continuousRoundedRect(shape, toolButtonCornerRadius), toolButtonFill(scheme, pressed));
    // Tool buttons reserve no margin for a ring as push buttons do, so it goes inside: the path
    // lies 1 pixel within the shape and the 2-pixel pen just reaches its edge.
    if (showsFocusRing(option))
        painter->strokePath(continuousRoundedRect(shape.adjusted(1, 1, -1, -1), toolButtonCornerRadius - 1),
                            QPen(focusRingColor(accentOf(option, widget)), 2));
    painter->restore();

    QStyleOptionToolButton label = *tool;
    label.rect = subControlRect(CC_ToolButton, tool, SC_ToolButton, widget);
    // The symbol says "menu" already; no arrow, and the content stays where it is when pressed.
    label.features &= ~QStyleOptionToolButton::HasMenu;
    label.state &= ~(State_Sunken | State_On);
    drawControl(CE_ToolButtonLabel, &label, painter, widget);
}

QSize CompanionStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                       const QWidget* widget) const
{
    switch (type) {
    case CT_PushButton: {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button || (button->features & QStyleOptionButton::Flat))
            break;
        const bool small = isSmall(widget);
        const int padding = small ? smallHorizontalPadding : horizontalPadding;
        // A full-size button with contents 20 pixels wide comes to 20 + 2 * 14 = 48, is raised to
        // minimumButtonWidth if that is larger, and then gains the ring's margin on both sides.
        // Small buttons and those without text skip the minimum, so an icon alone stays narrow.
        int width = contentsSize.width() + 2 * padding;
        if (!small && !button->text.isEmpty())
            width = std::max(width, minimumButtonWidth);
        const int height = std::max(contentsSize.height() + 2 * (small ? smallVerticalPadding : verticalPadding),
                                    small ? smallButtonHeight : buttonHeight);
        return QSize(width + 2 * focusRingWidth, height + 2 * focusRingWidth);
    }
    case CT_MenuItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item)
            break;
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return QSize(contentsSize.width(), menuSeparatorHeight);
        // Contents 100 pixels wide give 120 with the padding, 138 in a menu with checkable items
        // and 161 if it has icons as well. A shortcut adds 24 more for the gap, and a submenu 12
        // for its arrow.
        int width = 2 * menuItemPadding + contentsSize.width();
        if (item->menuHasCheckableItems)
            width += menuCheckWidth + 2;
        if (item->maxIconWidth > 0)
            width += menuIconSize + menuIconGap;
        if (item->text.contains(u'\t') || item->reservedShortcutWidth > 0)
            width += menuShortcutGap;
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
            width += menuArrowWidth;
        // A large font can outgrow the usual row height; the 8 leaves 4 pixels above and below the
        // text.
        const int height = std::max(menuItemHeight, QFontMetrics(item->font).height() + 8);
        return QSize(width, height);
    }
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

int CompanionStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        // No shift, so a button's label stays in place while it is pressed.
        return 0;
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        // QMenu adds the panel width to this margin, so the 1 pixel returned for the panel is
        // taken off here and the items start menuMargin pixels from the edge.
        return menuMargin - 1;
    case PM_MenuButtonIndicator:
        // Toolbar buttons show a symbol for their menu.
        if (qobject_cast<const QToolButton*>(widget))
            return 0;
        break;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int CompanionStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_DialogButtonLayout:
        // Button boxes order their buttons as on the Mac, whatever the platform.
        return QDialogButtonBox::MacLayout;
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    case SH_Menu_FlashTriggeredItem:
        return 0;
    case SH_ScrollBar_Transient:
        // Slim scroll bars over the content that show while it scrolls, as the Mac's do.
        return 1;
    default:
        break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect CompanionStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    switch (element) {
    case SE_PushButtonContents:
    case SE_PushButtonFocusRect:
        // The same inset as the bezel in drawPushButton(), so the contents stay clear of the
        // margin kept for the focus ring.
        return option->rect.adjusted(focusRingWidth, focusRingWidth, -focusRingWidth, -focusRingWidth);
    default:
        break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}
