/*
 * Gathers the compiled-in PNG of each listed size into one icon on the first call, and returns
 * that same icon on later calls.
 */
#include "ui/kit/ProgramIcon.h"

#include <QString>

namespace {

constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

} // namespace

namespace ProgramIcon {

QIcon icon()
{
    static const QIcon icon = [] {
        QIcon sizes;
        const QString id = QStringLiteral(OVC_APP_ID);
        for (const int size : iconSizes)
            sizes.addFile(QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(id), QSize(size, size));
        return sizes;
    }();
    return icon;
}

} // namespace ProgramIcon
