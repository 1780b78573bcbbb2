#pragma once

#include "ui/editor/AppSearchField.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <functional>

class AppPickerCell;
class ContentUnavailableView;
class QScrollArea;
class QStackedWidget;

// The sheet that "Add Apps" opens: the applications installed on the machine as a searchable grid, several of
// which the user picks to add to the folder. Applications already in the folder are shown but cannot be
// picked. Every showing scans the search roots afresh, off the main thread. Deletes itself when closed, so
// make it with new and show it with open().
class AppPickerSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumSheetWidth = 560;
    static constexpr int minimumSheetHeight = 420;
    static constexpr int columns = 6;
    static constexpr int columnWidth = 80;
    static constexpr int columnSpacing = 12;
    static constexpr int rowSpacing = 12;

    enum class Content { Loading, NoResults, Apps };

    explicit AppPickerSheet(QWidget* parent = nullptr);
    ~AppPickerSheet() override;

    // "/Applications", "/System/Applications" and the "Applications" folder in the home directory.
    static QStringList defaultSearchRoots();
    // Takes effect at the next showing.
    void setSearchRoots(const QStringList& roots) { m_searchRoots = roots; }
    const QStringList& searchRoots() const { return m_searchRoots; }
    // The URLs of the folder's items, shown dimmed and never picked.
    void setExistingURLs(const QSet<QUrl>& urls);

    // The application bundles directly in the roots and in their immediate subfolders (extension exactly
    // "app", hidden entries skipped), sorted by file name, localised and case-insensitively. Runs on any thread;
    // stops early, with what it has, once `isCanceled` says so.
    static QList<QUrl> scanApplications(const QStringList& roots, const std::function<bool()>& isCanceled = {});
    // Whether an application's name contains the search text, localised and case-insensitively.
    static bool matchesSearch(const QUrl& url, const QString& searchText);

    const QList<QUrl>& installedApps() const { return m_installedApps; }
    QList<QUrl> filteredApps() const;
    const QSet<QUrl>& selectedURLs() const { return m_selectedURLs; }
    QString searchText() const;
    void setSearchText(const QString& text);
    bool isScanning() const;
    Content content() const;

    AppPickerCell* cell(const QUrl& url) const { return m_cells.value(url); }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    AppSearchField* searchField() const { return m_searchField; }

Q_SIGNALS:
    // The scan of this showing has finished and its result is shown.
    void appsLoaded();
    // The user confirmed the picked applications, never none; the sheet closes right after.
    void addRequested(const QList<QUrl>& urls);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startScan();
    void setInstalledApps(const QList<QUrl>& apps);
    void refreshContent();
    void layoutCells();
    void refreshAddButton();
    void toggled(const QUrl& url, bool isSelected);
    void confirm();
    bool moveFocus(AppPickerCell* from, int key);

    QStringList m_searchRoots = defaultSearchRoots();
    QSet<QUrl> m_existingURLs;
    QList<QUrl> m_installedApps;
    QSet<QUrl> m_selectedURLs;
    bool m_hasConfirmed = false;

    QFutureWatcher<QList<QUrl>> m_scan;
    QHash<QUrl, AppPickerCell*> m_cells;
    QList<AppPickerCell*> m_shownCells;

    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_addButton;
    QPointer<AppSearchField> m_searchField;
    QPointer<QStackedWidget> m_pages;
    QPointer<QWidget> m_loadingPage;
    QPointer<QWidget> m_noResultsPage;
    QPointer<ContentUnavailableView> m_noResults;
    QPointer<QScrollArea> m_scrollArea;
    QPointer<QWidget> m_gridHost;
};
