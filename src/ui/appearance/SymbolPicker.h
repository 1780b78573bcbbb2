#pragma once

#include "ui/appearance/PickerTile.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class PickerTileGrid;

// The choice of what a folder's icon shows: the app grid (no symbol), one of the built-in symbols, or a
// custom image, which the editor asks the user for when customImageRequested() comes.
class SymbolPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal tileSize = 32;
    static constexpr qreal tileCornerRadius = 7;
    static constexpr int minimumColumnWidth = 36;
    static constexpr int spacing = 6;
    static constexpr int selectionFadeMs = 120;

    explicit SymbolPicker(QWidget* parent = nullptr);

    // The built-in symbols, in the order shown.
    static const QStringList& builtInSymbols();

    void setSymbol(std::optional<QString> symbol);
    // A custom image outranks the symbol: only the custom-image tile is selected while there is one.
    void setHasCustomIcon(bool hasCustomIcon);
    const std::optional<QString>& symbol() const { return m_symbol; }
    bool hasCustomIcon() const { return m_hasCustomIcon; }

    // The tiles in order: no symbol, the built-in symbols, the custom image.
    PickerTile* noSymbolTile() const;
    QList<PickerTile*> symbolTiles() const;
    PickerTile* customImageTile() const;

Q_SIGNALS:
    void symbolPicked(std::optional<QString> symbol);
    void customImageRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh(bool animated);

    std::optional<QString> m_symbol;
    bool m_hasCustomIcon = false;
    QPointer<PickerTileGrid> m_grid;
    QList<QPointer<PickerTile>> m_tiles;
};
