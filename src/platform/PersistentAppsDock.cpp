#include "platform/PersistentAppsDock.h"

#include "base/FilePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

// A "_CFURLString" holds file URL text or a plain path; both come down to a clean absolute path.
QString normalizedDockLocation(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile())
        return QDir::cleanPath(url.path(QUrl::FullyDecoded));
    return QDir::cleanPath(text);
}

// Decided in this order: no tile data never matches; a file URL decides alone; only without one does
// the label count.
bool isDockEntryOf(plist_t element, const QString& targetPath, const QString& targetName)
{
    const plist_t tileData = plist_dict_get_item(element, "tile-data");
    if (!PropertyList::isDictionary(tileData))
        return false;
    if (const auto location = PropertyList::stringValue(plist_dict_get_item(tileData, "file-data"), "_CFURLString"))
        return normalizedDockLocation(*location) == targetPath;
    if (const auto label = PropertyList::stringValue(tileData, "file-label"))
        return *label == targetName;
    return false;
}

} // namespace

PersistentAppsDock::PersistentAppsDock(std::shared_ptr<DockPreferences> preferences, QString restartToolPath)
    : m_preferences(std::move(preferences))
    , m_restartToolPath(std::move(restartToolPath))
{}

DockPinning PersistentAppsDock::pin(const DockItem&)
{
    return DockPinning::ShownWhileRunning;
}

void PersistentAppsDock::unpin(const DockItem& item)
{
    if (!m_preferences || item.bundlePath.isEmpty())
        return;
    const std::optional<PlistNode> apps = m_preferences->persistentApps();
    if (!apps || apps->type() != PLIST_ARRAY)
        return;
    const uint32_t count = plist_array_get_size(apps->get());
    for (uint32_t i = 0; i < count; ++i) {
        if (!PropertyList::isDictionary(plist_array_get_item(apps->get(), i)))
            return;
    }

    const QString targetPath = standardizedPath(item.bundlePath);
    const QString targetName = QFileInfo(targetPath).completeBaseName();
    PlistNode kept(plist_new_array());
    bool dropped = false;
    for (uint32_t i = 0; i < count; ++i) {
        const plist_t element = plist_array_get_item(apps->get(), i);
        if (isDockEntryOf(element, targetPath, targetName))
            dropped = true;
        else
            plist_array_append_item(kept.get(), plist_copy(element));
    }
    if (!dropped)
        return;
    // A failed write is not reported, as with the system's own defaults; the Dock keeps its entry and
    // has nothing new to show, so it is left running.
    if (m_preferences->setPersistentApps(kept))
        restartDock();
}

void PersistentAppsDock::restartDock() const
{
    // No tool configured means there is no Dock to restart on this system.
    if (m_restartToolPath.isEmpty())
        return;
    // Fire and forget: the Dock comes back on its own, and there is nothing to do if it does not.
    QProcess::startDetached(m_restartToolPath, {QStringLiteral("Dock")});
}
