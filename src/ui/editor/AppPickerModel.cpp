/*
 * Turns a list of applications into rows that a search can narrow, while the selection stays tied
 * to places in the whole list. A search or a new list rebuilds m_shown, the ascending positions
 * that pass, and rows reach their applications through it. Toggling, setData() and setSelected()
 * end in select(), which changes both selection sets together and sends the signals; only a new
 * list rebuilds those sets elsewhere. Both callers of refilter() wrap it in a model reset, so that
 * views never read rows from a half-built list.
 */
#include "ui/editor/AppPickerModel.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace {

QString folded(const QString& text)
{
    // Lowercases by the default locale's rules. Names and search text both have to pass through
    // here, or the two would be compared under different rules.
    return QLocale().toLower(text);
}

} // namespace

AppPickerModel::AppPickerModel(QObject* parent)
    : QAbstractListModel(parent)
{}

void AppPickerModel::setApplications(QList<PickableApplication> applications)
{
    beginResetModel();
    m_applications = std::move(applications);
    // Emptied here because refilter() tells a stale cache only by its length, and the new list may
    // be as long as the old one.
    m_foldedNames.clear();
    // The count is enough to notice a loss: what is kept is a subset of what was selected, so
    // equal counts mean that nothing was let go.
    const qsizetype selected = m_selectedURLs.size();
    // Old positions mean nothing in the new list, so they are found again by URL: an application
    // picked at position 2 that now stands at 5 leaves 5 in the set. With nothing picked, the pass
    // and its hashing are skipped.
    m_selectedPositions.clear();
    if (!m_selectedURLs.isEmpty()) {
        QSet<QUrl> kept;
        for (qsizetype position = 0; position < m_applications.size(); ++position) {
            if (m_selectedURLs.contains(m_applications.at(position).url)) {
                kept.insert(m_applications.at(position).url);
                m_selectedPositions.insert(position);
            }
        }
        m_selectedURLs = kept;
    }
    refilter();
    endResetModel();
    // Sent after the reset, so that a listener already finds the new rows and the new selection.
    Q_EMIT applicationsReplaced();
    if (m_selectedURLs.size() != selected)
        Q_EMIT selectionChanged();
}

void AppPickerModel::setSearchText(const QString& searchText)
{
    // The sheet hands over its text at every refresh, changed or not; without this test each of
    // those would reset the model and its views.
    if (m_searchText == searchText)
        return;
    beginResetModel();
    m_searchText = searchText;
    refilter();
    endResetModel();
}

void AppPickerModel::setExistingURLs(const QSet<QUrl>& urls)
{
    // Walks a sorted copy, since select() removes from the set behind it. Each application dropped
    // sends its own selectionChanged, while the former URLs are still in place.
    for (const qsizetype position : sortedSelection()) {
        if (urls.contains(m_applications.at(position).url))
            select(position, false);
    }
    m_existingURLs = urls;
    // Any row may have become dimmed or free, so all are announced, and naming no roles stands for
    // all roles. An empty list has no last row to name.
    if (!m_shown.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_shown.size()) - 1));
}

bool AppPickerModel::matchesSearch(const QString& name, const QString& searchText)
{
    // The same test as refilter() makes, which folds the names once and keeps them for the next
    // search.
    return searchText.isEmpty() || folded(name).contains(folded(searchText), Qt::CaseInsensitive);
}

const PickableApplication& AppPickerModel::application(const QModelIndex& index) const
{
    return m_applications.at(position(index));
}

qsizetype AppPickerModel::position(const QModelIndex& index) const
{
    // The row goes straight into m_shown, so the index must be a valid one of this model.
    // isSelected() tests validity before it calls, toggle() and setData() use checkIndex().
    Q_ASSERT(index.isValid() && index.model() == this && index.row() < m_shown.size());
    return m_shown.at(index.row());
}

QModelIndex AppPickerModel::indexAtPosition(qsizetype position) const
{
    // A binary search, which relies on m_shown being ascending. With 1, 4 and 7 shown, position 4
    // gives row 1, while 5 lands on the 7, which differs, and so gives an invalid index.
    const auto found = std::ranges::lower_bound(m_shown, position);
    return found != m_shown.end() && *found == position ? index(int(found - m_shown.begin())) : QModelIndex();
}

QModelIndex AppPickerModel::indexOf(const QUrl& url) const
{
    // Rows are ordered by position, not by URL, so this walks them and stops at the first match.
    for (qsizetype row = 0; row < m_shown.size(); ++row) {
        if (m_applications.at(m_shown.at(row)).url == url)
            return index(int(row));
    }
    return {};
}

