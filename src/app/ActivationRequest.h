#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// What a later start of the program hands to the running one so that the window manager lets its window
// come to the front: the launcher's startup notification id (X11) and activation token (Wayland).
struct ActivationRequest
{
    QByteArray startupId;
    QByteArray activationToken;

    bool operator==(const ActivationRequest&) const = default;

    // The ones the launcher gave this process.
    static ActivationRequest fromEnvironment();

    // One line of JSON, without the line break.
    QByteArray encoded() const;
    static std::optional<ActivationRequest> decoded(QByteArrayView line);
};
