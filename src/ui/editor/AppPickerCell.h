#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QVariantAnimation>

// One application in the picker: its icon and name; a click, Space or Return toggles its selection. An
// application already in the folder is dimmed, badged and takes no clicks.
class AppPickerCell : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal iconSize = 48;
    static constexpr qreal nameWidth = 72;
    static constexpr qreal padding = 6;
    static constexpr qreal spacing = 4;
    static constexpr qreal cornerRadius = 8;

    explicit AppPickerCell(QWidget* parent = nullptr);

    void setURL(const QUrl& url);
    const QUrl& url() const { return m_url; }
    void setSelected(bool isSelected) { setChecked(isSelected); }
    bool isSelected() const { return isChecked(); }
    void setAlreadyAdded(bool alreadyAdded);
    bool isAlreadyAdded() const { return m_alreadyAdded; }
    bool isHovered() const { return m_isHovered; }

    // The name shown for an application bundle: its file name without the extension (Mail.app shows Mail).
    static QString appName(const QUrl& url);
    static QSize cellSize();

    QSize sizeHint() const override { return cellSize(); }
    QSize minimumSizeHint() const override { return cellSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void setHovered(bool isHovered);
    void animate(QPointer<QVariantAnimation>& animation, qreal& value, qreal target);

    QUrl m_url;
    bool m_alreadyAdded = false;
    bool m_isHovered = false;
    bool m_showsFocusRing = false;
    qreal m_selectedProgress = 0;
    qreal m_hoverProgress = 0;
    QPointer<QVariantAnimation> m_selectedAnimation;
    QPointer<QVariantAnimation> m_hoverAnimation;
    QPixmap m_icon;
};
