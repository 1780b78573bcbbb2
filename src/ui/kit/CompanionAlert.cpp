/*
 * Builds a window-modal alert of icon, title, message and a row of buttons, and reports at most
 * one choice. Each added button joins two parallel lists, of buttons and of roles, and the row is
 * laid out afresh around the default one. A click goes through choose(), Escape and closing
 * through reject(); both record the button in m_clicked before emitting buttonClicked, and that
 * record keeps a second report from following.
 */
#include "ui/kit/CompanionAlert.h"

#include "ui/kit/CompanionStyle.h"
#include "ui/kit/ProgramIcon.h"
#include "ui/kit/SemanticColors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int margin = 20;
constexpr int iconGap = 12;
constexpr int titleGap = 6;
constexpr int buttonGap = 18;
constexpr int buttonSpacing = 8;

// Read as an alert, as the platform's own are, and named after its title.
QAccessibleInterface* alertAccessibility(const QString& className, QObject* object)
{
    // Null leaves the object to other factories; the widget check makes the cast below valid.
    if (className != QLatin1String("CompanionAlert") || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
}

void installAccessibility()
{
    // The static initialiser runs once, so further alerts don't install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(alertAccessibility);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

CompanionAlert::CompanionAlert(const QString& title, const QString& message, QWidget* parent)
    : QDialog(parent)
    , m_icon(new QLabel(this))
    , m_title(new QLabel(title, this))
    , m_message(new QLabel(this))
{
    installAccessibility();
    setWindowTitle(title);
    setAccessibleName(title);
    setWindowModality(Qt::WindowModal);

    m_icon->setObjectName(QStringLiteral("alertIcon"));
    m_icon->setFixedSize(iconSize, iconSize);
    m_icon->setAccessibleName(QString());
    m_title->setObjectName(QStringLiteral("alertTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(TextStyles::headline());
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_title->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("alertMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(TextStyles::callout());
    m_message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setMessage(message);

    auto* column = new QVBoxLayout(this);
    // Holds the dialog at its layout's size hint, so it follows changes of message and buttons and
    // can't be resized by hand.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addSpacing(iconGap);
    column->addWidget(m_title);
    column->addSpacing(titleGap);
    column->addWidget(m_message);
    column->addSpacing(buttonGap);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(buttonSpacing);
    column->addLayout(m_buttonRow);

    // There are no buttons yet; this call gives the title and message their fixed width.
    arrangeButtons();
    refreshColors();
}

QString CompanionAlert::title() const
{
    return m_title->text();
}

QString CompanionAlert::message() const
{
    return m_message->text();
}

void CompanionAlert::setMessage(const QString& message)
{
    m_message->setText(message);
    // An empty message takes its label out of the layout, but both gaps stay: 6 + 18 = 24 between
    // title and buttons.
    m_message->setVisible(!message.isEmpty());
    setAccessibleDescription(message);
}

QPushButton* CompanionAlert::addButton(const QString& text, ButtonRole role)
{
    auto* button = new QPushButton(text, this);
    // Return goes to the default button whichever button has the focus.
    button->setAutoDefault(false);
    if (role == ButtonRole::Destructive)
        CompanionStyle::setButtonRole(button, ::ButtonRole::Destructive);
    connect(button, &QPushButton::clicked, this, [this, button] { choose(button); });
    // A button and its role share one index in the two lists, so both must be appended together.
    m_buttons.append(button);
    m_roles.append(role);
    arrangeButtons();
    return button;
}

CompanionAlert::ButtonRole CompanionAlert::buttonRole(const QPushButton* button) const
{
    // The cast serves only the comparison. A button not in the list asserts in debug builds and
    // otherwise counts as Confirm.
    const qsizetype index = m_buttons.indexOf(const_cast<QPushButton*>(button));
    Q_ASSERT(index >= 0);
    return index >= 0 ? m_roles[index] : ButtonRole::Confirm;
}

QPushButton* CompanionAlert::defaultButton() const
{
    // The first Cancel button comes before the first one added, so Return cancels wherever the
    // alert offers it.
    const qsizetype cancel = m_roles.indexOf(ButtonRole::Cancel);
    if (cancel >= 0)
        return m_buttons[cancel];
    return m_buttons.isEmpty() ? nullptr : m_buttons.first();
}

void CompanionAlert::reject()
{
    // Escape and the window's close button choose Cancel, as Cancel itself would.
    if (!m_clicked) {
        // Without a Cancel button the alert closes with no signal.
        const qsizetype cancel = m_roles.indexOf(ButtonRole::Cancel);
        if (cancel >= 0) {
            m_clicked = m_buttons[cancel];
            Q_EMIT buttonClicked(m_buttons[cancel]);
        }
    }
    QDialog::reject();
}

void CompanionAlert::choose(QPushButton* button)
{
    if (m_clicked)
        return;
    m_clicked = button;
    Q_EMIT buttonClicked(button);
    done(buttonRole(button) == ButtonRole::Cancel ? QDialog::Rejected : QDialog::Accepted);
}

void CompanionAlert::arrangeButtons()
{
    QPushButton* preferred = defaultButton();
    // Deletes only the layout items; the buttons stay children of the dialog and are added again
    // below.
    while (m_buttonRow->count() > 0)
        delete m_buttonRow->takeAt(0);
    QList<QPushButton*> ordered;
    for (QPushButton* button : std::as_const(m_buttons)) {
        button->setDefault(button == preferred);
        if (button != preferred)
            ordered.append(button);
    }
    // The default button goes last, at the trailing end of the row.
    if (preferred)
        ordered.append(preferred);

    // Side by side and equally wide; the alert grows when their titles need more room.
    int buttonWidth = 0;
    for (QPushButton* button : std::as_const(ordered))
        buttonWidth = std::max(buttonWidth, button->sizeHint().width());
    // At least 1, so the division below also works with no buttons.
    const qsizetype count = std::max<qsizetype>(1, ordered.size());
    // Three buttons whose widest hint is 150 need 3 * 150 + 2 * 8 = 466. If that exceeds the
    // preferred content width, each gets (466 - 16) / 3 = 150; otherwise they share the preferred
    // width.
    const int contentWidth =
        std::max(preferredWidth - 2 * margin, int(count) * buttonWidth + int(count - 1) * buttonSpacing);
    const int eachWidth = (contentWidth - int(count - 1) * buttonSpacing) / int(count);
    for (QPushButton* button : std::as_const(ordered)) {
        button->setFixedWidth(eachWidth);
        m_buttonRow->addWidget(button);
    }
    m_title->setFixedWidth(contentWidth);
    m_message->setFixedWidth(contentWidth);
    // Tab follows the visible order, not the order of adding.
    for (qsizetype i = 1; i < ordered.size(); ++i)
        setTabOrder(ordered[i - 1], ordered[i]);
}

void CompanionAlert::showEvent(QShowEvent* event)
{
    refreshIcon();
    QDialog::showEvent(event);
    if (QPushButton* preferred = defaultButton())
        preferred->setFocus(Qt::OtherFocusReason);
}

void CompanionAlert::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
        refreshColors();
        break;
    // Another screen may have another pixel ratio, which the icon's pixmap depends on.
    case QEvent::ScreenChangeInternal:
        refreshIcon();
        break;
    default:
        break;
    }
    QDialog::changeEvent(event);
}

void CompanionAlert::refreshIcon()
{
    m_icon->setPixmap(ProgramIcon::icon().pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
}

void CompanionAlert::refreshColors()
{
    const ColorScheme scheme = ColorSchemes::of(this);
    SemanticColors::setTextColor(m_title, SemanticColors::label(scheme));
    SemanticColors::setTextColor(m_message, SemanticColors::label(scheme));
}
