#pragma once

#include <QString>
#include <QUrl>

// An installed application as the picker shows it: a desktop entry or an application bundle.
struct PickableApplication
{
    QString name;
    // What the folder keeps when it is picked (addItems): the desktop entry's or the bundle's file URL.
    QUrl url;
    // A name in the icon theme, or else an image file, or else the bundle whose file icon stands for it.
    QString iconName;
    QString iconPath;

    bool operator==(const PickableApplication&) const = default;
};
