#pragma once

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>

class QHBoxLayout;

// Every confirmation and alert of the program: the program's icon over a bold title and a message, with
// the buttons side by side below. A confirmation's Cancel is its default button, so Return and Escape both
// leave things as they were; an alert's only button is its default. Destructive buttons are drawn in the
// destructive colour. Window-modal over its parent: show it with open(). Assistive technology reads it as an
// alert named after its title.
class CompanionAlert : public QDialog
{
    Q_OBJECT

public:
    enum class ButtonRole {
        // Closes without doing anything: Return and Escape choose it.
        Cancel,
        // Does what the confirmation asks about, which deletes something.
        Destructive,
        // Does what the confirmation asks about.
        Confirm,
    };

    static constexpr int iconSize = 64;
    static constexpr int preferredWidth = 300;

    CompanionAlert(const QString& title, const QString& message, QWidget* parent = nullptr);

    QString title() const;
    // Shown as plain text, never as markup: messages come from outside too.
    QString message() const;
    void setMessage(const QString& message);

    // Adds a button in the given role, in order; the default one goes last, where the eye ends.
    QPushButton* addButton(const QString& text, ButtonRole role);
    const QList<QPushButton*>& buttons() const { return m_buttons; }
    ButtonRole buttonRole(const QPushButton* button) const;
    // The button that Return and Escape choose: the Cancel button, or the only one.
    QPushButton* defaultButton() const;
    // The button that closed the alert, once it has.
    QPushButton* clickedButton() const { return m_clicked; }

    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* iconLabel() const { return m_icon; }

    void reject() override;

Q_SIGNALS:
    // A button was chosen, by a click, Return or Escape; the alert closes right after.
    void buttonClicked(QPushButton* button);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void choose(QPushButton* button);
    void arrangeButtons();
    void refreshIcon();
    void refreshColors();

    QPointer<QLabel> m_icon;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_message;
    QHBoxLayout* m_buttonRow = nullptr;
    QList<QPushButton*> m_buttons;
    QList<ButtonRole> m_roles;
    QPointer<QPushButton> m_clicked;
};
