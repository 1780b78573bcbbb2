#pragma once

#include "platform/Workspace.h"

#include <QStringList>

// Applications are bundles laid out as on macOS: "<name>.app/Contents/Info.plist" and
// "Contents/MacOS/<CFBundleExecutable>". Every copy this workspace starts carries its bundle's identifier
// and path in its environment, so it is still found after its bundle has been replaced on disk.
class LinuxWorkspace : public Workspace
{
public:
    // opener: the program that hands URLs and folders to the desktop's default handler.
    explicit LinuxWorkspace(QString opener = QStringLiteral("xdg-open"));

    // Where installed applications are looked for, in order.
    static QStringList applicationDirectories();

    std::optional<QString> urlForApplication(const QString& bundleIdentifier,
                                             const QStringList& skippedDirectories) const override;
    void openApplication(const QString& bundlePath, bool activates, OpenCompletion completion) override;
    QList<std::shared_ptr<RunningApplication>> runningApplications(const QString& bundleIdentifier) const override;
    void activateFileViewerSelecting(const QString& path) override;
    bool openURL(const QUrl& url) override;

private:
    QString m_opener;
};
