#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

// The choice of a folder's icon grid: "Auto", "2 × 2", "3 × 3" or "4 × 4", as a strip of four equal options.
// A click always reports its option, also the highlighted one; the editor stores it and hands the stored
// value back through setColumns().
class CompanionGridPicker : public QWidget
{
    Q_OBJECT

public:
    explicit CompanionGridPicker(QWidget* parent = nullptr);

    // The folder's stored column count; a value other than 2, 3 or 4 highlights no option.
    void setColumns(std::optional<std::int64_t> columns);
    std::optional<std::int64_t> columns() const { return m_columns; }

    // The four options in order, for the keyboard, assistive technology and tests.
    const QList<QPointer<QAbstractButton>>& options() const { return m_options; }
    // The option each button stands for: nothing for "Auto".
    static std::optional<std::int64_t> optionValue(qsizetype index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void columnsPicked(std::optional<std::int64_t> columns);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void relayout();

    std::optional<std::int64_t> m_columns;
    QList<QPointer<QAbstractButton>> m_options;
};
