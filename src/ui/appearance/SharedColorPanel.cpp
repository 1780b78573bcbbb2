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
        panel->setWindowTitle(Localized::tr("Colors"));
        // The desktop's own colour chooser where its platform theme has one, which reports every change
        // as this panel does; otherwise Qt's own, in the program's style: a floating panel without buttons
        // that stays open while the user works in the window.
        panel->setOptions(QColorDialog::NoButtons);
        panel->setModal(false);
        panel->setWindowFlag(Qt::Tool);
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        qAddPostRoutine(deletePanel);
    }
    return panel;
}
