#include "ui/window/OrvaneMissingBanner.h"

#include "base/Localized.h"

OrvaneMissingBanner::OrvaneMissingBanner(QWidget* parent)
    : TopBanner(Tint::Orange, QStringLiteral("exclamationmark.triangle.fill"), parent)
{
    setObjectName(QStringLiteral("orvaneMissingBanner"));
    setTitle(localized("Orvane not found"));
    setSubtitle(localized("Install Orvane first. Companion needs it to generate and launch Dock folders."));
}
