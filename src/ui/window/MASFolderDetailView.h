#pragma once

#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QString>

#include <optional>

class CompanionStatusPanel;
class CompanionStore;
class QLabel;

// The detail column for the App Store folder, which the App Store edition of Orvane owns: read-only here,
// with a way to open Orvane itself.
class MASFolderDetailView : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int iconSize = 72;

    explicit MASFolderDetailView(CompanionStore& store, QWidget* parent = nullptr);

    QString title() const;
    // Where the installed Orvane is (the window looks for it); the icon and "Open Orvane" follow it.
    void setOrvaneURL(const std::optional<QString>& orvaneURL);

    std::optional<QString> shownOrvaneURL() const { return m_orvaneURL; }
    QPushButton* openButton() const { return m_open; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QPointer<CompanionStore> m_store;
    std::optional<QString> m_orvaneURL;
    // The icon shown, as the file icon cache gave it.
    qint64 m_iconKey = QIcon().cacheKey();
    QPointer<QLabel> m_icon;
    QPointer<QLabel> m_nameCaption;
    QPointer<QLabel> m_name;
    QPointer<QPushButton> m_open;
    QPointer<CompanionStatusPanel> m_status;
};
