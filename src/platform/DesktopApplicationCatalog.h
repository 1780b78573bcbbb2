#pragma once

#include "platform/ApplicationCatalog.h"

#include <QStringList>

// The desktop entries of "$XDG_DATA_HOME/applications" and of every "$XDG_DATA_DIRS/*/applications", read
// through GIO, beside the application bundles in the given roots and their immediate subfolders.
//
// An entry's desktop file id is its path below the applications directory with "/" turned into "-"; the
// first directory that has an id decides for it, even when it holds an entry that is hidden or cannot run
// (a missing TryExec), so a user's own entry can withdraw a system one. Entries with NoDisplay or Hidden,
// or that OnlyShowIn/NotShowIn keep off the current desktop (XDG_CURRENT_DESKTOP), are not listed.
class DesktopApplicationCatalog : public ApplicationCatalog
{
public:
    explicit DesktopApplicationCatalog(QStringList bundleRoots);

    QList<InstalledApplication> applications(const QString& hiddenPrefix,
                                             const std::function<bool()>& isCanceled = {}) const override;
    std::optional<InstalledApplication> application(const QUrl& url) const override;
    // The entry directories, then the bundle roots.
    QStringList directories() const override;

    // The directories searched for desktop entries, in order of precedence.
    static QStringList entryDirectories();
    // The bundles directly in the roots and in their immediate subfolders (extension exactly "app", a directory
    // or a link to one; hidden entries skipped, linked folders not entered), as file URLs ending with a slash.
    static QList<QUrl> bundleURLs(const QStringList& roots, const std::function<bool()>& isCanceled = {});

private:
    QStringList m_bundleRoots;
};
