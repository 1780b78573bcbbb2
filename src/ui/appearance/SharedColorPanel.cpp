#include "ui/appearance/SharedColorPanel.h"

#include "base/Localized.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QPointer>

namespace {

QPointer<QColorDialog>& panelSlot()
{
    static QPointer<QColorDialog> panel;
    return panel;
}

void deletePanel()
{
    delete panelSlot().data();
}

} // namespace

QColorDialog* sharedColorPanel()
{
    QPointer<QColorDialog>& panel = panelSlot();
    if (!panel) {
        panel = new QColorDialog();
        panel->setWindowTitle(localized("Colors"));
        // Qt's own dialog on every platform, so it behaves the same everywhere: a floating panel that stays
        // open while the user works in the window.
        panel->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        panel->setModal(false);
        panel->setWindowFlag(Qt::Tool);
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        qAddPostRoutine(deletePanel);
    }
    return panel;
}
