#pragma once

#include "ui/window/TopBanner.h"
#include "update/UpdateInfo.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

// Offers a newer build of the program until the user downloads or dismisses it.
class UpdateAvailableBanner : public TopBanner
{
    Q_OBJECT

public:
    explicit UpdateAvailableBanner(QWidget* parent = nullptr);

    void setInfo(const UpdateInfo& info);
    const UpdateInfo& info() const { return m_info; }

    static QString titleFor(const QString& version);

    QPushButton* downloadButton() const { return m_download; }
    QToolButton* closeButton() const { return m_close; }

Q_SIGNALS:
    // The close button: the main window dismisses this build.
    void dismissRequested();
    // The download button, with the offered build's download location.
    void downloadRequested(const QUrl& url);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshCloseIcon();

    UpdateInfo m_info;
    QPointer<QPushButton> m_download;
    QPointer<QToolButton> m_close;
};
