#pragma once

#include <QAbstractButton>

// The small round button that removes an item from the grid: a white cross on a grey disc with a soft shadow.
class ItemRemoveButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal symbolPointSize = 16;
    // Room around the symbol for its shadow.
    static constexpr int shadowMargin = 2;

    explicit ItemRemoveButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
