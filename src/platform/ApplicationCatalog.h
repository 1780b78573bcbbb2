#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// An application the user can pick, as the picker shows it.
struct InstalledApplication
{
    // Localised where the application says how.
    QString name;
    // What a folder keeps for it: a desktop entry's file URL, or an application bundle's (with a slash).
    QUrl url;
    // Its icon: a name in the icon theme, or else an image file, or else the bundle whose file icon it is.
    QString iconName;
    QString iconPath;

    bool operator==(const InstalledApplication&) const = default;
};

// The applications installed for the user: the desktop's entries and application bundles.
class ApplicationCatalog
{
public:
    virtual ~ApplicationCatalog() = default;

    // Every application that the desktop would show, sorted by name, localised and case-insensitively,
    // except those whose desktop file id or bundle identifier begins with hiddenPrefix. Runs on any thread;
    // stops early, with nothing, once isCanceled says so.
    virtual QList<InstalledApplication> applications(const QString& hiddenPrefix,
                                                     const std::function<bool()>& isCanceled = {}) const = 0;
    // One desktop entry or bundle as the list would show it, whether or not the desktop would list it;
    // nothing when the file is not one that can be read.
    virtual std::optional<InstalledApplication> application(const QUrl& url) const = 0;
    // Where applications() looks, in order, for naming when it finds nothing.
    virtual QStringList directories() const = 0;
};
