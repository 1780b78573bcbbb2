#pragma once

#include "ui/window/FolderSidebar.h"
#include "ui/window/OrvaneMissingBanner.h"
#include "ui/window/UpdateAvailableBanner.h"

#include <QAction>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QToolButton>
#include <QUuid>
#include <QWidget>

#include <optional>

class CompanionAlert;
class CompanionFolderDetail;
class CompanionStore;
class ContentUnavailableView;
class FolderListModel;
class FolderUndoHistory;
class MASFolderDetailView;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;

// The root of the program's window: the banners over a sidebar of Dock folders and a detail column with
// the selected folder's editor, the App Store folder's view or an empty state. It owns the selection and
// the reset confirmation, shows the store's errors, and changes data only through the store.
class CompanionView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sidebarWidth = 220;
    static constexpr int sidebarMaximumWidth = 400;

    explicit CompanionView(CompanionStore& store, QWidget* parent = nullptr);
    ~CompanionView() override;

    const std::optional<QUuid>& selection() const { return m_selection; }
    // Selects a folder (or the App Store folder, or nothing) as a click on its row would.
    void setSelection(const std::optional<QUuid>& folderID);
    bool isConfirmingReset() const { return m_isConfirmingReset; }

    // What the window's title shows for the detail column's content.
    QString title() const { return m_title; }

    // "New Dock Folder" in the sidebar's toolbar: adds a folder and selects it.
    void addFolderAndSelect();
    // "Reset Companion…": opens the confirmation.
    void confirmReset();

    FolderSidebar* sidebar() const { return m_sidebar; }
    QToolButton* newFolderButton() const { return m_newFolderButton; }
    QToolButton* actionsButton() const { return m_actionsButton; }
    QAction* addAllToDockAction() const { return m_addAllToDock; }
    QAction* resetAction() const { return m_reset; }
    OrvaneMissingBanner* orvaneMissingBanner() const { return m_missingBanner; }
    UpdateAvailableBanner* updateBanner() const { return m_updateBanner; }
    // The detail column's current content.
    QWidget* detail() const;
    CompanionAlert* errorAlert() const;
    CompanionAlert* resetDialog() const;
    // The folder operations made in this window, for the Edit menu's Undo and Redo.
    FolderUndoHistory* undoHistory() const { return m_undoHistory; }

Q_SIGNALS:
    void titleChanged(const QString& title);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeSidebarColumn();
    // Looks for the installed Orvane again. Finding it reads the applications folders, so the window asks
    // once on start, whenever it becomes active, when the Dock apps change and when the host comes or goes on
    // disk, not at every announcement.
    void refreshHostPresence();
    void refreshRows();
    void refreshBanners();
    void refreshColors();
    void foldersChanged();
    void syncListSelection();
    void listSelectionChanged();
    void showDetail();
    void dropEditor();
    void setTitle(const QString& title);
    void presentError();
    void moveFolders(const QList<qsizetype>& sources, qsizetype destination);

    QPointer<CompanionStore> m_store;
    std::optional<QUuid> m_selection;
    bool m_isConfirmingReset = false;
    bool m_hasAppeared = false;
    bool m_isSyncingSelection = false;
    bool m_isOrvaneInstalled = false;
    // The locks the rows were last built with.
    QSet<QUuid> m_shownLockedFolderIDs;
    QString m_title;

    QPointer<OrvaneMissingBanner> m_missingBanner;
    QPointer<UpdateAvailableBanner> m_updateBanner;
    QPointer<QSplitter> m_splitter;
    QPointer<QWidget> m_sidebarColumn;
    QPointer<QLabel> m_sidebarTitle;
    FolderListModel* m_model = nullptr;
    FolderUndoHistory* m_undoHistory = nullptr;
    QPointer<FolderSidebar> m_sidebar;
    QPointer<QToolButton> m_newFolderButton;
    QPointer<QToolButton> m_actionsButton;
    QPointer<QMenu> m_actionsMenu;
    QPointer<QAction> m_addAllToDock;
    QPointer<QAction> m_reset;
    QPointer<QStackedWidget> m_detail;
    QPointer<ContentUnavailableView> m_emptyState;
    QPointer<MASFolderDetailView> m_appStoreDetail;
    QPointer<CompanionFolderDetail> m_editor;
    QPointer<CompanionAlert> m_errorAlert;
    QPointer<CompanionAlert> m_resetDialog;
};
