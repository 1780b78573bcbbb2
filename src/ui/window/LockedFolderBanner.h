#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class SymbolLabel;

// The notice over the App Store folder's view: that folder cannot be edited here.
class LockedFolderBanner : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 8;
    static constexpr int padding = 12;
    static constexpr int spacing = 10;
    static constexpr double fillOpacity = 0.10;
    static constexpr double outlineOpacity = 0.22;

    explicit LockedFolderBanner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QPointer<SymbolLabel> m_symbol;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_subtitle;
};
