/*
 * Builds the editor for one folder and keeps it in step with the store, where the folder lives.
 * What the user does is sent to the store after a check that the store and the folder still exist.
 * The store's signals then lead to refresh(), which compares the new state with the copies kept
 * here and passes on what differs. A folder can be locked, which swaps the editing controls for a
 * read-only form, or disappear, which disables the editor until it returns. Work that may outlast
 * the editor, such as importing an icon, is tied to the store instead.
 */
#include "ui/editor/CompanionFolderDetail.h"

#include "base/Localized.h"
#include "store/CompanionStore.h"
#include "ui/appearance/AccentColorPicker.h"
#include "ui/appearance/CompanionGridPicker.h"
#include "ui/appearance/CustomIconImport.h"
#include "ui/appearance/DockIconPreview.h"
#include "ui/appearance/SymbolPicker.h"
#include "ui/dnd/FolderGridDropDelegate.h"
#include "ui/editor/AppPickerSheet.h"
#include "ui/editor/CapsuleLabel.h"
#include "ui/editor/FolderItemsGrid.h"
#include "ui/editor/ItemsGridScrollArea.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/CompanionAlert.h"
#include "ui/kit/CompanionCardBackground.h"
#include "ui/kit/CompanionStyle.h"
#include "ui/kit/DockButtonStyle.h"
#include "ui/kit/FileManagerWording.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/Symbols.h"

#include <QAction>
#include <QBoxLayout>
#include <QDropEvent>
#include <QEvent>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMetaObject>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

constexpr int sectionSpacing = 28;
constexpr QMargins contentMargins(32, 32, 32, 48);
constexpr int headerSpacing = 12;
constexpr int appearanceSpacing = 10;
constexpr QMargins cardHeaderMargins(16, 12, 16, 12);
constexpr QMargins gridMargins(16, 0, 16, 16);

constexpr qreal dockDotDiameter = 8;
// The button puts 5 points between its icon and its text; the icon carries the rest of the 8.
constexpr qreal dockDotGap = 3;
// The label's own padding, inside the button's.
constexpr QMargins dockLabelPadding(20, 10, 20, 10);
constexpr double notInstalledDotOpacity = 0.5;
constexpr qreal lockedDotDiameter = 7;
constexpr qreal lockedDotSpacing = 5;
constexpr QMargins lockedPillPadding(10, 5, 10, 5);
constexpr QMargins countPillPadding(8, 3, 8, 3);
constexpr int menuIconSize = 18;
// Clear of a scroll bar along the right edge.
constexpr QMargins actionsButtonMargins(0, 8, 18, 0);

