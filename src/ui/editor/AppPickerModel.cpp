#include "ui/editor/AppPickerModel.h"

#include <QDir>
#include <QLocale>

namespace {

QString folded(const QString& text)
{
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
    m_foldedNames.clear();
    m_foldedNames.reserve(m_applications.size());
    QSet<QUrl> listed;
    listed.reserve(m_applications.size());
    for (const PickableApplication& application : std::as_const(m_applications)) {
        m_foldedNames.append(folded(application.name));
        listed.insert(application.url);
    }
    const qsizetype selected = m_selectedURLs.size();
    m_selectedURLs.intersect(listed);
    refilter();
    endResetModel();
    if (m_selectedURLs.size() != selected)
        Q_EMIT selectionChanged();
}

void AppPickerModel::setSearchText(const QString& searchText)
{
    if (m_searchText == searchText)
        return;
    beginResetModel();
    m_searchText = searchText;
    refilter();
    endResetModel();
}

void AppPickerModel::setExistingURLs(const QSet<QUrl>& urls)
{
    m_existingURLs = urls;
    const qsizetype selected = m_selectedURLs.size();
    m_selectedURLs.subtract(urls);
    if (!m_shown.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_shown.size()) - 1));
    if (m_selectedURLs.size() != selected)
        Q_EMIT selectionChanged();
}

bool AppPickerModel::matchesSearch(const QString& name, const QString& searchText)
{
    return searchText.isEmpty() || folded(name).contains(folded(searchText), Qt::CaseInsensitive);
}

const PickableApplication& AppPickerModel::application(const QModelIndex& index) const
{
    Q_ASSERT(index.isValid() && index.model() == this && index.row() < m_shown.size());
    return m_applications.at(m_shown.at(index.row()));
}

QModelIndex AppPickerModel::indexOf(const QUrl& url) const
{
    const auto found = m_shownRows.constFind(url);
    return found == m_shownRows.constEnd() ? QModelIndex() : index(*found);
}

QList<QUrl> AppPickerModel::shownURLs() const
{
    QList<QUrl> urls;
    urls.reserve(m_shown.size());
    for (const qsizetype position : m_shown)
        urls.append(m_applications.at(position).url);
    return urls;
}

bool AppPickerModel::setSelected(const QUrl& url, bool isSelected)
{
    if (isSelected == m_selectedURLs.contains(url) || (isSelected && m_existingURLs.contains(url)))
        return false;
    if (isSelected)
        m_selectedURLs.insert(url);
    else
        m_selectedURLs.remove(url);
    if (const QModelIndex shown = indexOf(url); shown.isValid())
        Q_EMIT dataChanged(shown, shown, {Qt::CheckStateRole});
    Q_EMIT selectionChanged();
    return true;
}

bool AppPickerModel::toggle(const QModelIndex& index)
{
    if (!index.isValid() || index.model() != this)
        return false;
    const QUrl& url = application(index).url;
    return setSelected(url, !isSelected(url));
}

QList<QUrl> AppPickerModel::selectedURLs() const
{
    QList<QUrl> urls;
    urls.reserve(m_selectedURLs.size());
    QSet<QUrl> taken;
    for (const PickableApplication& application : m_applications) {
        if (m_selectedURLs.contains(application.url) && !taken.contains(application.url)) {
            taken.insert(application.url);
            urls.append(application.url);
        }
    }
    return urls;
}

int AppPickerModel::rowCount(const QModelIndex& parent) const
{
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
        return QDir::cleanPath(shown.url.toLocalFile());
    case Qt::CheckStateRole:
        return int(m_selectedURLs.contains(shown.url) ? Qt::Checked : Qt::Unchecked);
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
    return setSelected(application(index).url, value.toInt() == Qt::Checked);
}

void AppPickerModel::refilter()
{
    m_shown.clear();
    m_shownRows.clear();
    const QString wanted = folded(m_searchText);
    for (qsizetype i = 0; i < m_applications.size(); ++i) {
        if (!wanted.isEmpty() && !m_foldedNames.at(i).contains(wanted, Qt::CaseInsensitive))
            continue;
        // One application under one URL twice: the first row stands for it.
        if (!m_shownRows.contains(m_applications.at(i).url))
            m_shownRows.insert(m_applications.at(i).url, int(m_shown.size()));
        m_shown.append(i);
    }
}
