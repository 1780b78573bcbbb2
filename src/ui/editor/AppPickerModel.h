#pragma once

#include "store/PickableApplication.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

// The picker's applications as a list model: the ones the search lets through, in the scan's order. The
// selection is kept by URL beside the list, so that it outlives searches and new lists, and applications
// already in the folder never join it. A row is checked while its application is selected; checking goes
// through setData, whoever asks for it (a click, a key, assistive technology).
class AppPickerModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { UrlRole = Qt::UserRole + 1, AlreadyAddedRole, IconNameRole, IconPathRole };

    explicit AppPickerModel(QObject* parent = nullptr);

    // A new list; selected applications that it no longer holds are let go.
    void setApplications(QList<PickableApplication> applications);
    const QList<PickableApplication>& applications() const { return m_applications; }
    void setSearchText(const QString& searchText);
    const QString& searchText() const { return m_searchText; }
    // The folder's items, shown dimmed and never selected.
    void setExistingURLs(const QSet<QUrl>& urls);
    bool isAlreadyAdded(const QUrl& url) const { return m_existingURLs.contains(url); }

    // Whether a name contains the search text, localised and case-insensitively; an empty text lets all through.
    static bool matchesSearch(const QString& name, const QString& searchText);

    const PickableApplication& application(const QModelIndex& index) const;
    // The row that shows an application; invalid while the search hides it.
    QModelIndex indexOf(const QUrl& url) const;
    QList<QUrl> shownURLs() const;

    bool isSelected(const QUrl& url) const { return m_selectedURLs.contains(url); }
    // False when nothing changed: the application was already so, or it is in the folder.
    bool setSelected(const QUrl& url, bool isSelected);
    bool toggle(const QModelIndex& index);
    qsizetype selectionCount() const { return m_selectedURLs.size(); }
    // In the order of the list, hidden ones included.
    QList<QUrl> selectedURLs() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void selectionChanged();

private:
    void refilter();

    QList<PickableApplication> m_applications;
    // The names in the search's own case, once per list rather than once per keystroke.
    QStringList m_foldedNames;
    QString m_searchText;
    // Positions in m_applications of the rows shown, and the row of each URL among them.
    QList<qsizetype> m_shown;
    QHash<QUrl, int> m_shownRows;
    QSet<QUrl> m_existingURLs;
    QSet<QUrl> m_selectedURLs;
};
