#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class SymbolLabel;

// The picker's search field: a magnifying glass, the text and, while there is text, a button that clears it,
// on a rounded grey field.
class AppSearchField : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 8;

    explicit AppSearchField(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* clearButton() const { return m_clear; }

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QPointer<QLineEdit> m_edit;
    QPointer<QToolButton> m_clear;
    QPointer<SymbolLabel> m_glass;
};
