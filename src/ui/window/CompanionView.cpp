/*
 * Ties the store to the window: store signals rebuild the rows, banners and alerts, and user
 * actions go back to the store as calls. The selected folder's ID is the one source for both
 * columns; a click in the list changes it, and code that changes it pushes it back to the list
 * under a guard flag, so the two do not trigger each other. From the ID follow the page on the
 * right and the window's title. Rows are rebuilt before the selection is matched to them, because
 * the match looks the ID up in the model. The store is held by a weak pointer, so handlers check
 * it before use.
 */
#include "ui/window/CompanionView.h"

#include "base/Localized.h"
#include "model/AppStoreFolder.h"
#include "store/CompanionStore.h"
#include "store/LibraryResetCopies.h"
#include "ui/editor/CompanionFolderDetail.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/CompanionAlert.h"
#include "ui/kit/CompanionStyle.h"
#include "ui/kit/ContentUnavailableView.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/Symbols.h"
#include "ui/window/FolderListModel.h"
#include "ui/window/FolderSidebar.h"
#include "ui/window/FolderUndoHistory.h"
#include "ui/window/ListMove.h"
#include "ui/window/MASFolderDetailView.h"
#include "ui/window/OrvaneMissingBanner.h"
#include "ui/window/UpdateAvailableBanner.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>

namespace {

constexpr int toolbarHeight = 38;
constexpr int toolbarPadding = 10;
constexpr int toolButtonSize = 26;
constexpr int toolIconSize = 18;
// The sidebar is the window's colour a shade towards the text.
constexpr double sidebarTint = 0.045;

QString emptyStateDescription()
{
    // The key names the shortcut as the Mac writes it; elsewhere the platform's own spelling is shown.
    QString text = Localized::tr("Choose a folder from the sidebar or create one with ⌘N.");
    // The replacement runs on the translated text, so a translation has to keep the characters ⌘N
    // to get the platform's shortcut.
    text.replace(QStringLiteral("⌘N"), QKeySequence(QKeySequence::New).toString(QKeySequence::NativeText));
    return text;
}

} // namespace

