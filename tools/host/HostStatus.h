#pragma once

#include <QRect>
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
    // Where each item's icon came from: "theme:<name>", "image:<path>", "missing" for a desktop entry that
    // has gone, "file" for the file icon of anything else.
    QStringList icons;
    // The name the desktop knows the running copy's windows by, and where its window stands.
    QString desktopFileName;
    bool isShown = false;
    QRect windowGeometry;
    bool isLibraryReadable = false;
    // Requests to come to the front from a second open of the running copy.
    int activationRequests = 0;

    // Replaces the file atomically; failures are ignored, the status is only a debugging aid.
    void write(const QString& path) const;
};
