/*
 * Runs the export and import file dialogs and passes the chosen path to the store. Both requests
 * go through makeDialog(), which allows one dialog at a time, whichever kind it is. Each then sets
 * its own mode and opens the dialog without blocking, so the store is called later, from
 * fileSelected.
 */
#include "app/FolderFileDialogs.h"

#include "base/Localized.h"
#include "store/CompanionStore.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

QString libraryFilter()
{
    return Localized::tr("Dock folder libraries") + QStringLiteral(" (*.json)");
}

// The documents location may name a folder that does not exist; the home folder then stands in.
QString startDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace

FolderFileDialogs::FolderFileDialogs(CompanionStore& store, QWidget* window, QObject* parent)
    : QObject(parent)
    , m_store(&store)
    , m_window(window)
{}

QFileDialog* FolderFileDialogs::dialog() const
{
    return m_dialog;
}

// Null means that a dialog was already open and has been raised, so the caller must stop there.
QFileDialog* FolderFileDialogs::makeDialog(const QString& title)
{
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return nullptr;
    }
    auto* dialog = new QFileDialog(m_window, title, startDirectory(), libraryFilter());
    // Becomes null by itself when closing deletes the dialog, which lets the next request make a
    // new one.
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Over the window it belongs to, which waits for it, as a sheet does.
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

void FolderFileDialogs::chooseExportFile()
{
    QFileDialog* dialog = makeDialog(Localized::tr("Export Folders"));
    if (!dialog)
        return;
    dialog->setObjectName(QStringLiteral("exportFoldersDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->selectFile(Localized::tr("Dock Folders") + QStringLiteral(".json"));
    // Cancelling emits no fileSelected. The store is held weakly and may be gone by the time a
    // file is chosen.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (m_store)
            m_store->exportFolders(path);
    });
    dialog->open();
}

void FolderFileDialogs::chooseImportFile()
{
    QFileDialog* dialog = makeDialog(Localized::tr("Import Folders"));
    if (!dialog)
        return;
    dialog->setObjectName(QStringLiteral("importFoldersDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (m_store)
            m_store->importFolders(path);
    });
    dialog->open();
}
