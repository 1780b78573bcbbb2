#include "ui/editor/AppPickerSheet.h"

#include "base/Localized.h"
#include "model/FileURL.h"
#include "ui/editor/AppPickerCell.h"
#include "ui/editor/AppSearchField.h"
#include "ui/kit/CompanionStyle.h"
#include "ui/kit/ContentUnavailableView.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/SemanticColors.h"

#include <QBoxLayout>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace {

constexpr int standardPadding = 16;
constexpr int searchBottomPadding = 8;
constexpr int gridPadding = 16;

// The entries of one directory that the scan considers: everything but hidden entries.
QFileInfoList listing(const QString& directory)
{
    return QDir(directory).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
}

bool isAppBundleName(const QFileInfo& entry)
{
    return entry.suffix() == QLatin1String("app");
}

QWidget* centred(QWidget* content, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

} // namespace

AppPickerSheet::AppPickerSheet(QWidget* parent)
    : QDialog(parent)
    , m_cancelButton(new QPushButton(localized("Cancel"), this))
    , m_addButton(new QPushButton(localized("Add"), this))
    , m_searchField(new AppSearchField(this))
    , m_pages(new QStackedWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localized("Choose Apps"));
    setMinimumSize(minimumSheetWidth, minimumSheetHeight);
    setSizeGripEnabled(true);

    auto* title = new QLabel(localized("Choose Apps"), this);
    title->setFont(TextStyles::headline());
    m_addButton->setDefault(true);
    CompanionStyle::setButtonRole(m_addButton, ButtonRole::Prominent);
    m_addButton->setEnabled(false);
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_addButton, &QPushButton::clicked, this, &AppPickerSheet::confirm);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    header->setSpacing(8);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(m_cancelButton);
    header->addWidget(m_addButton);

    auto* search = new QHBoxLayout;
    search->setContentsMargins(standardPadding, 0, standardPadding, searchBottomPadding);
    search->addWidget(m_searchField);
    connect(m_searchField, &AppSearchField::textChanged, this, [this] { refreshContent(); });
    m_searchField->lineEdit()->installEventFilter(this);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    // Loading.
    auto* loading = new QWidget(this);
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* spinner = new ProgressSpinner(loading);
    spinner->setAccessibleName(localized("Loading apps…"));
    auto* loadingLabel = new QLabel(localized("Loading apps…"), loading);
    SemanticColors::setTextColor(loadingLabel, SemanticColors::secondaryLabel(ColorSchemes::of(this)));
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingColumn->addWidget(loadingLabel, 0, Qt::AlignHCenter);
    m_loadingPage = centred(loading, m_pages);

    // No results, in the platform's form for a search.
    m_noResults = ContentUnavailableView::search(this);
    m_noResultsPage = centred(m_noResults, m_pages);

    // The grid.
    m_scrollArea = new QScrollArea(m_pages);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scrollArea->setWidgetResizable(false);
    // Tab goes straight from the search field to the cells; the area follows the focus by itself.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_gridHost = new QWidget;
    m_gridHost->setAccessibleName(localized("Apps"));
    m_scrollArea->setWidget(m_gridHost);

    m_pages->addWidget(m_loadingPage);
    m_pages->addWidget(m_noResultsPage);
    m_pages->addWidget(m_scrollArea);

    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(0);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(header);
    stack->addLayout(search);
    stack->addWidget(divider);
    stack->addWidget(m_pages, 1);

    const int gridWidth = columns * columnWidth + (columns - 1) * columnSpacing + 2 * gridPadding;
    resize(std::max(minimumSheetWidth, gridWidth + 2 * standardPadding), 460);
    m_searchField->setFocus(Qt::OtherFocusReason);

    connect(&m_scan, &QFutureWatcher<QList<QUrl>>::finished, this, [this] {
        if (m_scan.isCanceled() || m_scan.future().resultCount() == 0)
            return;
        setInstalledApps(m_scan.result());
    });
    refreshContent();
}

AppPickerSheet::~AppPickerSheet()
{
    // The scan holds nothing of the sheet; cancelling only spares the work.
    m_scan.cancel();
}

