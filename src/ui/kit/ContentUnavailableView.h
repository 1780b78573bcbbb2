#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class SymbolLabel;

// An empty state: a large symbol over a title and a short description, centred in the space it has. The
// window's detail column shows it when nothing is selected, the application picker in its search form when
// a search finds nothing.
class ContentUnavailableView : public QWidget
{
    Q_OBJECT

public:
    ContentUnavailableView(const QString& symbol, const QString& title, const QString& description,
                           QWidget* parent = nullptr);
    // The form for a search that found nothing: a magnifying glass over "No Results for “text”" and a hint
    // to search again; setSearchText() names the search.
    static ContentUnavailableView* search(QWidget* parent = nullptr);

    QString title() const;
    QString description() const;
    void setSearchText(const QString& searchText);

protected:
    void changeEvent(QEvent* event) override;

private:
    enum class Form { Standard, Search };

    ContentUnavailableView(Form form, const QString& symbol, const QString& title, const QString& description,
                           QWidget* parent);
    void refreshColors();

    Form m_form;
    QPointer<SymbolLabel> m_symbol;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_description;
};
