#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class SymbolLabel;

// An empty state: a large symbol over a title and a short description, centred in the space it has.
class ContentUnavailableView : public QWidget
{
    Q_OBJECT

public:
    ContentUnavailableView(const QString& symbol, const QString& title, const QString& description,
                           QWidget* parent = nullptr);

    QString title() const;
    QString description() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QPointer<SymbolLabel> m_symbol;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_description;
};
