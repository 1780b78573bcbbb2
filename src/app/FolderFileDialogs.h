#pragma once

#include <QObject>
#include <QPointer>

class CompanionStore;
class QFileDialog;
class QWidget;

// The File menu's export and import: the platform's file dialog asks for the file, the store does the rest
// and reports a failure in its error message, which the window shows.
class FolderFileDialogs : public QObject
{
    Q_OBJECT

public:
    FolderFileDialogs(CompanionStore& store, QWidget* window, QObject* parent = nullptr);

    // Opens the save dialog for "Export Folders…", or brings the open one forward.
    void chooseExportFile();
    // Opens the open dialog for "Import Folders…", or brings the open one forward.
    void chooseImportFile();

    // The dialog while it is open, for the keyboard and for tests.
    QFileDialog* dialog() const;

private:
    QFileDialog* makeDialog(const QString& title);

    QPointer<CompanionStore> m_store;
    QPointer<QWidget> m_window;
    QPointer<QFileDialog> m_dialog;
};