// Builds the widgets, then connects them, then fetches the first state. The refresh methods use
// the widgets without checking them, so they can only run at the end.
CompanionView::CompanionView(CompanionStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(&store)
    , m_model(new FolderListModel(this))
    , m_undoHistory(new FolderUndoHistory(store, this))
{
    setObjectName(QStringLiteral("companionView"));

    m_missingBanner = new OrvaneMissingBanner(this);
    m_updateBanner = new UpdateAvailableBanner(this);
    connect(m_updateBanner, &UpdateAvailableBanner::downloadRequested, this, [this](const QUrl& url) {
        if (m_store)
            m_store->openURL(url);
    });
    connect(m_updateBanner, &UpdateAvailableBanner::dismissRequested, this, [this] {
        if (m_store)
            m_store->dismissUpdate();
    });

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitView"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    // makeSidebarColumn also creates m_sidebar and the toolbar's buttons and actions, which the
    // connections and refreshes further down rely on.
    m_splitter->addWidget(makeSidebarColumn());

    m_detail = new QStackedWidget(m_splitter);
    m_detail->setObjectName(QStringLiteral("detailColumn"));
    m_detail->setAutoFillBackground(true);
    m_detail->setBackgroundRole(QPalette::Base);
    m_emptyState = new ContentUnavailableView(QStringLiteral("folder"), Localized::tr("Select a Folder"),
                                              emptyStateDescription(), m_detail);
    m_emptyState->setObjectName(QStringLiteral("selectFolderPlaceholder"));
    m_detail->addWidget(m_emptyState);
    m_appStoreDetail = new MASFolderDetailView(store, m_detail);
    m_detail->addWidget(m_appStoreDetail);
    m_splitter->addWidget(m_detail);
    m_splitter->setCollapsible(0, false);
    m_splitter->setCollapsible(1, false);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // The second size is far more than the window has, so the splitter must cut back, and the
    // sidebar starts at 220, the minimum width it cannot go below. With the stretch factors above,
    // later growth goes to the detail column.
    m_splitter->setSizes({sidebarWidth, 100000});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_missingBanner);
    column->addWidget(m_updateBanner);
    column->addWidget(m_splitter, 1);

    connect(m_sidebar, &FolderSidebar::moveRequested, this, &CompanionView::moveFolders);
    connect(m_sidebar, &FolderSidebar::dropTargetRequested, this, [this](const QUuid& id, bool isTargeted) {
        // Leaving clears the highlight whatever row holds it.
        m_sidebar->setDropTargetedFolderID(isTargeted ? std::optional(id) : std::nullopt);
    });
    connect(m_sidebar, &FolderSidebar::filesDropped, this, [this](const QList<QUrl>& urls, const QUuid& id) {
        if (m_store && !urls.isEmpty())
            m_store->addItems(urls, id);
    });
    // This follows the selection model the list has now; if the list were given another one, it
    // would have to be connected again.
    connect(m_sidebar->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CompanionView::listSelectionChanged);

    connect(&store, &CompanionStore::foldersChanged, this, &CompanionView::foldersChanged);
    connect(&store, &CompanionStore::lockedFolderIDsChanged, this, [this] {
        // Every load of the library announces the locks, mostly as they were.
        if (m_store && m_store->lockedFolderIDs() == m_shownLockedFolderIDs)
            return;
        // refreshRows also stores the new set of locks, so the next announcement of the same set
        // stops at the check above.
        refreshRows();
        showDetail();
    });
    connect(&store, &CompanionStore::dockAppsChanged, this, &CompanionView::refreshHostPresence);
    connect(&store, &CompanionStore::orvanePresenceChanged, this, &CompanionView::refreshHostPresence);
    // A busy change affects the rows alone, so it skips the search for Orvane that the two
    // connections above start.
    connect(&store, &CompanionStore::dockAppBusyChanged, this, &CompanionView::refreshRows);
    connect(&store, &CompanionStore::availableUpdateChanged, this, &CompanionView::refreshBanners);
    connect(&store, &CompanionStore::errorMessageChanged, this, &CompanionView::presentError);

    // The signals report later changes only, so the starting state is fetched here.
    // refreshHostPresence covers the rows, the banners and the detail page.
    refreshColors();
    refreshHostPresence();
    presentError();
}

CompanionView::~CompanionView() = default;

