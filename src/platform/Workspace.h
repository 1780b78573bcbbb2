#pragma once

#include "platform/RunningApplication.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// Finding, opening and controlling applications, and handing locations to the desktop.
class Workspace
{
public:
    virtual ~Workspace() = default;

    // The bundle with this identifier among the installed applications; nothing found is a normal answer.
    // The skipped directories are not looked into: a folder of thousands of bundles that cannot hold the
    // one wanted would cost a read of each of their Info.plist files.
    virtual std::optional<QString> urlForApplication(const QString& bundleIdentifier,
                                                     const QStringList& skippedDirectories) const = 0;

    // Starts the bundle's executable. The completion runs on the main thread, with the error's
    // description when the launch failed.
    using OpenCompletion = std::function<void(const std::optional<QString>& error)>;
    virtual void openApplication(const QString& bundlePath, bool activates, OpenCompletion completion) = 0;

    virtual QList<std::shared_ptr<RunningApplication>> runningApplications(const QString& bundleIdentifier) const = 0;

    virtual void activateFileViewerSelecting(const QString& path) = 0;
    virtual bool openURL(const QUrl& url) = 0;
};
