#pragma once

#include <QCache>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>

// The icons of the picker's applications at the size it draws them, each loaded the first time a cell asks for
// it: image files (a bundle's icon file, a desktop entry's picture) are read on the thread pool, names in the
// icon theme are looked up on the main thread a few at a time between frames. What has loaded stays while the
// loader lives, within a memory budget.
class AppIconLoader : public QObject
{
    Q_OBJECT

public:
    explicit AppIconLoader(QObject* parent = nullptr);
    ~AppIconLoader() override;

    // An application's icon (a theme name, else an image file or a bundle, as the store describes it) for a
    // square of `edge` points at the pixel ratio; a null pixmap until it has loaded, and iconsLoaded() then.
    QPixmap icon(const QString& iconName, const QString& iconPath, qreal edge, qreal devicePixelRatio);
    // Whether an icon that was asked for has not loaded yet.
    bool isLoading() const;

Q_SIGNALS:
    void iconsLoaded();

private:
    struct Request
    {
        QString key;
        QString iconName;
        QString iconPath;
        qreal edge = 0;
        qreal ratio = 1;
    };
    struct Decoded
    {
        QString key;
        QImage image;
    };

    void scheduleLoading();
    void startLoading();
    void lookUpThemeIcons();
    void readFiles(QList<Request> requests);
    void finish(const Request& request, const QPixmap& pixmap, bool isShared);
    QPixmap genericIcon(const Request& request);

    QCache<QString, QPixmap> m_icons;
    // Every icon asked for and not loaded yet, in one of the three stages below.
    QSet<QString> m_loading;
    QList<Request> m_waiting;
    QList<Request> m_themeQueue;
    QHash<QString, Request> m_reading;
    QHash<int, QPixmap> m_generic;
    QList<QPointer<QFutureWatcher<Decoded>>> m_readers;
    bool m_isScheduled = false;
};
