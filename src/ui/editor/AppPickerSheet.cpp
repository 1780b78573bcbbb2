/*
 * Runs the choice of applications from scan to confirmation. Each showing empties the model and
 * starts a scan on the thread pool; its result comes back through m_scan to setInstalledApps() on
 * the sheet's thread. refreshContent() then passes the search text to the model and picks the page
 * that content() calls for, as it does again whenever the text changes. The model's
 * selectionChanged keeps the Add button current, and confirm() sends the picked URLs once before
 * the sheet closes.
 */
#include "ui/editor/AppPickerSheet.h"

#include "base/Localized.h"
#include "ui/editor/AppPickerGrid.h"
#include "ui/editor/AppPickerModel.h"
#include "ui/editor/AppSearchField.h"
#include "ui/kit/CompanionStyle.h"
#include "ui/kit/ContentUnavailableView.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/SemanticColors.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace {

constexpr int standardPadding = 16;
constexpr int headerSpacing = 8;
constexpr int searchBottomPadding = 8;
constexpr int initialHeight = 460;

// Equal stretches above and below hold the content in the middle. Adding it to the layout makes
// the page its parent, whatever parent it had, and refreshContent() depends on that to find a page
// from its content.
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
    , m_model(new AppPickerModel(this))
    , m_cancelButton(new QPushButton(Localized::tr("Cancel"), this))
    , m_addButton(new QPushButton(Localized::tr("Add"), this))
    , m_searchField(new AppSearchField(this))
    , m_pages(new QStackedWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(Localized::tr("Choose Apps"));
    setMinimumSize(minimumSheetWidth, minimumSheetHeight);
    setSizeGripEnabled(true);

    auto* title = new QLabel(Localized::tr("Choose Apps"), this);
    title->setFont(TextStyles::headline());
    // Return confirms from anywhere in the sheet, while something is picked.
    m_addButton->setDefault(true);
    CompanionStyle::setButtonRole(m_addButton, ButtonRole::Prominent);
    m_addButton->setEnabled(false);
    // An auto-default button takes over as the default while it has the focus, which would take
    // Return away from Add.
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_addButton, &QPushButton::clicked, this, &AppPickerSheet::confirm);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    header->setSpacing(headerSpacing);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(m_cancelButton);
    header->addWidget(m_addButton);

    auto* search = new QHBoxLayout;
    search->setContentsMargins(standardPadding, 0, standardPadding, searchBottomPadding);
    search->addWidget(m_searchField);
    connect(m_searchField, &AppSearchField::textChanged, this, [this] { refreshContent(); });
    // Lets eventFilter() see the Down key before the line edit does.
    m_searchField->lineEdit()->installEventFilter(this);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    auto* loading = new QWidget(this);
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* spinner = new ProgressSpinner(loading);
    spinner->setAccessibleName(Localized::tr("Loading apps…"));
    auto* loadingLabel = new QLabel(Localized::tr("Loading apps…"), loading);
    SemanticColors::setTextColor(loadingLabel, SemanticColors::secondaryLabel(ColorSchemes::of(this)));
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingColumn->addWidget(loadingLabel, 0, Qt::AlignHCenter);
    m_loadingPage = centred(loading, m_pages);

    m_noResults = ContentUnavailableView::search(this);
    m_noResultsPage = centred(m_noResults, m_pages);

    m_grid = new AppPickerGrid(m_pages);
    m_grid->setAccessibleName(Localized::tr("Apps"));
    m_grid->setPickerModel(m_model);
    connect(m_grid, &AppPickerGrid::leftUpward, this, [this] { m_searchField->setFocus(Qt::TabFocusReason); });
    // Covers changes from any side: a click in the grid, new folder items, or a list that lacks a
    // picked application.
    connect(m_model, &AppPickerModel::selectionChanged, this, &AppPickerSheet::refreshAddButton);

    m_pages->addWidget(m_loadingPage);
    m_pages->addWidget(m_noResultsPage);
    m_pages->addWidget(m_grid);

    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(0);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(header);
    stack->addLayout(search);
    stack->addWidget(divider);
    stack->addWidget(m_pages, 1);

    // Wide enough for the six columns and the scroll bar beside them.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    resize(std::max(minimumSheetWidth, AppPickerGrid::contentWidth() + scrollBar), initialHeight);
    m_searchField->setFocus(Qt::OtherFocusReason);

    // finished also arrives for a cancelled scan, which may have no result to read, so both cases
    // are ruled out before result() is called. Connected before a future is set, so that no signal
    // is missed.
    connect(&m_scan, &QFutureWatcher<QList<PickableApplication>>::finished, this, [this] {
        if (m_scan.isCanceled() || m_scan.future().resultCount() == 0)
            return;
        setInstalledApps(m_scan.result());
    });
    // Nothing has loaded yet, so this puts up the loading page.
    refreshContent();
}

AppPickerSheet::~AppPickerSheet()
{
    // The scan holds nothing of the sheet; cancelling only spares the work.
    m_scan.cancel();
}

void AppPickerSheet::setApplicationSource(CompanionStore::ApplicationScan scan, QStringList directories)
{
    // Only stored here; startScan() reads the scan. The directories serve just the text that says
    // where it looked.
    m_scanApplications = std::move(scan);
    m_directories = std::move(directories);
}

