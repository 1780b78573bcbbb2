#include "ui/window/BannerAccessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

QAccessibleInterface* bannerInterface(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Queried for each class up the hierarchy, so the base classes catch every banner.
    if (className == QLatin1String("TopBanner") || className == QLatin1String("LockedFolderBanner"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

namespace BannerAccessibility {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(bannerInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace BannerAccessibility