QStringList AppPickerSheet::defaultSearchRoots()
{
    return {QStringLiteral("/Applications"), QStringLiteral("/System/Applications"),
            QDir::home().filePath(QStringLiteral("Applications"))};
}

void AppPickerSheet::setExistingURLs(const QSet<QUrl>& urls)
{
    m_existingURLs = urls;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        it.value()->setAlreadyAdded(urls.contains(it.key()));
    for (const QUrl& url : urls)
        m_selectedURLs.remove(url);
    refreshAddButton();
}

QList<QUrl> AppPickerSheet::scanApplications(const QStringList& roots, const std::function<bool()>& isCanceled)
{
    QSet<QUrl> found;
    for (const QString& root : roots) {
        for (const QFileInfo& entry : listing(root)) {
            if (isCanceled && isCanceled())
                return {};
            if (isAppBundleName(entry)) {
                found.insert(fileURLForPath(entry.filePath()));
            } else if (entry.isDir() && !entry.isSymLink()) {
                for (const QFileInfo& inner : listing(entry.filePath()))
                    if (isAppBundleName(inner))
                        found.insert(fileURLForPath(inner.filePath()));
            }
        }
    }
    struct Named
    {
        QUrl url;
        QString fileName;
        QString text;
    };
    QList<Named> named;
    named.reserve(found.size());
    for (const QUrl& url : std::as_const(found)) {
        const QString path = QDir::cleanPath(url.toLocalFile());
        named.append(Named{url, QFileInfo(path).fileName(), url.toString()});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Equal names (the same application under two roots) take the order of their paths, so lists are stable.
    std::ranges::sort(named, [&collator](const Named& a, const Named& b) {
        const int order = collator.compare(a.fileName, b.fileName);
        return order != 0 ? order < 0 : a.text < b.text;
    });
    QList<QUrl> sorted;
    sorted.reserve(named.size());
    for (const Named& entry : std::as_const(named))
        sorted.append(entry.url);
    return sorted;
}

bool AppPickerSheet::matchesSearch(const QUrl& url, const QString& searchText)
{
    if (searchText.isEmpty())
        return true;
    const QLocale locale;
    return locale.toLower(AppPickerCell::appName(url)).contains(locale.toLower(searchText), Qt::CaseInsensitive);
}

QList<QUrl> AppPickerSheet::filteredApps() const
{
    const QString text = searchText();
    QList<QUrl> shown;
    for (const QUrl& url : m_installedApps)
        if (matchesSearch(url, text))
            shown.append(url);
    return shown;
}

QString AppPickerSheet::searchText() const
{
    return m_searchField->text();
}

void AppPickerSheet::setSearchText(const QString& text)
{
    m_searchField->setText(text);
}

bool AppPickerSheet::isScanning() const
{
    return m_scan.isRunning();
}

AppPickerSheet::Content AppPickerSheet::content() const
{
    if (m_installedApps.isEmpty())
        return Content::Loading;
    return m_shownCells.isEmpty() ? Content::NoResults : Content::Apps;
}

void AppPickerSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        startScan();
}

void AppPickerSheet::startScan()
{
    m_scan.cancel();
    setInstalledApps({});
    auto promise = std::make_shared<QPromise<QList<QUrl>>>();
    m_scan.setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([roots = m_searchRoots, promise] {
        QList<QUrl> apps = scanApplications(roots, [&promise] { return promise->isCanceled(); });
        if (!promise->isCanceled())
            promise->addResult(std::move(apps));
        promise->finish();
    });
}

void AppPickerSheet::setInstalledApps(const QList<QUrl>& apps)
{
    m_installedApps = apps;
    QHash<QUrl, AppPickerCell*> kept;
    for (const QUrl& url : apps) {
        if (kept.contains(url))
            continue;
        AppPickerCell* cell = m_cells.take(url);
        if (!cell) {
            cell = new AppPickerCell(m_gridHost);
            cell->setURL(url);
            cell->installEventFilter(this);
            connect(cell, &AppPickerCell::toggled, this, [this, url](bool isSelected) { toggled(url, isSelected); });
        }
        cell->setAlreadyAdded(m_existingURLs.contains(url));
        kept.insert(url, cell);
    }
    for (AppPickerCell* gone : std::as_const(m_cells)) {
        m_selectedURLs.remove(gone->url());
        gone->deleteLater();
    }
    m_cells = kept;
    refreshContent();
    refreshAddButton();
    if (!apps.isEmpty())
        Q_EMIT appsLoaded();
}

