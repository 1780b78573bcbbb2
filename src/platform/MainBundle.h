#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The program's own bundle: "<name>.app/Contents/Info.plist" beside "Contents/MacOS/<executable>".
class MainBundle
{
public:
    virtual ~MainBundle() = default;
    // Path of the ".app" directory, or empty when the program does not run from a bundle.
    virtual QString bundlePath() const = 0;
    // A value of the bundle's Info dictionary; an invalid QVariant when absent.
    virtual QVariant infoDictionaryValue(const QString& key) const = 0;
    // A file the program ships in its bundle's Contents/Resources (NSBundle pathForResource:ofType:);
    // nothing when the bundle has no such file.
    virtual std::optional<QString> resourcePath(const QString& name) const = 0;
};