QWidget* CompanionView::makeSidebarColumn()
{
    m_sidebarColumn = new QWidget(m_splitter);
    m_sidebarColumn->setObjectName(QStringLiteral("sidebarColumn"));
    m_sidebarColumn->setAccessibleName(Localized::tr("Dock Folders"));
    m_sidebarColumn->setAutoFillBackground(true);
    m_sidebarColumn->setMinimumWidth(sidebarWidth);
    m_sidebarColumn->setMaximumWidth(sidebarMaximumWidth);

    auto* toolbar = new QWidget(m_sidebarColumn);
    toolbar->setObjectName(QStringLiteral("sidebarToolbar"));
    toolbar->setFixedHeight(toolbarHeight);
    auto* bar = new QHBoxLayout(toolbar);
    // The left margin comes to 16, the same as the two insets of 8 that a row puts before its
    // thumbnail.
    bar->setContentsMargins(toolbarPadding + 6, 0, toolbarPadding, 0);
    bar->setSpacing(4);
    m_sidebarTitle = new QLabel(Localized::tr("Dock Folders"), toolbar);
    QFont titleFont = TextStyles::headline();
    m_sidebarTitle->setFont(titleFont);
    bar->addWidget(m_sidebarTitle);
    bar->addStretch(1);

    // The icons of the buttons and menu entries are set in refreshColors, because they are drawn
    // in a colour that changes with the palette.
    m_newFolderButton = new QToolButton(toolbar);
    m_newFolderButton->setObjectName(QStringLiteral("newDockFolderButton"));
    m_newFolderButton->setText(Localized::tr("New Dock Folder"));
    m_newFolderButton->setToolTip(Localized::tr("New Dock Folder"));
    m_newFolderButton->setAccessibleName(Localized::tr("New Dock Folder"));
    m_newFolderButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_newFolderButton->setAutoRaise(true);
    m_newFolderButton->setFixedSize(toolButtonSize, toolButtonSize);
    m_newFolderButton->setIconSize(QSize(toolIconSize, toolIconSize));
    connect(m_newFolderButton, &QToolButton::clicked, this, &CompanionView::addFolderAndSelect);
    bar->addWidget(m_newFolderButton);

    m_actionsMenu = new QMenu(this);
    m_actionsMenu->setObjectName(QStringLiteral("folderActionsMenu"));
    m_addAllToDock = m_actionsMenu->addAction(Localized::tr("Add All to Dock"));
    m_addAllToDock->setObjectName(QStringLiteral("addAllToDockAction"));
    connect(m_addAllToDock, &QAction::triggered, this, [this] {
        if (m_store)
            m_store->addAllToDock();
    });
    m_actionsMenu->addSeparator();
    m_reset = m_actionsMenu->addAction(Localized::tr("Reset Companion…"));
    m_reset->setObjectName(QStringLiteral("resetCompanionAction"));
    CompanionStyle::setDestructive(m_reset);
    connect(m_reset, &QAction::triggered, this, &CompanionView::confirmReset);

    m_actionsButton = new QToolButton(toolbar);
    m_actionsButton->setObjectName(QStringLiteral("folderActionsButton"));
    m_actionsButton->setText(Localized::tr("More"));
    m_actionsButton->setToolTip(Localized::tr("More"));
    m_actionsButton->setAccessibleName(Localized::tr("More"));
    m_actionsButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_actionsButton->setAutoRaise(true);
    m_actionsButton->setFixedSize(toolButtonSize + 8, toolButtonSize);
    m_actionsButton->setIconSize(QSize(toolIconSize, toolIconSize));
    m_actionsButton->setPopupMode(QToolButton::InstantPopup);
    // The button does not take ownership of the menu, which stays a child of this view.
    m_actionsButton->setMenu(m_actionsMenu);
    bar->addWidget(m_actionsButton);

    m_sidebar = new FolderSidebar(m_model, m_sidebarColumn);
    m_sidebar->setAccessibleName(Localized::tr("Dock Folders"));

    auto* layout = new QVBoxLayout(m_sidebarColumn);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_sidebar, 1);

    // Tab goes from the new folder button to the menu button and on to the list. The chain is set
    // last because it needs all three widgets.
    setTabOrder(m_newFolderButton, m_actionsButton);
    setTabOrder(m_actionsButton, m_sidebar);
    return m_sidebarColumn;
}

// The ID is stored first because both calls read it. An ID without a row clears the list's
// selection, and one the store has no binding for, unless it is the App Store folder, shows the
// empty state.
void CompanionView::setSelection(const std::optional<QUuid>& folderID)
{
    m_selection = folderID;
    syncListSelection();
    showDetail();
}

QWidget* CompanionView::detail() const
{
    return m_detail->currentWidget();
}

CompanionAlert* CompanionView::errorAlert() const
{
    return m_errorAlert;
}

CompanionAlert* CompanionView::resetDialog() const
{
    return m_resetDialog;
}

void CompanionView::addFolderAndSelect()
{
    if (!m_store)
        return;
    const DockFolder folder = m_store->addFolder();
    setSelection(folder.id);
    // A negative row means the model does not hold the folder yet. Only the scrolling is skipped
    // then; the ID stays selected, and the next refreshRows marks its row.
    const int row = m_model->rowOf(folder.id);
    if (row >= 0)
        m_sidebar->scrollTo(m_model->index(row));
}

