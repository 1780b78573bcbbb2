/*
 * Fills a PickerTileGrid with one tile for no symbol, one per entry of the built-in table and one
 * for a custom image, and shows which of them matches the current state. A click only emits a
 * signal; the state itself changes through setSymbol() and setHasCustomIcon(), which redraw every
 * tile through refresh(). The parts agree on position alone: the first entry of m_tiles is the
 * no-symbol tile, the last the custom image, and those between follow the table's order. The
 * constructor sets up that order, and the accessors and refresh() rely on it.
 */
#include "ui/appearance/SymbolPicker.h"

#include "base/Localized.h"
#include "ui/appearance/PickerTileGrid.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/SemanticColors.h"

#include <QEvent>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr double selectedFillOpacity = 0.15;
constexpr double fillOpacity = 0.10;
constexpr qreal glyphPoints = 13;
constexpr qreal symbolPoints = 14;

// One row of the table; the constructor makes a tile from it and refresh() draws that tile.
struct BuiltInSymbol
{
    // Serves three ends unchanged: the glyph drawn, the tile's tool tip and the value
    // symbolPicked() reports, so changing one string changes all of them.
    const char* symbol;
    // What a screen reader says for it.
    const char* spokenName;
};

// The order here is the order shown and the index refresh() uses to pair tiles with symbols. The
// size is written out: a new entry needs it raised, and a size above the number of entries would
// leave rows with null pointers.
constexpr std::array<BuiltInSymbol, 16> builtIns{{
    {"star.fill", QT_TRANSLATE_NOOP("OrvaneCompanion", "Star")},
    {"briefcase.fill", QT_TRANSLATE_NOOP("OrvaneCompanion", "Briefcase")},
    {"house.fill", QT_TRANSLATE_NOOP("OrvaneCompanion", "House")},
    {"heart.fill", QT_TRANSLATE_NOOP("OrvaneCompanion", "Heart")},
    {"book.fill", QT_TRANSLATE_NOOP("OrvaneCompanion", "Book")},
    {"gamecontroller.fill", QT_TRANSLATE_NOOP("OrvaneCompanion", "Game Controller")},
    {"music.note", QT_TRANSLATE_NOOP("OrvaneCompanion", "Music Note")},
    {"photo.fill", QT_TRANSLATE_NOOP("OrvaneCompanion", "Photo")},
    {"doc.fill", QT_TRANSLATE_NOOP("OrvaneCompanion", "Document")},
    {"terminal.fill", QT_TRANSLATE_NOOP("OrvaneCompanion", "Terminal")},
    {"cart.fill", QT_TRANSLATE_NOOP("OrvaneCompanion", "Cart")},
    {"airplane", QT_TRANSLATE_NOOP("OrvaneCompanion", "Airplane")},
    {"person.fill", QT_TRANSLATE_NOOP("OrvaneCompanion", "Person")},
    {"globe", QT_TRANSLATE_NOOP("OrvaneCompanion", "Globe")},
    {"gear", QT_TRANSLATE_NOOP("OrvaneCompanion", "Gear")},
    {"cloud.fill", QT_TRANSLATE_NOOP("OrvaneCompanion", "Cloud")},
}};

} // namespace

