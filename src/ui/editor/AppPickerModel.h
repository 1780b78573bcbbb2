#pragma once

#include "store/PickableApplication.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

// The picker's applications as a list model: the ones the search lets through, in the scan's order. The
// selection is kept beside the list, so that it outlives searches (and, by URL, new lists), and applications
// already in the folder never join it. A row is checked while its application is selected; checking goes
// through setData, whoever asks for it (a click, a key, assistive technology).
//
// An application's position is its place in the whole list, which a search does not change. Nothing here
// hashes every URL of a list: with tens of thousands of applications that alone would cost a frame.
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
    qsizetype position(const QModelIndex& index) const;
    // The row that shows the application at a position, or with a URL (a search through the rows); invalid while
    // the search hides it.
    QModelIndex indexAtPosition(qsizetype position) const;
    QModelIndex indexOf(const QUrl& url) const;
    QList<QUrl> shownURLs() const;

    bool isSelected(const QUrl& url) const { return m_selectedURLs.contains(url); }
    bool isSelected(const QModelIndex& index) const;
    // False when nothing changed: the application was already so, is in the folder, or is not in the list.
    bool setSelected(const QUrl& url, bool isSelected);
    bool toggle(const QModelIndex& index);
    qsizetype selectionCount() const { return m_selectedURLs.size(); }
    // In the order of the list, hidden ones included.
    QList<QUrl> selectedURLs() const;
    // The rows shown of the selected applications, in order.
    QList<int> selectedRows() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void selectionChanged();
    // A new list: positions name other applications from here on.
    void applicationsReplaced();

private:
    bool select(qsizetype position, bool isSelected);
    void refilter();
    QList<qsizetype> sortedSelection() const;

    QList<PickableApplication> m_applications;
    // The names in the search's own case, made when a search first needs them.
    QStringList m_foldedNames;
    QString m_searchText;
    // The positions shown, in order.
    QList<qsizetype> m_shown;
    QSet<QUrl> m_existingURLs;
    // One selection, by URL and by position; select() changes both.
    QSet<QUrl> m_selectedURLs;
    QSet<qsizetype> m_selectedPositions;
};