void AppPickerSheet::setExistingURLs(const QSet<QUrl>& urls)
{
    m_model->setExistingURLs(urls);
}

void AppPickerSheet::setInstalledApps(QList<PickableApplication> applications)
{
    // Set first, because content() answers Loading until then. appsLoaded goes out last, when the
    // page and the button already show the result.
    m_hasLoaded = true;
    m_model->setApplications(std::move(applications));
    refreshContent();
    refreshAddButton();
    Q_EMIT appsLoaded();
}

const QList<PickableApplication>& AppPickerSheet::installedApps() const
{
    return m_model->applications();
}

QList<QUrl> AppPickerSheet::filteredApps() const
{
    return m_model->shownURLs();
}

QList<QUrl> AppPickerSheet::selectedURLs() const
{
    return m_model->selectedURLs();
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
    // The order matters: an empty list has no rows either, so it has to be told apart before the
    // row count can mean that the search let nothing through.
    if (!m_hasLoaded)
        return Content::Loading;
    if (m_model->applications().isEmpty())
        return Content::NothingFound;
    return m_model->rowCount() == 0 ? Content::NoResults : Content::Apps;
}

void AppPickerSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // scanning on those would throw away what the user has picked.
    if (!event->spontaneous())
        startScan();
}

void AppPickerSheet::startScan()
{
    // Stops the scan of an earlier showing, if one still runs. Emptying the model then lets go of
    // its selection as well, so each showing starts with nothing picked.
    m_scan.cancel();
    m_hasLoaded = false;
    m_model->setApplications({});
    refreshContent();
    // Without a source the sheet goes straight to the page that says nothing was found, and
    // appsLoaded is still sent.
    if (!m_scanApplications) {
        setInstalledApps({});
        return;
    }
    // Shared because the thread pool keeps the task as a copyable function, while a QPromise can
    // only be moved.
    auto promise = std::make_shared<QPromise<QList<PickableApplication>>>();
    // From here the watcher follows this future alone, so a late end of the former scan no longer
    // reaches the handler. The promise is started before the task is queued, which makes
    // isScanning() true at once, even while the pool is busy.
    m_scan.setFuture(promise->future());
    promise->start();
    // The task takes copies of the scan and the promise and nothing of the sheet, which may be
    // deleted while it runs.
    QThreadPool::globalInstance()->start([scan = m_scanApplications, promise] {
        // The scan can ask this callback whether to stop early. It refers to the task's own
        // promise, so it is good only until the scan returns.
        QList<PickableApplication> applications = scan([&promise] { return promise->isCanceled(); });
        // What a cancelled scan returns may be incomplete and is dropped, but the promise is
        // finished either way so that its future ends.
        if (!promise->isCanceled())
            promise->addResult(std::move(applications));
        promise->finish();
    });
}

void AppPickerSheet::refreshContent()
{
    const QString text = searchText();
    // Comes before content(), which counts the rows that this text leaves.
    m_model->setSearchText(text);
    m_noResults->setSearchText(text);
    switch (content()) {
    case Content::Loading:
        m_pages->setCurrentWidget(m_loadingPage);
        break;
    case Content::NothingFound:
        // Made the first time a scan comes back empty, and reused after that.
        if (!m_nothingFound) {
            const QString description =
                m_directories.isEmpty()
                    ? Localized::tr("No applications were found.")
                    : Localized::tr("No applications were found in:\n%1").arg(m_directories.join(u'\n'));
            m_nothingFound = new ContentUnavailableView(QStringLiteral("magnifyingglass"),
                                                        Localized::tr("No Apps Found"), description, m_pages);
            m_pages->addWidget(centred(m_nothingFound, m_pages));
        }
        // The stack holds the centring page and not the view itself, so the view's parent is what
        // has to be shown.
        m_pages->setCurrentWidget(m_nothingFound->parentWidget());
        break;
    case Content::NoResults:
        m_pages->setCurrentWidget(m_noResultsPage);
        break;
    case Content::Apps:
        m_pages->setCurrentWidget(m_grid);
        break;
    }
}

void AppPickerSheet::refreshAddButton()
{
    // Counts the whole selection: with three picked and one of them hidden by the search, the
    // button still offers to add 3. At zero it loses the number and cannot be pressed.
    const qsizetype count = m_model->selectionCount();
    m_addButton->setText(count > 0 ? Localized::tr("Add %Ln", nullptr, int(count)) : Localized::tr("Add"));
    m_addButton->setEnabled(count > 0);
}

void AppPickerSheet::confirm()
{
    if (m_model->selectionCount() == 0 || m_hasConfirmed)
        return;
    // Set before the signal, so that a second press, or a slot that leads back here, cannot send
    // the applications twice.
    m_hasConfirmed = true;
    Q_EMIT addRequested(m_model->selectedURLs());
    accept();
}

bool AppPickerSheet::eventFilter(QObject* watched, QEvent* event)
{
    // Down in the search field moves into the grid, but only while the grid is the page shown. If
    // no application can be picked, focusFirstApplication() returns false and the key goes on to
    // the line edit.
    if (watched == m_searchField->lineEdit() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && content() == Content::Apps)
        return m_grid->focusFirstApplication();
    return QDialog::eventFilter(watched, event);
}
