#pragma once

#include "platform/MainBundle.h"
#include "platform/PropertyList.h"

#include <optional>

// The program's own bundle as a directory laid out as on macOS, its Info.plist read once through libplist:
// the Info dictionary does not change while the program runs.
class PlistMainBundle : public MainBundle
{
public:
    // An empty path stands for a program that does not run from a bundle.
    explicit PlistMainBundle(QString bundlePath);

    // The bundle around an executable directory ".../X.app/Contents/MacOS"; empty when it is not one.
    static QString bundlePathForExecutableDirectory(const QString& directory);

    QString bundlePath() const override { return m_bundlePath; }
    QVariant infoDictionaryValue(const QString& key) const override;
    std::optional<QString> resourcePath(const QString& name) const override;

private:
    QString m_bundlePath;
    std::optional<PlistNode> m_info;
};
