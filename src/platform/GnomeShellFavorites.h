#pragma once

#include "platform/Docks.h"

#include <QString>
#include <QStringList>

#include <optional>

// GNOME Shell's dash: the desktop file ids in the setting "favorite-apps" of "org.gnome.shell", through
// GSettings. It counts as there when that schema is installed and the settings backend keeps what is
// written (not GLib's in-memory fallback). Only the given launcher's id is ever added or removed.
class GnomeShellFavorites : public Docks
{
public:
    // keyfile: a settings file in GLib's keyfile format to use instead of the desktop's settings backend.
    explicit GnomeShellFavorites(std::optional<QString> keyfile = std::nullopt);

    DockPinning pin(const DockItem& item) override;
    void unpin(const DockItem& item) override;

    bool isPresent() const;
    // Empty when the setting is not there.
    QStringList favorites() const;

private:
    bool setFavorites(const QStringList& ids) const;

    std::optional<QString> m_keyfile;
};
