/*
 * Fixes the tint, symbol and texts of a TopBanner, leaving layout, painting and colour changes to
 * the base class.
 */
#include "ui/window/OrvaneMissingBanner.h"

#include "base/Localized.h"

OrvaneMissingBanner::OrvaneMissingBanner(QWidget* parent)
    : TopBanner(Tint::Orange, QStringLiteral("exclamationmark.triangle.fill"), parent)
{
    setObjectName(QStringLiteral("orvaneMissingBanner"));
    setTitle(Localized::tr("Orvane not found"));
    setSubtitle(Localized::tr("Install Orvane first. Companion needs it to generate and launch Dock folders."));
}
