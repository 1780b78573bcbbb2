#include "ui/kit/CompanionWindowBackground.h"

#include "ui/kit/CompanionLook.h"

#include <QWidget>

namespace CompanionWindowBackground {

void apply(QWidget* root)
{
    Q_ASSERT(root);
    switch (companionLook()) {
    case CompanionLook::Glass:
        // The thick material: the window colour, nearly opaque, filling the whole window.
        root->setAutoFillBackground(true);
        root->setBackgroundRole(QPalette::Window);
        break;
    case CompanionLook::Classic:
        // The window keeps the style's own background.
        break;
    }
}

} // namespace CompanionWindowBackground