void CompanionView::confirmReset()
{
    // One confirmation at a time: a second request while the dialog is open does nothing.
    if (m_resetDialog || !m_store)
        return;
    m_isConfirmingReset = true;
    // The count passed to tr fills %Ln and picks the plural form; arg then puts the folder's path
    // into %1, and applies to the second text alone.
    const QString message =
        Localized::tr("This removes all Companion folders, their Dock icons, and Companion data. The free Orvane "
                      "folder is unaffected. This cannot be undone.") +
        u' ' +
        Localized::tr(
            "Before that, a dated copy of the library file is kept in “%1”, where the newest %Ln copies stay.", nullptr,
            LibraryResetCopies::keptCopies)
            .arg(QDir::toNativeSeparators(m_store->libraryDirectory()));
    auto* dialog = new CompanionAlert(Localized::tr("Reset Companion?"), message, this);
    m_resetDialog = dialog;
    dialog->setObjectName(QStringLiteral("resetConfirmation"));
    QPushButton* reset = dialog->addButton(Localized::tr("Reset Everything"), CompanionAlert::ButtonRole::Destructive);
    reset->setObjectName(QStringLiteral("resetEverythingButton"));
    QPushButton* cancel = dialog->addButton(Localized::tr("Cancel"), CompanionAlert::ButtonRole::Cancel);
    cancel->setObjectName(QStringLiteral("cancelResetButton"));
    connect(dialog, &CompanionAlert::buttonClicked, this, [this, reset](QPushButton* button) {
        if (button != reset || !m_store)
            return;
        // A reset that could not keep its copy did nothing, and the error alert says why.
        if (m_store->resetCompanion())
            setSelection(m_store->firstFolderID());
    });
    // finished comes however the dialog is closed, so the state is cleared here and not in the
    // button handler. The dialog is still emitting the signal, so it may only be deleted later.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        m_isConfirmingReset = false;
        m_resetDialog = nullptr;
        dialog->deleteLater();
    });
    // open returns at once, so the answer arrives through the two connections above.
    dialog->open();
}

void CompanionView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_hasAppeared)
        return;
    // Set before the call to presentError below, which does nothing while the flag is false. It
    // also keeps a later show, such as after hiding the window, from taking the focus and raising
    // the window again.
    m_hasAppeared = true;
    // A selection made before the window appeared is kept.
    if (!m_selection && m_store)
        setSelection(m_store->firstFolderID());
    m_sidebar->setFocus(Qt::OtherFocusReason);
    if (QWidget* top = window()) {
        top->raise();
        top->activateWindow();
    }
    // Shows an error that was reported before there was a window to hang the alert on.
    presentError();
}

