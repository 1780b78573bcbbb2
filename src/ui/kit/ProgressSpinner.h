#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

// An indeterminate progress indicator: a ring of ticks whose brightest tick goes round while it is shown.
class ProgressSpinner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tickCount = 8;
    static constexpr int periodMs = 800;

    explicit ProgressSpinner(QWidget* parent = nullptr);

    bool isSpinning() const;

    QSize sizeHint() const override { return QSize(24, 24); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_phase = 0;
    QPointer<QVariantAnimation> m_animation;
};
