#pragma once

#include "dockapps/DockAppEngine.h"
#include "model/DockFolder.h"
#include "platform/CompanionEnvironment.h"
#include "platform/PlistMainBundle.h"
#include "platform/ToolCodeSigner.h"
#include "support/BuildPaths.h"
#include "support/RecordingSystemLog.h"
#include "support/ScopedVariable.h"
#include "support/TempHome.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>
#include <memory>

// A temporary home with the program's bundle inside it, so that the host candidate beside the program
// is a folder the test controls, and the build's signing tool.
class DockAppsTest : public ::testing::Test
{
protected:
    DockAppsTest() { QDir().mkpath(companionBundle() + QStringLiteral("/Contents/MacOS")); }

    QString companionBundle() const { return home.filePath(QStringLiteral("Bundles/Orvane Companion.app")); }
    QString siblingHost() const { return home.filePath(QStringLiteral("Bundles/Orvane.app")); }
    QString userHost() const { return home.filePath(QStringLiteral("Applications/Orvane.app")); }
    QString dockAppDirectory() const { return home.filePath(QStringLiteral("Applications/Orvane")); }

    CompanionEnvironment environment() const
    {
        CompanionEnvironment environment = testEnvironment();
        environment.mainBundle = std::make_shared<PlistMainBundle>(companionBundle());
        environment.systemLog = systemLog;
        environment.codeSigner = std::make_shared<ToolCodeSigner>(signingTool);
        return environment;
    }
    std::unique_ptr<DockAppEngine> makeEngine() const { return std::make_unique<DockAppEngine>(environment()); }

    // A copy of one of the build's hosts at a candidate location.
    static void installHost(const QString& host, const QString& location)
    {
        QDir().mkpath(QFileInfo(location).absolutePath());
        testEnvironment().bundleCopier->copyBundle(host, location);
    }

    // An executable shell script; the signing tool setting can point at it.
    QString writeScript(const QString& name, const QByteArray& body) const
    {
        const QString path = home.filePath(QStringLiteral("scripts/") + name);
        writeFile(path, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return path;
    }

    // Standard error of one run of the build's signing tool.
    static QString signingToolError(const QStringList& arguments)
    {
        QProcess process;
        process.start(BuildPaths::signingTool(), arguments);
        process.waitForFinished(-1);
        return QString::fromUtf8(process.readAllStandardError());
    }

    static DockFolder makeFolder(const QString& name)
    {
        DockFolder folder;
        folder.id = QUuid::createUuid();
        folder.name = name;
        return folder;
    }

    TempHome home;
    std::shared_ptr<RecordingSystemLog> systemLog = std::make_shared<RecordingSystemLog>();
    QString signingTool = BuildPaths::signingTool();
};
