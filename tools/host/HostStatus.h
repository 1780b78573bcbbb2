#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// What the window shows, written as a small JSON file after every (re)load when the environment
// names one in OVC_HOST_STATUS_FILE, so that tests can see the host's state without screenshots.
struct HostStatus
{
    std::optional<QUuid> folderID;
    QString title;
    QStringList items;
    bool isLibraryReadable = false;
    // Requests to come to the front from a second open of the running copy.
    int activationRequests = 0;

    // Replaces the file atomically; failures are ignored, the status is only a debugging aid.
    void write(const QString& path) const;
};