void CompanionView::changeEvent(QEvent* event)
{
    switch (event->type()) {
    // refreshColors sets palettes on child widgets only, so it does not bring this event back to
    // the view.
    case QEvent::PaletteChange:
        refreshColors();
        break;
    // The event comes when the window loses activation as well, so the check lets only the gain
    // through.
    case QEvent::ActivationChange:
        // Orvane may have been installed or removed while the window was in the background.
        if (isActiveWindow())
            refreshHostPresence();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void CompanionView::refreshHostPresence()
{
    if (!m_store)
        return;
    const std::optional<QString> orvaneURL = m_store->installedOrvaneURL();
    // Must be set before the refreshes below: refreshRows reads it for the App Store row and
    // refreshBanners for the missing banner.
    m_isOrvaneInstalled = orvaneURL.has_value();
    m_appStoreDetail->setOrvaneURL(orvaneURL);
    refreshRows();
    refreshBanners();
    showDetail();
}

void CompanionView::refreshRows()
{
    if (!m_store)
        return;
    const QList<DockFolder>& folders = m_store->folders();
    m_shownLockedFolderIDs = m_store->lockedFolderIDs();
    QList<FolderListModel::Row> rows;
    rows.reserve(folders.size() + 1);
    // The App Store folder is not among the store's folders, so its row is made up here and placed
    // first. It moves the others down by one: the store's folder 0 is then row 1.
    if (m_isOrvaneInstalled) {
        DockFolder appStoreFolder;
        appStoreFolder.id = appStoreFolderID();
        appStoreFolder.name = QStringLiteral("Orvane");
        rows.append({.folder = appStoreFolder, .isLocked = true, .isInstalled = true, .isAppStoreRow = true});
    }
    // The busy state goes two ways: in the row, where the delegate shortens the texts, and as this
    // set to the sidebar.
    QSet<QUuid> busy;
    for (const DockFolder& folder : folders) {
        const bool isBusy = m_store->isDockAppBusy(folder.id);
        if (isBusy)
            busy.insert(folder.id);
        rows.append({.folder = folder,
                     .isLocked = false,
                     .isInstalled = m_store->isDockAppInstalled(folder),
                     .isBusy = isBusy});
    }
    m_model->setRows(std::move(rows));
    m_sidebar->setBusyFolderIDs(busy);
    // A folder can disappear while a drag hovers over it; its highlight would otherwise name a row
    // that is gone.
    if (m_model->dropTargetedFolderID() && m_model->rowOf(*m_model->dropTargetedFolderID()) < 0)
        m_sidebar->setDropTargetedFolderID(std::nullopt);
    m_addAllToDock->setEnabled(!folders.isEmpty());
    // The new rows can move or drop the selected folder, so the list's selection is matched to the
    // ID again.
    syncListSelection();
}

// Uses the result of the last search for Orvane and does not start one. The update's details are
// set before its banner is shown, so it does not appear with old ones.
void CompanionView::refreshBanners()
{
    if (!m_store)
        return;
    m_missingBanner->setVisible(!m_isOrvaneInstalled);
    const std::optional<UpdateInfo>& update = m_store->availableUpdate();
    if (update)
        m_updateBanner->setInfo(*update);
    m_updateBanner->setVisible(update.has_value());
}

void CompanionView::refreshColors()
{
    const ColorScheme scheme = ColorSchemes::of(this);
    const QColor label = SemanticColors::label(scheme);
    m_newFolderButton->setIcon(Symbols::icon(u"plus", label, SymbolWeight::Medium));
    m_actionsButton->setIcon(Symbols::icon(u"ellipsis.circle", label));
    m_addAllToDock->setIcon(Symbols::icon(u"square.stack.3d.up", label));
    m_reset->setIcon(Symbols::icon(u"arrow.counterclockwise", CompanionStyle::destructiveColor(scheme)));
    SemanticColors::setTextColor(m_sidebarTitle, SemanticColors::secondaryLabel(scheme));
    // Starts from the view's own palette, not the column's, or each refresh would tint the already
    // tinted colour further. Each channel moves 4.5 % of the way to the text: a window at 1.0 with
    // text at 0.0 gives 0.955, and a dark window gets lighter in the same way.
    QPalette sidebar = palette();
    const QColor window = sidebar.color(QPalette::Window);
    const QColor text = sidebar.color(QPalette::WindowText);
    sidebar.setColor(QPalette::Window,
                     QColor::fromRgbF(float(window.redF() + (text.redF() - window.redF()) * sidebarTint),
                                      float(window.greenF() + (text.greenF() - window.greenF()) * sidebarTint),
                                      float(window.blueF() + (text.blueF() - window.blueF()) * sidebarTint)));
    m_sidebarColumn->setPalette(sidebar);
}

// The rows come first, so that a newly selected folder can be found in the model. If the store has
// no first folder either, the selection becomes empty and the placeholder shows.
void CompanionView::foldersChanged()
{
    refreshRows();
    if (!m_store)
        return;
    // Keep the App Store folder and any folder still in the list; otherwise fall back to the first.
    const bool keeps = m_selection && (*m_selection == appStoreFolderID() ||
                                       std::ranges::any_of(m_store->folders(), [this](const DockFolder& folder) {
                                           return folder.id == *m_selection;
                                       }));
    if (keeps)
        showDetail();
    else
        setSelection(m_store->firstFolderID());
}

void CompanionView::syncListSelection()
{
    const int row = m_selection ? m_model->rowOf(*m_selection) : -1;
    QItemSelectionModel* selection = m_sidebar->selectionModel();
    const QModelIndex index = row >= 0 ? m_model->index(row) : QModelIndex();
    // Both conditions count, since a row can be current without being selected. Stopping here
    // spares the list needless selection signals.
    if (index.isValid() && selection->isSelected(index) && selection->currentIndex() == index)
        return;
    // The calls below emit selectionChanged before they return. The flag makes
    // listSelectionChanged ignore it, as the ID is already right.
    m_isSyncingSelection = true;
    if (index.isValid())
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selection->clear();
    m_isSyncingSelection = false;
}

void CompanionView::listSelectionChanged()
{
    if (m_isSyncingSelection)
        return;
    const QModelIndexList selected = m_sidebar->selectionModel()->selectedIndexes();
    // The list's selection can also empty because its rows went away. The ID is kept then, so that
    // syncListSelection can mark the folder again or foldersChanged can choose another.
    if (selected.isEmpty())
        return;
    m_selection = selected.first().data(FolderListModel::FolderIDRole).toUuid();
    showDetail();
}

// Can be called at any time: for the same folder it keeps the open editor and its view state. In
// the two branches without an editor, the new page becomes current before the old editor is
// dropped, so the stack does not pick a page in between.
void CompanionView::showDetail()
{
    if (!m_store)
        return;
    // Only the ID is compared, so the App Store page stays open even when Orvane is gone and its
    // row has left the list.
    if (m_selection == appStoreFolderID()) {
        m_detail->setCurrentWidget(m_appStoreDetail);
        dropEditor();
        setTitle(m_appStoreDetail->title());
        return;
    }
    if (m_selection && m_store->folderBinding(m_selection)) {
        // Another folder gets an editor of its own, with fresh view state.
        if (!m_editor || m_editor->folderID() != *m_selection) {
            dropEditor();
            m_editor = new CompanionFolderDetail(*m_store, *m_selection, m_detail);
            m_editor->setObjectName(QStringLiteral("folderDetail"));
            connect(m_editor, &CompanionFolderDetail::titleChanged, this, [this](const QString& title) {
                // The editor's title counts only while its page is the one on show.
                if (m_detail->currentWidget() == m_editor)
                    setTitle(title);
            });
            m_detail->addWidget(m_editor);
        }
        m_detail->setCurrentWidget(m_editor);
        setTitle(m_editor->title());
        return;
    }
    m_detail->setCurrentWidget(m_emptyState);
    dropEditor();
    setTitle(Localized::tr("Orvane Companion"));
}

// Removing the page leaves the editor a child of the stack, so it must be deleted too, and later,
// as one of its own signals may have led here. The pointer is cleared by hand because it would
// stay valid until that deletion, and showDetail could take the old editor for a usable one.
void CompanionView::dropEditor()
{
    if (!m_editor)
        return;
    m_detail->removeWidget(m_editor);
    m_editor->deleteLater();
    m_editor = nullptr;
}

void CompanionView::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    // Stored before the signal, so that a receiver calling title() gets the new text.
    m_title = title;
    Q_EMIT titleChanged(title);
}

void CompanionView::presentError()
{
    // The alert hangs off the window, so it waits until the window is there.
    if (!m_store || !m_hasAppeared)
        return;
    if (!m_store->hasError()) {
        // Cleared elsewhere: the alert has nothing left to say.
        if (m_errorAlert) {
            // Closing emits finished, whose handler would reset the store's error once more. With
            // that handler cut off, the alert has to be deleted here.
            m_errorAlert->disconnect(this);
            m_errorAlert->close();
            m_errorAlert->deleteLater();
        }
        return;
    }
    // A new error while the alert is open replaces its text, so alerts do not pile up.
    if (m_errorAlert) {
        m_errorAlert->setMessage(m_store->errorMessage());
        return;
    }
    auto* alert = new CompanionAlert(Localized::tr("Companion Error"), m_store->errorMessage(), this);
    m_errorAlert = alert;
    alert->setObjectName(QStringLiteral("companionErrorAlert"));
    QPushButton* ok = alert->addButton(Localized::tr("OK"), CompanionAlert::ButtonRole::Cancel);
    ok->setObjectName(QStringLiteral("errorOKButton"));
    connect(alert, &QDialog::finished, this, [this, alert] {
        alert->deleteLater();
        // Cleared before the store is told, so that if setHasError announces the change,
        // presentError finds no alert left to close.
        m_errorAlert = nullptr;
        if (m_store)
            m_store->setHasError(false);
    });
    alert->open();
}

// The sources and the destination are positions in the store's folders, without the App Store row.
// The model is not touched here; the rows follow when the store announces the new order.
void CompanionView::moveFolders(const QList<qsizetype>& sources, qsizetype destination)
{
    if (!m_store)
        return;
    QList<QUuid> order;
    for (const DockFolder& folder : movedElements(m_store->folders(), sources, destination))
        order.append(folder.id);
    m_store->arrangeFolders(order);
}