SymbolPicker::SymbolPicker(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(Localized::tr("Icon Symbol"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new PickerTileGrid(this);
    m_grid->setMinimumColumnWidth(minimumColumnWidth);
    m_grid->setSpacing(spacing, spacing);
    layout->addWidget(m_grid);

    // Appends to the grid and to m_tiles together, so the order of the calls below decides both
    // the place on screen and the index the accessors use.
    const auto addTile = [this](const QString& name, const QString& toolTip) {
        auto* tile = new PickerTile(m_grid);
        tile->setTileSize(tileSize);
        tile->setCornerRadius(tileCornerRadius);
        tile->setAccessibleName(name);
        tile->setToolTip(toolTip);
        m_grid->addTile(tile);
        m_tiles.append(tile);
        return tile;
    };

    // Has to be added first, since noSymbolTile() takes the first entry.
    PickerTile* none = addTile(Localized::tr("No Symbol"), Localized::tr("No symbol (show app grid)"));
    connect(none, &QAbstractButton::clicked, this, [this] { Q_EMIT symbolPicked(std::nullopt); });
    for (const BuiltInSymbol& builtIn : builtIns) {
        // Captured by value below, because the connection outlives this loop variable.
        const QString symbol = QString::fromLatin1(builtIn.symbol);
        PickerTile* tile = addTile(Localized::tr(builtIn.spokenName), symbol);
        connect(tile, &QAbstractButton::clicked, this, [this, symbol] { Q_EMIT symbolPicked(symbol); });
    }
    // Has to be added last, since customImageTile() takes the last entry.
    PickerTile* custom = addTile(Localized::tr("Custom Image"), Localized::tr("Load custom image…"));
    connect(custom, &QAbstractButton::clicked, this, &SymbolPicker::customImageRequested);

    // Runs only once all tiles exist, as it reaches them by position; the first look appears
    // without a fade.
    refresh(false);
}

const QStringList& SymbolPicker::builtInSymbols()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const QStringList symbols = [] {
        QStringList list;
        for (const BuiltInSymbol& builtIn : builtIns)
            list.append(QString::fromLatin1(builtIn.symbol));
        return list;
    }();
    return symbols;
}

void SymbolPicker::setSymbol(std::optional<QString> symbol)
{
    // No symbol and an empty string count as different values here, as an empty optional equals
    // only another empty one.
    if (m_symbol == symbol)
        return;
    m_symbol = std::move(symbol);
    refresh(true);
}

void SymbolPicker::setHasCustomIcon(bool hasCustomIcon)
{
    if (m_hasCustomIcon == hasCustomIcon)
        return;
    m_hasCustomIcon = hasCustomIcon;
    refresh(true);
}

PickerTile* SymbolPicker::noSymbolTile() const
{
    return m_tiles.first();
}

QList<PickerTile*> SymbolPicker::symbolTiles() const
{
    QList<PickerTile*> tiles;
    // Leaves out both ends: with 18 tiles, i runs from 1 to 16 and gives the 16 symbol tiles.
    for (qsizetype i = 1; i + 1 < m_tiles.size(); ++i)
        tiles.append(m_tiles[i]);
    return tiles;
}

PickerTile* SymbolPicker::customImageTile() const
{
    return m_tiles.last();
}

// Derives every tile's look, selected state and the grid's tab stop from m_symbol and
// m_hasCustomIcon, so callers set those first.
void SymbolPicker::refresh(bool animated)
{
    const ColorScheme scheme = ColorSchemes::of(this);
    const QColor accent = SemanticColors::accent(this);
    const QColor secondary = SemanticColors::secondaryLabel(scheme);
    const int fade = animated ? selectionFadeMs : 0;
    const auto look = [&](bool selected, const QString& glyph, qreal points, const QColor& unselectedGlyph) {
        return PickerTile::Look{.fill = selected ? SemanticColors::withOpacity(accent, selectedFillOpacity)
                                                 : SemanticColors::withOpacity(secondary, fillOpacity),
                                .glyph = glyph,
                                .glyphPointSize = points,
                                .glyphWeight = SymbolWeight::Medium,
                                .glyphColor = selected ? accent : unselectedGlyph,
                                .ringColor = selected ? accent : QColor()};
    };

    // Stays the stop only while there is a custom image; in the other cases one of the assignments
    // below replaces it.
    PickerTile* stop = customImageTile();
    const bool noneSelected = !m_symbol && !m_hasCustomIcon;
    noSymbolTile()->setLook(look(noneSelected, QStringLiteral("square.grid.2x2"), glyphPoints, secondary), noneSelected,
                            fade);
    if (noneSelected)
        stop = noSymbolTile();

    const QList<PickerTile*> tiles = symbolTiles();
    const QStringList& symbols = builtInSymbols();
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        // False for every tile when there is no symbol, and also when a custom image outranks a
        // matching one: with "globe" set and a custom image, only the last tile is selected.
        const bool selected = !m_hasCustomIcon && m_symbol == symbols[i];
        tiles[i]->setLook(look(selected, symbols[i], symbolPoints, SemanticColors::label(scheme)), selected, fade);
        if (selected)
            stop = tiles[i];
    }

    // A symbol the picker does not offer selects nothing; Tab then enters at the first tile.
    if (!m_hasCustomIcon && m_symbol && !symbols.contains(*m_symbol))
        stop = noSymbolTile();
    // A duration of 0 makes this tile change at once, even when the others fade.
    customImageTile()->setLook(look(m_hasCustomIcon, QStringLiteral("photo.badge.plus"), glyphPoints, secondary),
                               m_hasCustomIcon, 0);
    m_grid->setTabStop(stop);
}

void SymbolPicker::changeEvent(QEvent* event)
{
    // The looks hold finished colours, so they have to be computed again when the palette changes.
    if (event->type() == QEvent::PaletteChange)
        refresh(false);
    QWidget::changeEvent(event);
}
