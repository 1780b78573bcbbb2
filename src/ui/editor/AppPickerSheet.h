#pragma once

#include "store/CompanionStore.h"
#include "store/PickableApplication.h"
#include "ui/editor/AppPickerGrid.h"
#include "ui/editor/AppPickerModel.h"
#include "ui/editor/AppSearchField.h"
#include "ui/kit/ContentUnavailableView.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QUrl>

class QStackedWidget;

// The sheet that "Add Apps" opens: the applications installed on the machine as a searchable grid, several of
// which the user picks to add to the folder. Applications already in the folder are shown but cannot be
// picked. Every showing scans afresh, off the main thread, and a scan that finds nothing says where it
// looked. Deletes itself when closed, so make it with new and show it with open().
class AppPickerSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumSheetWidth = 560;
    static constexpr int minimumSheetHeight = 420;

    enum class Content { Loading, NothingFound, NoResults, Apps };

    explicit AppPickerSheet(QWidget* parent = nullptr);
    ~AppPickerSheet() override;

    // Where the applications come from: the store's scan, run on the thread pool at every showing, and the
    // directories it searches. Takes effect at the next showing; without one, nothing is found.
    void setApplicationSource(CompanionStore::ApplicationScan scan, QStringList directories);
    // The URLs of the folder's items, shown dimmed and never picked.
    void setExistingURLs(const QSet<QUrl>& urls);

    // The scan's result as the sheet shows it (what the scan of a showing hands over on the main thread).
    void setInstalledApps(QList<PickableApplication> applications);
    const QList<PickableApplication>& installedApps() const;
    QList<QUrl> filteredApps() const;
    // In the order the picker shows them, those the search hides included.
    QList<QUrl> selectedURLs() const;
    QString searchText() const;
    void setSearchText(const QString& text);
    bool isScanning() const;
    Content content() const;

    AppPickerModel* model() const { return m_model; }
    AppPickerGrid* grid() const { return m_grid; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    AppSearchField* searchField() const { return m_searchField; }
    // What the sheet shows when the scan found nothing; null until then.
    ContentUnavailableView* nothingFoundView() const { return m_nothingFound; }

Q_SIGNALS:
    // The scan of this showing has finished and its result is shown.
    void appsLoaded();
    // The user confirmed the picked applications, never none, in the order shown; the sheet closes right after.
    void addRequested(const QList<QUrl>& urls);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startScan();
    void refreshContent();
    void refreshAddButton();
    void confirm();

    CompanionStore::ApplicationScan m_scanApplications;
    QStringList m_directories;
    bool m_hasLoaded = false;
    bool m_hasConfirmed = false;
    QFutureWatcher<QList<PickableApplication>> m_scan;

    QPointer<AppPickerModel> m_model;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_addButton;
    QPointer<AppSearchField> m_searchField;
    QPointer<QStackedWidget> m_pages;
    QPointer<QWidget> m_loadingPage;
    QPointer<QWidget> m_noResultsPage;
    QPointer<ContentUnavailableView> m_noResults;
    QPointer<ContentUnavailableView> m_nothingFound;
    QPointer<AppPickerGrid> m_grid;
};