QList<QUrl> AppPickerModel::shownURLs() const
{
    QList<QUrl> urls;
    urls.reserve(m_shown.size());
    for (const qsizetype position : m_shown)
        urls.append(m_applications.at(position).url);
    return urls;
}

bool AppPickerModel::isSelected(const QModelIndex& index) const
{
    return index.isValid() && m_selectedPositions.contains(position(index));
}

bool AppPickerModel::setSelected(const QUrl& url, bool isSelected)
{
    // Looks through the whole list and not just the rows, so an application that the search hides
    // can be selected too.
    const auto found = std::ranges::find(m_applications, url, &PickableApplication::url);
    return found != m_applications.end() && select(found - m_applications.begin(), isSelected);
}

bool AppPickerModel::toggle(const QModelIndex& index)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    return select(position(index), !isSelected(index));
}

bool AppPickerModel::select(qsizetype position, bool isSelected)
{
    const QUrl& url = m_applications.at(position).url;
    // The bar on applications already in the folder holds for selecting only. Deselecting has to
    // stay possible, as setExistingURLs() relies on it.
    if (isSelected == m_selectedPositions.contains(position) || (isSelected && m_existingURLs.contains(url)))
        return false;
    if (isSelected) {
        m_selectedPositions.insert(position);
        m_selectedURLs.insert(url);
    } else {
        m_selectedPositions.remove(position);
        m_selectedURLs.remove(url);
    }
    // Both sets are up to date before the first signal, so a slot may read either. An application
    // hidden by the search has no row to repaint, but the selection has changed all the same.
    if (const QModelIndex shown = indexAtPosition(position); shown.isValid())
        Q_EMIT dataChanged(shown, shown, {Qt::CheckStateRole});
    Q_EMIT selectionChanged();
    return true;
}

QList<qsizetype> AppPickerModel::sortedSelection() const
{
    // A QSet has no dependable order; sorting the positions gives back the order of the list.
    QList<qsizetype> positions(m_selectedPositions.cbegin(), m_selectedPositions.cend());
    std::ranges::sort(positions);
    return positions;
}

QList<QUrl> AppPickerModel::selectedURLs() const
{
    QList<QUrl> urls;
    for (const qsizetype position : sortedSelection())
        urls.append(m_applications.at(position).url);
    return urls;
}

QList<int> AppPickerModel::selectedRows() const
{
    QList<int> rows;
    // Positions ascend and m_shown does too, so the rows come out ascending without another sort.
    for (const qsizetype position : sortedSelection()) {
        if (const QModelIndex shown = indexAtPosition(position); shown.isValid())
            rows.append(shown.row());
    }
    return rows;
}

int AppPickerModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent counts none.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant AppPickerModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PickableApplication& shown = application(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return shown.name;
    case Qt::ToolTipRole:
        // cleanPath also drops the slash that a directory's URL may end in.
        return QDir::cleanPath(shown.url.toLocalFile());
    case Qt::CheckStateRole:
        return int(isSelected(index) ? Qt::Checked : Qt::Unchecked);
    case UrlRole:
        return shown.url;
    case AlreadyAddedRole:
        return m_existingURLs.contains(shown.url);
    case IconNameRole:
        return shown.iconName;
    case IconPathRole:
        return shown.iconPath;
    default:
        return {};
    }
}

Qt::ItemFlags AppPickerModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    // An application already in the folder is no control to operate: no clicks, no focus, and assistive
    // technology says so.
    if (m_existingURLs.contains(application(index).url))
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

bool AppPickerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Anything but Checked deselects, PartiallyChecked included. The result is false when nothing
    // changed, as for an application already in the folder.
    return select(position(index), value.toInt() == Qt::Checked);
}

void AppPickerModel::refilter()
{
    // Positions are added in ascending order on both paths below, which indexAtPosition() needs
    // for its binary search.
    m_shown.clear();
    if (m_searchText.isEmpty()) {
        m_shown.resize(m_applications.size());
        std::iota(m_shown.begin(), m_shown.end(), qsizetype(0));
        return;
    }
    // Folding is the costly part, so it is done at the first search of a list and reused at each
    // further keystroke.
    if (m_foldedNames.size() != m_applications.size()) {
        m_foldedNames.clear();
        m_foldedNames.reserve(m_applications.size());
        for (const PickableApplication& application : std::as_const(m_applications))
            m_foldedNames.append(folded(application.name));
    }
    const QString wanted = folded(m_searchText);
    for (qsizetype position = 0; position < m_applications.size(); ++position) {
        // With Mail, Notes and Maps in the list, "ma" leaves positions 0 and 2, shown as rows 0
        // and 1.
        if (m_foldedNames.at(position).contains(wanted, Qt::CaseInsensitive))
            m_shown.append(position);
    }
}