QFont withWeight(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

QFont title2Semibold()
{
    return withWeight(TextStyles::title2(), QFont::DemiBold);
}

// The icon is 11 by 8 points: the dot fills the left 8 and the remaining 3 stay transparent as
// part of the gap.
constexpr QSizeF dockDotIconSize(dockDotDiameter + dockDotGap, dockDotDiameter);
constexpr int dockSpinnerSize = 16;
constexpr int dockSpinnerGap = 8;

// The Dock button's dot, with part of the gap before the text drawn into the icon.
QIcon dotIcon(const QColor& color)
{
    QIcon icon;
    // One pixmap for each common pixel ratio, so that the dot stays sharp: at ratio 2 it is 22 by
    // 16 pixels but still measures 11 by 8 points.
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        QPixmap pixmap((dockDotIconSize * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(0, 0, dockDotDiameter, dockDotDiameter));
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Changes one role and keeps the rest of the widget's palette. The role decides what is coloured:
// the name field passes Base, its background, to make that transparent.
void setTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// The editor's scrolling content, which counts as needing to scroll only when even its smallest form does
// not fit: until then the items grid gives up height inside its card.
class EditorContent : public QWidget
{
public:
    using QWidget::QWidget;

    // A resizable scroll area takes the content's height for a given width from here. QWidget's
    // own version would answer with the preferred height of the layout, and the scroll bar would
    // then appear while the grid could still shrink.
    int heightForWidth(int width) const override
    {
        return layout() ? layout()->totalMinimumHeightForWidth(width) : QWidget::heightForWidth(width);
    }
};

} // namespace

CompanionFolderDetail::CompanionFolderDetail(CompanionStore& store, const QUuid& folderID, QWidget* parent)
    : QWidget(parent)
    , m_store(&store)
    , m_binding(&store, folderID)
{
    setObjectName(QStringLiteral("folderDetail"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The folder's menu stands where a toolbar keeps its primary action: at the top right, over the
    // content's margin rather than in a row of its own, so that the content keeps the window's height.
    buildActionsMenu();

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("folderDetailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    // Tab goes from control to control; the area follows the focus by itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new EditorContent(scroll);
    content->setAutoFillBackground(false);
    // The build functions fetch this layout through content->layout() and append to it, so it has
    // to exist before they run. The order of the three calls is the order of the sections on the
    // page.
    auto* column = new QVBoxLayout(content);
    column->setSpacing(sectionSpacing);
    column->setContentsMargins(contentMargins);
    buildHeader(content);
    buildAppearance(content);
    buildContentsCard(content);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    // The scroll area was created after the button and would cover it, so the button is lifted
    // back to the top.
    m_actionsButton->raise();

    // These signals do not say which folder they concern, so refresh() runs for each and finds out
    // by comparing. The busy signal names its folder and can be filtered at once.
    connect(&store, &CompanionStore::foldersChanged, this, &CompanionFolderDetail::refresh);
    connect(&store, &CompanionStore::lockedFolderIDsChanged, this, &CompanionFolderDetail::refresh);
    connect(&store, &CompanionStore::dockAppsChanged, this, &CompanionFolderDetail::refresh);
    connect(&store, &CompanionStore::dockAppBusyChanged, this, [this](const QUuid& id) {
        if (id == this->folderID())
            refresh();
    });

    // Colours come first and state second: refreshColors() already draws the Dock button, and
    // refresh() then redraws it from the folder's real state.
    refreshColors();
    refresh();
}

CompanionFolderDetail::~CompanionFolderDetail() = default;

AppPickerSheet* CompanionFolderDetail::appPicker() const
{
    return m_appPicker;
}

QFileDialog* CompanionFolderDetail::iconImagePanel() const
{
    return m_iconImagePanel;
}

CompanionAlert* CompanionFolderDetail::removeConfirmation() const
{
    return m_removeConfirmation;
}

// Creates the editable header and the read-only one in the same column: name field, Dock button
// and note on one side, plain name and pill on the other. refreshLock() decides which of them is
// visible. The content's layout must already be a QVBoxLayout, because the header is added through
// a static cast.
void CompanionFolderDetail::buildHeader(QWidget* content)
{
    auto* header = new QVBoxLayout;
    header->setSpacing(headerSpacing);

    m_preview = new DockIconPreview(content);
    m_preview->setObjectName(QStringLiteral("folderPreview"));
    m_preview->setIconSize(previewSize);
    header->addWidget(m_preview, 0, Qt::AlignHCenter);

    m_nameField = new QLineEdit(content);
    m_nameField->setObjectName(QStringLiteral("folderNameField"));
    m_nameField->setPlaceholderText(Localized::tr("Folder name"));
    m_nameField->setAccessibleName(Localized::tr("Folder name"));
    m_nameField->setFont(title2Semibold());
    m_nameField->setAlignment(Qt::AlignCenter);
    m_nameField->setFrame(false);
    // A plain field: the text sits on the editor's own background.
    setTextColor(m_nameField, QPalette::Base, Qt::transparent);
    // Only Return commits; leaving the field keeps the edit as a draft.
    connect(m_nameField, &QLineEdit::returnPressed, this, &CompanionFolderDetail::commitName);
    header->addWidget(m_nameField);

    m_dockButton = new QPushButton(content);
    m_dockButton->setObjectName(QStringLiteral("dockButton"));
    DockButtonStyle::apply(m_dockButton);
    m_dockButton->setFont(withWeight(TextStyles::body(), QFont::Medium));
    m_dockButton->setIconSize(dockDotIconSize.toSize());
    // The style's own padding plus the label's.
    const QMargins padding = DockButtonStyle::contentPadding() + dockLabelPadding;
    // A style sheet reads four padding values as top, right, bottom, left, whereas QMargins is
    // built as left, top, right, bottom; the arguments must keep the style sheet's order.
    m_dockButton->setStyleSheet(QStringLiteral("QPushButton { padding: %1px %2px %3px %4px; }")
                                    .arg(padding.top())
                                    .arg(padding.right())
                                    .arg(padding.bottom())
                                    .arg(padding.left()));
    connect(m_dockButton, &QPushButton::clicked, this, &CompanionFolderDetail::showInDock);
    m_dockSpinner = new ProgressSpinner(content);
    m_dockSpinner->setObjectName(QStringLiteral("dockSpinner"));
    m_dockSpinner->setAccessibleName(Localized::tr("Working…"));
    m_dockSpinner->setFixedSize(dockSpinnerSize, dockSpinnerSize);
    // An empty counterpart of the spinner on the other side of the button. With 16 points of
    // widget and 8 of spacing on both sides, the button stays in the middle of the row.
    m_dockSpinnerBalance = new QWidget(content);
    m_dockSpinnerBalance->setFixedSize(dockSpinnerSize, dockSpinnerSize);
    for (QWidget* hidden : {static_cast<QWidget*>(m_dockSpinner), m_dockSpinnerBalance.data()}) {
        QSizePolicy policy = hidden->sizePolicy();
        // A hidden widget normally gives up its place in the layout. Keeping the place stops the
        // button from jumping sideways when the spinner appears or goes.
        policy.setRetainSizeWhenHidden(true);
        hidden->setSizePolicy(policy);
        hidden->hide();
    }
    auto* dockRow = new QHBoxLayout;
    dockRow->setSpacing(dockSpinnerGap);
    dockRow->addStretch(1);
    dockRow->addWidget(m_dockSpinnerBalance);
    dockRow->addWidget(m_dockButton);
    dockRow->addWidget(m_dockSpinner);
    dockRow->addStretch(1);
    header->addLayout(dockRow);

    m_pinningNote = new QLabel(content);
    m_pinningNote->setObjectName(QStringLiteral("dockPinningNote"));
    m_pinningNote->setFont(TextStyles::caption());
    m_pinningNote->setAlignment(Qt::AlignCenter);
    m_pinningNote->setWordWrap(true);
    m_pinningNote->hide();
    header->addWidget(m_pinningNote);

    m_lockedName = new QLabel(content);
    m_lockedName->setObjectName(QStringLiteral("lockedFolderName"));
    m_lockedName->setFont(title2Semibold());
    m_lockedName->setAlignment(Qt::AlignCenter);
    m_lockedName->setWordWrap(true);
    header->addWidget(m_lockedName);

    m_lockedPill = new CapsuleLabel(content);
    m_lockedPill->setObjectName(QStringLiteral("lockedPill"));
    m_lockedPill->setText(Localized::tr("App Store Folder"));
    m_lockedPill->setFont(withWeight(TextStyles::caption(), QFont::Medium));
    m_lockedPill->setTextLevel(LabelLevel::Secondary);
    m_lockedPill->setDot(LabelLevel::Secondary, lockedDotDiameter, lockedDotSpacing);
    m_lockedPill->setPadding(lockedPillPadding);
    header->addWidget(m_lockedPill, 0, Qt::AlignHCenter);

    static_cast<QVBoxLayout*>(content->layout())->addLayout(header);
}

// Puts the three pickers into one widget, so that refreshLock() can hide the section in one step.
// A picked value is not stored here: it goes to the store, and the picker is set again from the
// folder when refresh() sees the change.
void CompanionFolderDetail::buildAppearance(QWidget* content)
{
    m_appearance = new QWidget(content);
    m_appearance->setObjectName(QStringLiteral("appearanceSection"));
    auto* appearance = new QVBoxLayout(m_appearance);
    appearance->setContentsMargins(0, 0, 0, 0);
    appearance->setSpacing(appearanceSpacing);

    m_accentColorPicker = new AccentColorPicker(m_appearance);
    m_accentColorPicker->setObjectName(QStringLiteral("accentColorPicker"));
    connect(m_accentColorPicker, &AccentColorPicker::accentColorPicked, this,
            [this](const std::optional<QString>& hex) {
                if (m_store && !m_isGone)
                    m_store->setAccentColor(hex, folderID());
            });
    appearance->addWidget(m_accentColorPicker);

    m_symbolPicker = new SymbolPicker(m_appearance);
    m_symbolPicker->setObjectName(QStringLiteral("symbolPicker"));
    connect(m_symbolPicker, &SymbolPicker::symbolPicked, this, [this](const std::optional<QString>& symbol) {
        if (m_store && !m_isGone)
            m_store->setIconSymbol(symbol, folderID());
    });
    // A custom image needs a file first, so this request opens the file panel instead of going to
    // the store.
    connect(m_symbolPicker, &SymbolPicker::customImageRequested, this, &CompanionFolderDetail::openIconImagePanel);
    appearance->addWidget(m_symbolPicker);

    m_gridPicker = new CompanionGridPicker(m_appearance);
    m_gridPicker->setObjectName(QStringLiteral("gridPicker"));
    connect(m_gridPicker, &CompanionGridPicker::columnsPicked, this,
            [this](const std::optional<std::int64_t>& columns) {
                if (m_store && !m_isGone)
                    m_store->setGridColumns(columns, folderID());
            });
    appearance->addWidget(m_gridPicker);

    static_cast<QVBoxLayout*>(content->layout())->addWidget(m_appearance);
}

// Builds the card with the add button and the item count above the grid, which sits in a scroll
// area of its own. The grid only asks for changes; removing and moving go to the store by item ID,
// and the new list comes back through refresh(). The card is also a drop target around the grid.
void CompanionFolderDetail::buildContentsCard(QWidget* content)
{
    m_contentsCard = new CompanionCardBackground(content);
    m_contentsCard->setObjectName(QStringLiteral("contentsCard"));
    auto* card = new QVBoxLayout(m_contentsCard);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(cardHeaderMargins);
    m_addAppsButton = new QPushButton(Localized::tr("Add Apps"), m_contentsCard);
    m_addAppsButton->setObjectName(QStringLiteral("addAppsButton"));
    m_addAppsButton->setAccessibleName(m_addAppsButton->text());
    CompanionStyle::makeSmall(m_addAppsButton);
    connect(m_addAppsButton, &QPushButton::clicked, this, &CompanionFolderDetail::openAppPicker);
    header->addWidget(m_addAppsButton);
    header->addStretch(1);
    m_itemCount = new CapsuleLabel(m_contentsCard);
    m_itemCount->setObjectName(QStringLiteral("itemCount"));
    m_itemCount->setAccessibleDescription(Localized::tr("Number of items"));
    m_itemCount->setFont(withWeight(TextStyles::caption(), QFont::Medium));
    // Tertiary text would fade into the capsule on the card; the count stays readable in both schemes.
    m_itemCount->setTextColor(&SemanticColors::readableSecondaryLabel);
    m_itemCount->setPadding(countPillPadding);
    header->addWidget(m_itemCount);
    card->addLayout(header);

    m_itemsGrid = new FolderItemsGrid(m_contentsCard);
    m_itemsGrid->setObjectName(QStringLiteral("itemsGrid"));
    m_itemsGrid->setFolderID(folderID());
    connect(m_itemsGrid, &FolderItemsGrid::removeRequested, this, [this](const DockFolderItem& item) {
        if (m_store && !m_isGone)
            m_store->removeItem(item.id, folderID());
    });
    connect(m_itemsGrid, &FolderItemsGrid::moveRequested, this, [this](const QUuid& itemID, qsizetype offset) {
        if (m_store && !m_isGone)
            m_store->moveItem(itemID, offset, folderID());
    });
    // Files from the grid, from the card's drop delegate and from the application picker all end
    // in addItems(), where the lock is checked once for all three.
    connect(m_itemsGrid, &FolderItemsGrid::addRequested, this, &CompanionFolderDetail::addItems);
    auto* grid = new QVBoxLayout;
    grid->setContentsMargins(gridMargins);
    m_itemsScroll = new ItemsGridScrollArea(m_itemsGrid, m_contentsCard);
    m_itemsScroll->setObjectName(QStringLiteral("itemsGridScroll"));
    grid->addWidget(m_itemsScroll);
    card->addLayout(grid);

    // The whole card takes dropped files; it shares its highlight with the grid.
    m_cardDropDelegate = new FolderGridDropDelegate(m_contentsCard);
    connect(m_cardDropDelegate, &FileURLDropDelegate::targetedChanged, this,
            &CompanionFolderDetail::setContentsDropTargeted);
    connect(m_cardDropDelegate, &DropDelegate::filesDropped, this, &CompanionFolderDetail::addItems);
    m_cardDropDelegate->attach(m_contentsCard);
    // Installed after the delegate's, so that it sees the drags first and can turn them away.
    m_contentsCard->installEventFilter(this);

    static_cast<QVBoxLayout*>(content->layout())->addWidget(m_contentsCard);
}

// Creates the menu and its button as children of the editor, not of the scrolling content, so the
// button stays put while the content moves. The separator is kept in a field because refreshLock()
// hides it together with the remove action; otherwise a locked folder's menu would end in a stray
// line.
void CompanionFolderDetail::buildActionsMenu()
{
    m_actionsMenu = new QMenu(this);
    m_actionsMenu->setObjectName(QStringLiteral("folderActionsMenu"));
    m_revealAction = m_actionsMenu->addAction(FileManagerWording::showInFileManager());
    m_revealAction->setObjectName(QStringLiteral("revealInFinder"));
    connect(m_revealAction, &QAction::triggered, this, &CompanionFolderDetail::revealInFinder);
    m_removeSeparator = m_actionsMenu->addSeparator();
    m_removeAction = m_actionsMenu->addAction(Localized::tr("Remove Folder"));
    m_removeAction->setObjectName(QStringLiteral("removeFolder"));
    CompanionStyle::setDestructive(m_removeAction);
    connect(m_removeAction, &QAction::triggered, this, &CompanionFolderDetail::confirmRemoval);

    m_actionsButton = new QToolButton(this);
    m_actionsButton->setObjectName(QStringLiteral("folderActionsButton"));
    m_actionsButton->setAccessibleName(Localized::tr("Folder Actions"));
    m_actionsButton->setToolTip(Localized::tr("Folder Actions"));
    m_actionsButton->setAutoRaise(true);
    // The button has no action of its own, so a press opens the menu straight away.
    m_actionsButton->setPopupMode(QToolButton::InstantPopup);
    m_actionsButton->setIconSize(QSize(menuIconSize, menuIconSize));
    m_actionsButton->setMenu(m_actionsMenu);
    m_actionsButton->setFocusPolicy(Qt::StrongFocus);
}

void CompanionFolderDetail::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize button = m_actionsButton->sizeHint();
    // No layout manages the button, so it is placed by hand at each resize. In an editor 600 wide,
    // a button 28 wide goes to x = 600 - 18 - 28 = 554 and y = 8.
    m_actionsButton->setGeometry(width() - actionsButtonMargins.right() - button.width(), actionsButtonMargins.top(),
                                 button.width(), button.height());
}

void CompanionFolderDetail::changeEvent(QEvent* event)
{
    // The icons are drawn in the colours of one scheme and have to be made again for another.
    if (event->type() == QEvent::PaletteChange)
        refreshColors();
    QWidget::changeEvent(event);
}

// Runs before the drop delegate's own handling of the card's events. Returning true ends the event
// here, so the delegate does not see a refused drag; other events pass on unchanged.
bool CompanionFolderDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_contentsCard) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        // All three event types derive from QDropEvent, which makes the cast below valid. The
        // store is asked directly instead of m_isLocked, so that a lock counts even before
        // refresh() has run.
        case QEvent::Drop:
            // A read-only folder promises nothing to a file dragged over it.
            if (!m_store || m_isGone || m_store->isLocked(folderID())) {
                static_cast<QDropEvent*>(event)->ignore();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QPushButton* CompanionFolderDetail::dockButton() const
{
    return m_dockButton;
}

ProgressSpinner* CompanionFolderDetail::dockSpinner() const
{
    return m_dockSpinner;
}

// Brings the editor up to date in three steps: it looks the folder up by ID, returns early if
// nothing that is shown has changed, and otherwise stores the new state and updates the controls
// affected. A folder that is not found switches the editor off, and one that reappears switches it
// on again.
void CompanionFolderDetail::refresh()
{
    if (!m_store)
        return;
    const QList<DockFolder>& folders = m_store->folders();
    const auto found = std::ranges::find(folders, folderID(), &DockFolder::id);
    if (found == folders.end()) {
        // The disappearance is handled and announced once; further store signals do nothing until
        // the folder is back.
        if (m_isGone)
            return;
        // Keep showing what was there, but nothing can act on it any more.
        m_isGone = true;
        m_isInstalled = false;
        setEnabled(false);
        // Open dialogs are rejected because their answers would concern a folder that no longer
        // exists.
        if (m_removeConfirmation)
            m_removeConfirmation->reject();
        if (m_appPicker)
            m_appPicker->reject();
        Q_EMIT refreshed();
        return;
    }
    const bool isLocked = m_store->isLocked(folderID());
    const bool isInstalled = m_store->isDockAppInstalled(*found);
    const QString pinningNote = m_store->dockPinningNote(folderID());
    // The store announces every change of anything; what concerns other folders, or leaves this one as it
    // was, changes nothing here.
    const bool isBusy = m_store->isDockAppBusy(folderID());
    // Every value shown must match for the early return. A folder that had gone does not take it,
    // even if it comes back identical, because the editor still has to be enabled.
    if (m_hasShown && !m_isGone && *found == m_folder && isLocked == m_isLocked && isInstalled == m_isInstalled &&
        isBusy == m_isDockAppBusy && pinningNote == m_dockPinningNote)
        return;
    const bool isFirst = !m_hasShown;
    // On the first display and after a return there is no valid earlier state to compare with, so
    // all parts are updated.
    const bool showsAll = isFirst || m_isGone;
    if (m_isGone) {
        m_isGone = false;
        setEnabled(true);
    }
    m_hasShown = true;
    // Takes the new folder and keeps the old one, whose name is needed below to tell a rename and
    // an unfinished edit apart.
    const DockFolder previous = std::exchange(m_folder, *found);
    // These comparisons need the old field values, so they must stay above the assignments that
    // follow.
    const bool lockChanged = showsAll || isLocked != m_isLocked;
    const bool installedChanged = showsAll || isInstalled != m_isInstalled || isBusy != m_isDockAppBusy;
    const bool noteChanged = showsAll || pinningNote != m_dockPinningNote;
    m_isLocked = isLocked;
    m_isInstalled = isInstalled;
    m_isDockAppBusy = isBusy;
    m_dockPinningNote = pinningNote;

    const bool renamed = m_folder.name != previous.name;
    if (showsAll || renamed) {
        // The field follows the folder's name unless the user is in the middle of changing it.
        if (showsAll || m_nameField->text() == previous.name)
            m_nameField->setText(m_folder.name);
        m_lockedName->setText(m_folder.name);
    }
    // Each of these shows only what differs from what it showed.
    m_preview->setFolder(m_folder);
    m_accentColorPicker->setAccentColor(m_folder.accentColorHex);
    m_symbolPicker->setSymbol(m_folder.iconSymbol);
    m_symbolPicker->setHasCustomIcon(m_folder.customIconData.has_value());
    m_gridPicker->setColumns(m_folder.gridColumns);
    m_itemsGrid->setItems(m_folder.items);
    m_itemCount->setText(QLocale().toString(m_folder.items.size()));
    // The pinning note is set in refreshLock() because its visibility depends on the lock as well.
    if (lockChanged || noteChanged)
        refreshLock();
    // Covers a change of the busy state too, so the button and the spinner follow when the work
    // starts and ends.
    if (installedChanged) {
        m_revealAction->setEnabled(m_isInstalled);
        refreshDockButton();
    }

    // Not sent for the first display, where the name is new to the editor but has not changed.
    if (!isFirst && renamed)
        Q_EMIT titleChanged(m_folder.name);
    // Sent after the controls have been updated, so a listener finds the editor in its new state.
    // The early return above for unchanged state sends nothing.
    Q_EMIT refreshed();
}

// Shows either the editing controls or the read-only ones, according to m_isLocked, and sets the
// pinning note. It reads the fields, not the store, so refresh() has to assign them first.
void CompanionFolderDetail::refreshLock()
{
    m_nameField->setVisible(!m_isLocked);
    m_dockButton->setVisible(!m_isLocked);
    // Set here as well as in refreshDockButton(), because a lock can change while the busy state
    // stays the same, and refresh() then calls just this method.
    m_dockSpinner->setVisible(m_isDockAppBusy && !m_isLocked);
    m_pinningNote->setText(m_dockPinningNote);
    m_pinningNote->setAccessibleName(m_dockPinningNote);
    // An empty note is hidden so that it does not leave a blank row in the header.
    m_pinningNote->setVisible(!m_isLocked && !m_dockPinningNote.isEmpty());
    m_lockedName->setVisible(m_isLocked);
    m_lockedPill->setVisible(m_isLocked);
    m_appearance->setVisible(!m_isLocked);
    m_addAppsButton->setVisible(!m_isLocked);
    m_itemsGrid->setLocked(m_isLocked);
    m_removeSeparator->setVisible(!m_isLocked);
    m_removeAction->setVisible(!m_isLocked);
    if (m_isLocked) {
        // A folder that became read-only closes whatever would change it.
        if (m_removeConfirmation)
            m_removeConfirmation->reject();
        if (m_appPicker)
            m_appPicker->reject();
        if (m_iconImagePanel)
            m_iconImagePanel->reject();
        // A drag that is over the card when the lock arrives loses its highlight at once, since a
        // drop would now be refused.
        setContentsDropTargeted(false);
    }
}

// Sets the wording, dot and availability of the Dock button from m_isInstalled and
// m_isDockAppBusy. It is called when either changes and also from refreshColors(), as the dot's
// colour is drawn into the icon.
void CompanionFolderDetail::refreshDockButton()
{
    const ColorScheme scheme = ColorSchemes::of(this);
    const QString text = m_isInstalled ? Localized::tr("Update Dock") : Localized::tr("Show in Dock");
    const QColor dot =
        m_isInstalled ? SemanticColors::green(scheme)
                      : SemanticColors::withOpacity(SemanticColors::secondaryLabel(scheme), notInstalledDotOpacity);
    m_dockButton->setText(text);
    m_dockButton->setAccessibleName(text);
    m_dockButton->setIcon(dotIcon(dot));
    // A second request while one runs would only queue the same work again.
    m_dockButton->setEnabled(!m_isDockAppBusy);
    m_dockSpinner->setVisible(m_isDockAppBusy && !m_isLocked);
}

// Draws the icons and text colours again for the current scheme. Returning early during
// construction loses nothing, because the constructor calls this method itself once the children
// exist.
void CompanionFolderDetail::refreshColors()
{
    // A palette change can arrive while the constructor is still building the children.
    if (!m_contentsCard)
        return;
    const ColorScheme scheme = ColorSchemes::of(this);
    m_addAppsButton->setIcon(Symbols::icon(u"plus", SemanticColors::label(scheme), SymbolWeight::Medium));
    m_actionsButton->setIcon(Symbols::icon(u"ellipsis.circle", SemanticColors::secondaryLabel(scheme)));
    m_revealAction->setIcon(Symbols::icon(u"finder", SemanticColors::label(scheme)));
    m_removeAction->setIcon(Symbols::icon(u"trash", CompanionStyle::destructiveColor(scheme)));
    SemanticColors::setTextColor(m_lockedName, SemanticColors::label(scheme));
    SemanticColors::setTextColor(m_pinningNote, SemanticColors::readableSecondaryLabel(scheme));
    refreshDockButton();
}

// Sends the typed name to the store, or puts the stored one back if there is nothing to rename. It
// runs on Return and at the start of showInDock(), so it has to cope with a field that was not
// edited.
void CompanionFolderDetail::commitName()
{
    // Asked of the store itself, so that a lock that arrived a moment ago counts too.
    if (!m_store || m_isGone || m_store->isLocked(folderID()))
        return;
    const QString current = m_binding.get().name;
    const QString trimmed = m_nameField->text().trimmed();
    // With "Games" stored, both an empty field and "  Games " end here: the field shows "Games"
    // again and the store is not called.
    if (trimmed.isEmpty() || trimmed == current) {
        m_nameField->setText(current);
        return;
    }
    m_store->renameFolder(folderID(), trimmed);
    // The name is read back, so the field shows what the store holds after the call. If refresh()
    // runs during the rename, it takes the typed text for a draft and leaves it alone; this line
    // is then what removes the surrounding spaces.
    m_nameField->setText(m_binding.get().name);
}

void CompanionFolderDetail::showInDock()
{
    // A name still being typed is committed first, so that the Dock gets the name the user sees.
    commitName();
    // Checked after the commit, since renaming calls into the store and its signals can change
    // this editor's state.
    if (!m_store || m_isGone)
        return;
    // Read again, so that the rename just made is included.
    m_store->showInDock(m_binding.get());
}

// Does not ask for the lock, because showing the file changes nothing; the action stays in a
// locked folder's menu. It does need an installed Dock app to point to.
void CompanionFolderDetail::revealInFinder()
{
    if (!m_store || m_isGone || !m_isInstalled)
        return;
    m_store->revealDockApp(m_binding.get());
}

// Opens the question and returns without waiting; the answer arrives through buttonClicked. While
// a dialog is open, another request is ignored.
void CompanionFolderDetail::confirmRemoval()
{
    if (!m_store || m_isGone || m_store->isLocked(folderID()) || m_removeConfirmation)
        return;
    auto* dialog =
        new CompanionAlert(Localized::tr("Remove Folder"), Localized::tr("The Dock icon will also be removed."), this);
    m_removeConfirmation = dialog;
    dialog->setObjectName(QStringLiteral("removeFolderConfirmation"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = dialog->addButton(Localized::tr("Remove Folder"), CompanionAlert::ButtonRole::Destructive);
    remove->setObjectName(QStringLiteral("confirmRemoveFolderButton"));
    QPushButton* cancel = dialog->addButton(Localized::tr("Cancel"), CompanionAlert::ButtonRole::Cancel);
    cancel->setObjectName(QStringLiteral("cancelRemoveFolderButton"));
    connect(dialog, &CompanionAlert::buttonClicked, this, [this, remove](QPushButton* clicked) {
        // Asked again at the moment of the click: the folder may have been locked or removed while
        // the question stood open.
        if (clicked != remove || !m_store || m_isGone || m_store->isLocked(folderID()))
            return;
        // After the dialog has closed: the window may replace this editor as soon as the folder is gone.
        QMetaObject::invokeMethod(
            m_store.data(),
            [store = m_store, folder = m_binding.get()] {
                // The queued call carries its own copies of the store pointer and the folder and
                // does not use this editor, which may be gone by then. The store is also the
                // call's context, so Qt drops the call if the store is destroyed first.
                if (store)
                    store->deleteFolder(folder);
            },
            Qt::QueuedConnection);
    });
    dialog->open();
}

// Opens the sheet for choosing applications, one at a time. The sheet gets its list of
// applications from the store's scan and directories, and what it returns goes through addItems(),
// which checks the lock again.
void CompanionFolderDetail::openAppPicker()
{
    if (!m_store || m_isGone || m_store->isLocked(folderID()) || m_appPicker)
        return;
    auto* sheet = new AppPickerSheet(this);
    m_appPicker = sheet;
    connect(sheet, &AppPickerSheet::addRequested, this, &CompanionFolderDetail::addItems);
    sheet->setObjectName(QStringLiteral("appPicker"));
    sheet->setApplicationSource(m_store->applicationScan(), m_store->applicationDirectories());
    QSet<QUrl> existing;
    // The folder is read afresh through the binding, so the sheet learns of all the items present
    // when it opens.
    for (const DockFolderItem& item : m_binding.get().items)
        existing.insert(item.url);
    sheet->setExistingURLs(existing);
    sheet->open();
}

// Built on first use and kept for the life of the program, so the returned reference stays valid.
const QStringList& CompanionFolderDetail::iconImagePatterns()
{
    static const QStringList patterns{QStringLiteral("*.png"),  QStringLiteral("*.jpg"),  QStringLiteral("*.jpeg"),
                                      QStringLiteral("*.tif"),  QStringLiteral("*.tiff"), QStringLiteral("*.bmp"),
                                      QStringLiteral("*.icns"), QStringLiteral("*.heic"), QStringLiteral("*.heif")};
    return patterns;
}

// Lets the user choose an image file and sends it to the store as the folder's icon. Choosing,
// decoding and storing happen one after the other without blocking, and none of the later steps
// uses this editor.
void CompanionFolderDetail::openIconImagePanel()
{
    if (!m_store || m_isGone || m_store->isLocked(folderID()))
        return;
    // A panel that is already open is brought to the front, as it is not modal and may lie behind
    // other windows.
    if (m_iconImagePanel) {
        m_iconImagePanel->raise();
        m_iconImagePanel->activateWindow();
        return;
    }
    // Modeless and owned by the window, not the editor: the user may pick another folder meanwhile, and the
    // image still goes to the folder it was chosen for.
    auto* panel = new QFileDialog(window());
    m_iconImagePanel = panel;
    panel->setObjectName(QStringLiteral("iconImagePanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(Localized::tr("Choose Icon Image"));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    // QFileDialog takes the patterns from the parentheses, separated by spaces, so in English this
    // begins "Images (*.png *.jpg".
    panel->setNameFilter(Localized::tr("Images") + QStringLiteral(" (") + iconImagePatterns().join(u' ') + u')');
    panel->setModal(false);
    // The store is the context and the ID is copied, so the connection survives this editor and
    // ends with the store. Capturing this instead would leave a dangling pointer once the editor
    // is replaced.
    connect(panel, &QFileDialog::fileSelected, m_store.data(), [store = m_store, id = folderID()](const QString& path) {
        if (!store)
            return;
        // Decoded on the thread pool; the result comes back on the main thread while the store lives.
        auto* import = new QFutureWatcher<std::optional<QByteArray>>(store.data());
        // Connected before the future is set, so that an import which ends at once is not missed.
        // The watcher belongs to the store and deletes itself after delivering its result.
        connect(import, &QFutureWatcherBase::finished, store.data(), [store, id, import] {
            import->deleteLater();
            // An import without a result leaves the folder's present icon as it is.
            if (const std::optional<QByteArray> png = import->result(); png && store)
                store->setCustomIcon(png, id);
        });
        import->setFuture(importCustomIconInBackground(path));
    });
    panel->show();
}

// The common end for dropped files and picked applications. Each arrives after some delay, in
// which the folder may have been locked or removed, so the conditions are checked here and not
// just where the drop or the sheet began. An empty list does not reach the store.
void CompanionFolderDetail::addItems(const QList<QUrl>& urls)
{
    if (!m_store || m_isGone || m_store->isLocked(folderID()) || urls.isEmpty())
        return;
    m_store->addItems(urls, folderID());
}

// Remembers whether a drag is over the card and hands changes on to the grid. A repeated value is
// ignored, so refreshLock() can pass false without checking whether a drag is under way.
void CompanionFolderDetail::setContentsDropTargeted(bool targeted)
{
    if (m_contentsDropTargeted == targeted)
        return;
    m_contentsDropTargeted = targeted;
    if (m_itemsGrid)
        m_itemsGrid->setDropTargeted(targeted);
}
