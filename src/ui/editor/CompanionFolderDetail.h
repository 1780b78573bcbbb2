#pragma once

#include "model/DockFolder.h"
#include "store/FolderBinding.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <optional>

class AccentColorPicker;
class AppPickerSheet;
class CapsuleLabel;
class CompanionAlert;
class CompanionCardBackground;
class CompanionGridPicker;
class CompanionStore;
class DockIconPreview;
class FolderGridDropDelegate;
class FolderItemsGrid;
class ItemsGridScrollArea;
class ProgressSpinner;
class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class SymbolPicker;

// The editor of one folder: its name, appearance and items, and its Dock-app actions. A locked folder is
// shown read-only. The editor keeps only view state; every change goes through the store, and the editor
// follows the store's announcements, taking in only those that change its folder, its lock or its Dock app,
// and then only the parts that changed. It stays on screen (and inert) when its folder goes away.
class CompanionFolderDetail : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal previewSize = 180;
    // What the icon image panel offers, in this order: PNG, JPEG, TIFF, BMP, ICNS and HEIC.
    static const QStringList& iconImagePatterns();

    CompanionFolderDetail(CompanionStore& store, const QUuid& folderID, QWidget* parent = nullptr);
    ~CompanionFolderDetail() override;

    QUuid folderID() const { return m_binding.folderID(); }
    // The folder's name, for the window title.
    QString title() const { return m_folder.name; }

    bool isLocked() const { return m_isLocked; }
    bool isInstalled() const { return m_isInstalled; }
    // The note under the Dock button when the last "Show in Dock" pinned the launcher in no dock; empty
    // otherwise.
    QString dockPinningNote() const { return m_dockPinningNote; }
    // A Dock-app task of the folder runs or waits: the Dock button waits for it beside a spinner.
    bool isDockAppBusy() const { return m_isDockAppBusy; }
    QPushButton* dockButton() const;
    ProgressSpinner* dockSpinner() const;
    bool isContentsDropTargeted() const { return m_contentsDropTargeted; }

    // The open sheet and panels, for the keyboard and for tests; nothing while closed.
    AppPickerSheet* appPicker() const;
    QFileDialog* iconImagePanel() const;
    CompanionAlert* removeConfirmation() const;

Q_SIGNALS:
    void titleChanged(const QString& title);
    // The editor took in a change of its folder, its lock or its Dock app (or its folder went).
    void refreshed();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader(QWidget* content);
    void buildAppearance(QWidget* content);
    void buildContentsCard(QWidget* content);
    void buildActionsMenu();

    // Re-reads the folder, its lock and its Dock app from the store, and shows what changed since the last time.
    void refresh();
    void refreshLock();
    void refreshDockButton();
    void refreshColors();

    void commitName();
    void showInDock();
    void revealInFinder();
    void confirmRemoval();
    void openAppPicker();
    void openIconImagePanel();
    void addItems(const QList<QUrl>& urls);
    void setContentsDropTargeted(bool targeted);

    QPointer<CompanionStore> m_store;
    FolderBinding m_binding;
    DockFolder m_folder;
    bool m_isLocked = false;
    bool m_isInstalled = false;
    QString m_dockPinningNote;
    bool m_isDockAppBusy = false;
    bool m_isGone = false;
    bool m_hasShown = false;
    bool m_isRefreshQueued = false;
    bool m_contentsDropTargeted = false;

    QPointer<DockIconPreview> m_preview;
    QPointer<QLineEdit> m_nameField;
    QPointer<QPushButton> m_dockButton;
    QPointer<QLabel> m_pinningNote;
    QPointer<ProgressSpinner> m_dockSpinner;
    // Balances the spinner, so that the button stays centred.
    QPointer<QWidget> m_dockSpinnerBalance;
    QPointer<QLabel> m_lockedName;
    QPointer<CapsuleLabel> m_lockedPill;
    QPointer<QWidget> m_appearance;
    QPointer<AccentColorPicker> m_accentColorPicker;
    QPointer<SymbolPicker> m_symbolPicker;
    QPointer<CompanionGridPicker> m_gridPicker;
    QPointer<CompanionCardBackground> m_contentsCard;
    QPointer<QPushButton> m_addAppsButton;
    QPointer<CapsuleLabel> m_itemCount;
    QPointer<FolderItemsGrid> m_itemsGrid;
    QPointer<ItemsGridScrollArea> m_itemsScroll;
    QPointer<FolderGridDropDelegate> m_cardDropDelegate;
    QPointer<AppPickerSheet> m_appPicker;
    QPointer<QFileDialog> m_iconImagePanel;
    QPointer<QToolButton> m_actionsButton;
    QPointer<QMenu> m_actionsMenu;
    QPointer<QAction> m_revealAction;
    QPointer<QAction> m_removeSeparator;
    QPointer<QAction> m_removeAction;
    QPointer<CompanionAlert> m_removeConfirmation;
};
