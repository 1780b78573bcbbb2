#pragma once

#include "ui/appearance/PickerTile.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class ColorPanelObserver;
class PickerTileGrid;

// The choice of a folder's accent colour: no colour, one of the palette's colours, or any colour from the
// shared colour panel, whose every change is reported while the panel is in use.
class AccentColorPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal swatchSize = 32;
    static constexpr qreal swatchCornerRadius = 7;
    static constexpr int minimumColumnWidth = 36;
    static constexpr int spacing = 6;
    static constexpr int selectionFadeMs = 150;

    explicit AccentColorPicker(QWidget* parent = nullptr);

    // The folder's colour text, shown as it is stored: only an exact palette text selects a palette swatch.
    void setAccentColor(std::optional<QString> accentColorHex);
    const std::optional<QString>& accentColor() const { return m_accentColorHex; }
    // A colour that is not one of the palette's texts.
    bool isCustom() const;

    // The swatches in order: no colour, the palette's colours, the custom colour.
    PickerTile* noColorSwatch() const;
    QList<PickerTile*> paletteSwatches() const;
    PickerTile* customSwatch() const;
    ColorPanelObserver* colorObserver() const;

    // The name a palette colour is read out by.
    static QString colorName(qsizetype paletteIndex);

Q_SIGNALS:
    void accentColorPicked(std::optional<QString> accentColorHex);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh(bool animated);
    void openColorPanel();

    std::optional<QString> m_accentColorHex;
    QPointer<PickerTileGrid> m_grid;
    QList<QPointer<PickerTile>> m_swatches;
    QPointer<ColorPanelObserver> m_colorObserver;
};