void AppPickerSheet::refreshContent()
{
    const QString text = searchText();
    m_shownCells.clear();
    for (const QUrl& url : std::as_const(m_installedApps)) {
        AppPickerCell* cell = m_cells.value(url);
        const bool shown = matchesSearch(url, text);
        cell->setVisible(shown);
        if (shown && !m_shownCells.contains(cell))
            m_shownCells.append(cell);
    }
    layoutCells();
    m_noResults->setSearchText(text);
    switch (content()) {
    case Content::Loading:
        m_pages->setCurrentWidget(m_loadingPage);
        break;
    case Content::NoResults:
        m_pages->setCurrentWidget(m_noResultsPage);
        break;
    case Content::Apps:
        m_pages->setCurrentWidget(m_scrollArea);
        break;
    }
}

void AppPickerSheet::layoutCells()
{
    const QSize cellSize = AppPickerCell::cellSize();
    const int rows = int((m_shownCells.size() + columns - 1) / columns);
    const int width = columns * columnWidth + (columns - 1) * columnSpacing + 2 * gridPadding;
    const int height = rows == 0 ? 0 : rows * cellSize.height() + (rows - 1) * rowSpacing + 2 * gridPadding;
    m_gridHost->resize(width, height);
    for (qsizetype i = 0; i < m_shownCells.size(); ++i) {
        const int column = int(i % columns);
        const int row = int(i / columns);
        // Cells are a little wider than their column and sit centred on it.
        const int centreX = gridPadding + column * (columnWidth + columnSpacing) + columnWidth / 2;
        m_shownCells[i]->move(centreX - cellSize.width() / 2, gridPadding + row * (cellSize.height() + rowSpacing));
        if (i > 0)
            setTabOrder(m_shownCells[i - 1], m_shownCells[i]);
    }
}

void AppPickerSheet::refreshAddButton()
{
    const qsizetype count = m_selectedURLs.size();
    m_addButton->setText(count > 0 ? localized("Add %lld", {QString::number(count)}) : localized("Add"));
    m_addButton->setEnabled(count > 0);
}

void AppPickerSheet::toggled(const QUrl& url, bool isSelected)
{
    if (isSelected && !m_existingURLs.contains(url))
        m_selectedURLs.insert(url);
    else
        m_selectedURLs.remove(url);
    refreshAddButton();
}

void AppPickerSheet::confirm()
{
    if (m_selectedURLs.isEmpty() || m_hasConfirmed)
        return;
    m_hasConfirmed = true;
    const QList<QUrl> picked(m_selectedURLs.cbegin(), m_selectedURLs.cend());
    Q_EMIT addRequested(picked);
    accept();
}

bool AppPickerSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == m_searchField->lineEdit()) {
        if (key == Qt::Key_Down && !m_shownCells.isEmpty() && content() == Content::Apps) {
            const auto first = std::ranges::find_if(m_shownCells, [](AppPickerCell* c) { return c->isEnabled(); });
            if (first != m_shownCells.end()) {
                (*first)->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }
    if (auto* cell = qobject_cast<AppPickerCell*>(watched))
        return moveFocus(cell, key);
    return false;
}

bool AppPickerSheet::moveFocus(AppPickerCell* from, int key)
{
    const qsizetype index = m_shownCells.indexOf(from);
    if (index < 0)
        return false;
    qsizetype step = 0;
    switch (key) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -columns;
        break;
    case Qt::Key_Down:
        step = columns;
        break;
    default:
        return false;
    }
    // Applications already in the folder take no focus; the move goes on past them.
    for (qsizetype next = index + step; next >= 0 && next < m_shownCells.size(); next += step) {
        if (m_shownCells[next]->isEnabled()) {
            m_shownCells[next]->setFocus(Qt::TabFocusReason);
            m_scrollArea->ensureWidgetVisible(m_shownCells[next]);
            return true;
        }
    }
    if (key == Qt::Key_Up && index < columns)
        m_searchField->setFocus(Qt::TabFocusReason);
    return true;
}
