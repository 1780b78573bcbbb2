/*
 * Drives the grid, accent colour and symbol pickers with real mouse and key events and checks what
 * they highlight and what they report. Data runs in two separate directions: setters move the
 * highlight, while clicks and keys only emit signals, so a test that wants a new highlight has to
 * call the setter itself. Colour tests also go through one colour dialog that is shared between
 * pickers and tests, which makes its current colour and the observers attached to it state that
 * outlives a single step. Tests that send events need a shown, active window first, because
 * keyboard focus depends on it.
 */
#include "support/TempHome.h"
#include "ui/appearance/AccentColorPicker.h"
#include "ui/appearance/ColorCodec.h"
#include "ui/appearance/ColorPanelObserver.h"
#include "ui/appearance/CompanionGridPicker.h"
#include "ui/appearance/PickerTile.h"
#include "ui/appearance/SharedColorPanel.h"
#include "ui/appearance/SymbolPicker.h"

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QMap>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives a picker in its own active window, at its hinted width. The height follows that width
// where the picker supports it; heightForWidth() returns -1 where it does not, and then the plain
// size hint is used.
template <typename Picker>
std::unique_ptr<Picker> shown()
{
    auto picker = std::make_unique<Picker>();
    picker->resize(picker->sizeHint().width(), picker->heightForWidth(picker->sizeHint().width()) > 0
                                                   ? picker->heightForWidth(picker->sizeHint().width())
                                                   : picker->sizeHint().height());
    picker->show();
    picker->activateWindow();
    // An ASSERT would not compile here, since it returns without a value and this function returns
    // the picker. A failed activation is therefore recorded and the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(picker.get()));
    return picker;
}

// The states keep the order of the buttons, so a whole highlight pattern can be compared in one
// step and a second highlighted button shows up as well.
QList<bool> checkedStates(const QList<QPointer<QAbstractButton>>& buttons)
{
    QList<bool> states;
    for (const auto& button : buttons)
        states.append(button->isChecked());
    return states;
}

template <typename Tile>
QList<bool> selectedStates(const QList<Tile*>& tiles)
{
    QList<bool> states;
    for (Tile* tile : tiles)
        states.append(tile->isSelected());
    return states;
}

} // namespace

// No stored value means the first option, Auto. A stored 2, 3 or 4 lights the option at index
// value minus one, so 3 lights index 2. Values without an option, such as 0 and 5, light nothing
// and do not fall back to Auto.
TEST(CompanionGridPickerTest, HighlightsTheStoredValueOnly)
{
    struct Case
    {
        std::optional<std::int64_t> stored;
        QList<bool> highlighted;
    };
    CompanionGridPicker picker;
    for (const Case& c : {Case{std::nullopt, {true, false, false, false}}, Case{2, {false, true, false, false}},
                          Case{3, {false, false, true, false}}, Case{4, {false, false, false, true}},
                          Case{5, {false, false, false, false}}, Case{0, {false, false, false, false}}}) {
        // The same picker goes through the cases in turn, so each one also checks that the
        // highlight of the case before is taken away.
        picker.setColumns(c.stored);
        // The -1 is only a printable label for "nothing stored" in the failure message.
        EXPECT_EQ(checkedStates(picker.options()), c.highlighted) << (c.stored ? *c.stored : -1);
    }
    QStringList labels;
    for (const auto& option : picker.options())
        labels.append(option->accessibleName());
    EXPECT_EQ(labels, (QStringList{"Auto", "2 × 2", "3 × 3", "4 × 4"}));
}

TEST(CompanionGridPickerTest, EveryClickReportsItsOptionAlsoWhenHighlighted)
{
    const auto picker = shown<CompanionGridPicker>();
    picker->setColumns(3);
    QSignalSpy picked(picker.get(), &CompanionGridPicker::columnsPicked);
    for (const auto& option : picker->options())
        QTest::mouseClick(option, Qt::LeftButton);
    QTest::mouseClick(picker->options()[2], Qt::LeftButton);
    // Four clicks come from the loop and the fifth is on the option for 3, which is already
    // highlighted. The count must hold before the reports are read by index.
    ASSERT_EQ(picked.size(), 5);
    const QList<std::optional<std::int64_t>> expected{std::nullopt, 2, 3, 4, 3};
    for (qsizetype i = 0; i < picked.size(); ++i)
        EXPECT_EQ(picked[i][0].value<std::optional<std::int64_t>>(), expected[i]);
    // A click does not move the highlight by itself: the stored value does.
    EXPECT_TRUE(picker->options()[2]->isChecked());
    // The last click was on the highlighted option itself, so it is this line that shows the
    // earlier click on Auto left no mark.
    EXPECT_FALSE(picker->options()[0]->isChecked());
}

// Moving and picking are separate here: arrow keys shift the focus and emit nothing, while Space
// and Return report the focused option. That is why five key presses give two reports.
TEST(CompanionGridPickerTest, ArrowKeysMoveAndSpacePicks)
{
    const auto picker = shown<CompanionGridPicker>();
    picker->setColumns(4);
    // Tab stops at the highlighted option only.
    for (qsizetype i = 0; i < picker->options().size(); ++i)
        EXPECT_EQ(bool(picker->options()[i]->focusPolicy() & Qt::TabFocus), i == 3);
    QSignalSpy picked(picker.get(), &CompanionGridPicker::columnsPicked);
    // The first option is no Tab stop while 4 is stored, so the focus is put there from code. Two
    // steps right then lead to index 2, which stands for 3.
    picker->options()[0]->setFocus();
    QTest::keyClick(picker->options()[0], Qt::Key_Right);
    QTest::keyClick(picker->options()[1], Qt::Key_Right);
    ASSERT_TRUE(picker->options()[2]->hasFocus());
    QTest::keyClick(picker->options()[2], Qt::Key_Space);
    QTest::keyClick(picker->options()[2], Qt::Key_Left);
    ASSERT_TRUE(picker->options()[1]->hasFocus());
    QTest::keyClick(picker->options()[1], Qt::Key_Return);
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[0][0].value<std::optional<std::int64_t>>(), 3);
    EXPECT_EQ(picked[1][0].value<std::optional<std::int64_t>>(), 2);
}

// Stored text is matched to the palette letter by letter. "#4F83D3" selects swatch 0, but
// "#4f83d3", the same colour in lower case, counts as custom, and so does text that is no colour
// at all.
TEST(AccentColorPickerTest, SelectionFollowsTheExactText)
{
    struct Case
    {
        std::optional<QString> stored;
        bool none;
        int paletteIndex; // -1: none selected
        bool custom;
    };
    AccentColorPicker picker;
    for (const Case& c :
         {Case{std::nullopt, true, -1, false}, Case{"#4F83D3", false, 0, false}, Case{"#6B7B8D", false, 12, false},
          Case{"#4f83d3", false, -1, true}, Case{"#123456", false, -1, true}, Case{"nonsense", false, -1, true}}) {
        SCOPED_TRACE(c.stored.value_or("(none)").toStdString());
        // The picker is reused, so going from one case to the next also checks that the former
        // selection is cleared.
        picker.setAccentColor(c.stored);
        EXPECT_EQ(picker.noColorSwatch()->isSelected(), c.none);
        const QList<PickerTile*> palette = picker.paletteSwatches();
        ASSERT_EQ(palette.size(), 13);
        // Index -1 never equals i, so in those cases the loop demands that no palette swatch is
        // selected and none shows a check mark.
        for (qsizetype i = 0; i < palette.size(); ++i) {
            EXPECT_EQ(palette[i]->isSelected(), i == c.paletteIndex);
            EXPECT_EQ(palette[i]->look().glyph, i == c.paletteIndex ? "checkmark" : "");
        }
        EXPECT_EQ(picker.customSwatch()->isSelected(), c.custom);
        // A white glyph marks the custom swatch as selected, and any other state must use a
        // different glyph colour.
        EXPECT_EQ(picker.customSwatch()->look().glyphColor == QColor(Qt::white), c.custom);
    }
    // A custom colour fills its swatch; one that does not parse falls back to blue rather than nothing.
    picker.setAccentColor(QStringLiteral("#4f83d3"));
    // Matching is by exact text, but parsing is not: lower case still gives the right fill.
    EXPECT_EQ(picker.customSwatch()->look().fill, QColor(0x4F, 0x83, 0xD3));
}

TEST(AccentColorPickerTest, SwatchesPickTheirColoursAndAreNamed)
{
    const auto picker = shown<AccentColorPicker>();
    QSignalSpy picked(picker.get(), &AccentColorPicker::accentColorPicked);
    QTest::mouseClick(picker->paletteSwatches()[3], Qt::LeftButton);
    QTest::mouseClick(picker->noColorSwatch(), Qt::LeftButton);
    ASSERT_EQ(picked.size(), 2);
    // A palette swatch reports its stored text in upper case, the form that selects it again when
    // it is passed to setAccentColor().
    EXPECT_EQ(picked[0][0].value<std::optional<QString>>(), QStringLiteral("#E0933C"));
    // No colour is reported as an empty optional, not as an empty string.
    EXPECT_EQ(picked[1][0].value<std::optional<QString>>(), std::nullopt);

    EXPECT_EQ(picker->noColorSwatch()->accessibleName(), "No Color");
    EXPECT_EQ(picker->paletteSwatches()[0]->accessibleName(), "Blue");
    EXPECT_EQ(picker->customSwatch()->accessibleName(), "Custom Color…");
    for (PickerTile* swatch : picker->paletteSwatches())
        EXPECT_FALSE(swatch->accessibleName().isEmpty());
}

// "#E05757" is the palette's index 1. The selected swatch takes Tab and click focus, and the
// unselected one checked here is left out of the Tab order, so Tab lands on the current choice.
TEST(AccentColorPickerTest, ArrowKeysWalkThePaletteAndTabStopsAtTheSelection)
{
    const auto picker = shown<AccentColorPicker>();
    picker->setAccentColor(QStringLiteral("#E05757"));
    const QList<PickerTile*> palette = picker->paletteSwatches();
    EXPECT_EQ(palette[1]->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(palette[0]->focusPolicy() & Qt::TabFocus, 0);

    QSignalSpy picked(picker.get(), &AccentColorPicker::accentColorPicked);
    palette[1]->setFocus();
    // Right moves the focus to index 2 without a report; the one report that follows belongs to
    // Space.
    QTest::keyClick(palette[1], Qt::Key_Right);
    ASSERT_TRUE(palette[2]->hasFocus());
    QTest::keyClick(palette[2], Qt::Key_Space);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].value<std::optional<QString>>(), QStringLiteral("#4DAE72"));

    // A change of the selection fades, and ends on the new look.
    picker->setAccentColor(QStringLiteral("#4DAE72"));
    // The pick did not change the selection, so this setter call is a real change, and the fade
    // has to be running right after it.
    EXPECT_TRUE(palette[2]->isAnimating());
    // The final look is checked only after the fade, since a tile in the middle of it is not yet
    // settled.
    EXPECT_TRUE(waitUntil([&] { return !palette[2]->isAnimating(); }));
    EXPECT_TRUE(palette[2]->isSelected());
    EXPECT_EQ(palette[2]->look().glyph, "checkmark");

    // Down moves a whole row of the adaptive grid.
    const int columns = (picker->width() + AccentColorPicker::spacing) /
                        (AccentColorPicker::minimumColumnWidth + AccentColorPicker::spacing);
    // A row of n columns takes n minimum widths and n - 1 gaps. Adding one gap to the width makes
    // the division exact: with a minimum of 30 and a gap of 6, a width of 138 gives 144 / 36 = 4.
    // The target index 2 + columns must stay within the 13 swatches.
    QTest::keyClick(palette[2], Qt::Key_Down);
    EXPECT_TRUE(palette[2 + columns]->hasFocus());
}

TEST(AccentColorPickerTest, ColourPanelForwardsEveryChangeOfTheLatestStartOnly)
{
    const auto picker = shown<AccentColorPicker>();
    QColorDialog* panel = sharedColorPanel();
    picker->setAccentColor(QStringLiteral("#123456"));
    QSignalSpy picked(picker.get(), &AccentColorPicker::accentColorPicked);
    QTest::mouseClick(picker->customSwatch(), Qt::LeftButton);

    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->isModal());
    EXPECT_FALSE(panel->testOption(QColorDialog::ShowAlphaChannel));
    // Opening the panel loads the picker's stored colour into it. That is itself a change of the
    // panel's colour, so it has to happen without being forwarded as a pick.
    EXPECT_EQ(panel->currentColor(), QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(picked.isEmpty()) << "setting the panel's colour is not the user's pick";

    panel->setCurrentColor(QColor(0x4F, 0x83, 0xD3));
    // Fractions are rounded to bytes in the reported text: 0.5 becomes 80, 0.25 becomes 40 and 1.0
    // becomes FF in hexadecimal.
    panel->setCurrentColor(QColor::fromRgbF(0.5f, 0.25f, 1.0f));
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[0][0].value<std::optional<QString>>(), QStringLiteral("#4F83D3"));
    EXPECT_EQ(picked[1][0].value<std::optional<QString>>(), QStringLiteral("#8040FF"));

    // Closing the panel does not stop the observer; a second start replaces the first registration.
    panel->close();
    // The panel is hidden now, yet its colour can still be changed from code, and the picker that
    // opened it last still forwards the change.
    panel->setCurrentColor(QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(picked.size(), 3);
    QTest::mouseClick(picker->customSwatch(), Qt::LeftButton);
    // This change must add exactly one report, from 3 to 4. A registration left over from the
    // first click would bring the count to 5, and a report caused by reopening the panel would
    // raise it too.
    panel->setCurrentColor(QColor(0x44, 0x55, 0x66));
    EXPECT_EQ(picked.size(), 4) << "one report per change, however often the panel was opened";
    panel->close();
}

TEST(AccentColorPickerTest, ColourPanelIsInertOnceThePickerIsGone)
{
    QColorDialog* panel = sharedColorPanel();
    // The dialog is shared, so it may hold a colour from an earlier test. Setting one here gives a
    // known start, and the colours below all differ, because the dialog reports only real changes.
    panel->setCurrentColor(QColor(0x80, 0x80, 0x80));
    auto picker = shown<AccentColorPicker>();
    QTest::mouseClick(picker->customSwatch(), Qt::LeftButton);
    int reports = 0;
    QObject::connect(picker.get(), &AccentColorPicker::accentColorPicked, [&] { ++reports; });
    panel->setCurrentColor(QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(reports, 1);
    // While the folder is read-only, the panel changes nothing.
    picker->setEnabled(false);
    // The panel still changes its colour, but the disabled picker drops the report. It is not
    // saved for later either: after enabling, the next change takes the count from 1 to 2, not to
    // 3.
    panel->setCurrentColor(QColor(0x20, 0x30, 0x10));
    EXPECT_EQ(reports, 1);
    picker->setEnabled(true);
    panel->setCurrentColor(QColor(0x20, 0x30, 0x40));
    EXPECT_EQ(reports, 2);
    picker.reset();
    // The dialog outlives the picker, so a change made now must reach no part of the destroyed
    // picker.
    panel->setCurrentColor(QColor(0x30, 0x20, 0x10));
    EXPECT_EQ(reports, 2);
    panel->close();
}

// Changes count only between start() and stop(): the grey set before and the black set after are
// absent from the list, and the white in between arrives as upper-case text.
TEST(ColorPanelObserverTest, StopEndsTheReports)
{
    ColorPanelObserver observer;
    QStringList seen;
    sharedColorPanel()->setCurrentColor(QColor(0x80, 0x80, 0x80));
    QObject::connect(&observer, &ColorPanelObserver::colorPicked, &observer,
                     [&](const QString& text) { seen.append(text); });
    observer.start();
    sharedColorPanel()->setCurrentColor(QColor(0xFF, 0xFF, 0xFF));
    observer.stop();
    EXPECT_FALSE(observer.isObserving());
    sharedColorPanel()->setCurrentColor(QColor(0, 0, 0));
    EXPECT_EQ(seen, QStringList{"#FFFFFF"});
}

// A custom icon wins over a symbol, so "star.fill" together with an icon selects only the custom
// tile. "sparkles" has no tile of its own, and it then leaves nothing selected, not even the "no
// symbol" tile.
TEST(SymbolPickerTest, SelectionAndCustomImagePrecedence)
{
    struct Case
    {
        std::optional<QString> symbol;
        bool hasCustomIcon;
        bool none;
        int symbolIndex;
        bool custom;
    };
    SymbolPicker picker;
    for (const Case& c : {Case{std::nullopt, false, true, -1, false}, Case{"star.fill", false, false, 0, false},
                          Case{"cloud.fill", false, false, 15, false}, Case{std::nullopt, true, false, -1, true},
                          Case{"star.fill", true, false, -1, true}, Case{"sparkles", false, false, -1, false}}) {
        SCOPED_TRACE(c.symbol.value_or("(none)").toStdString());
        picker.setSymbol(c.symbol);
        // Both values are set in each case because the picker keeps them apart; an icon flag left
        // from the case before would hide the symbol.
        picker.setHasCustomIcon(c.hasCustomIcon);
        EXPECT_EQ(picker.noSymbolTile()->isSelected(), c.none);
        const QList<PickerTile*> tiles = picker.symbolTiles();
        ASSERT_EQ(tiles.size(), 16);
        for (qsizetype i = 0; i < tiles.size(); ++i)
            EXPECT_EQ(tiles[i]->isSelected(), i == c.symbolIndex);
        EXPECT_EQ(picker.customImageTile()->isSelected(), c.custom);
    }
}

TEST(SymbolPickerTest, TilesShowTheirSymbolsTooltipsAndPick)
{
    const auto picker = shown<SymbolPicker>();
    const QList<PickerTile*> tiles = picker->symbolTiles();
    QStringList glyphs;
    for (PickerTile* tile : tiles) {
        glyphs.append(tile->look().glyph);
        EXPECT_EQ(tile->toolTip(), tile->look().glyph);
        EXPECT_FALSE(tile->accessibleName().isEmpty());
    }
    // The tiles must follow the order of builtInSymbols(), which the tests rely on when they pick
    // a tile by index.
    EXPECT_EQ(glyphs, SymbolPicker::builtInSymbols());
    EXPECT_EQ(tiles[5]->toolTip(), "gamecontroller.fill");
    EXPECT_EQ(picker->noSymbolTile()->toolTip(), "No symbol (show app grid)");
    EXPECT_EQ(picker->customImageTile()->toolTip(), "Load custom image…");

    QSignalSpy picked(picker.get(), &SymbolPicker::symbolPicked);
    QSignalSpy imageRequested(picker.get(), &SymbolPicker::customImageRequested);
    QTest::mouseClick(tiles[5], Qt::LeftButton);
    QTest::mouseClick(picker->noSymbolTile(), Qt::LeftButton);
    // The custom tile is used by keyboard here. It emits its own signal and adds nothing to the
    // symbol picks, which stay at two.
    picker->customImageTile()->setFocus();
    QTest::keyClick(picker->customImageTile(), Qt::Key_Space);
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[0][0].value<std::optional<QString>>(), QStringLiteral("gamecontroller.fill"));
    EXPECT_EQ(picked[1][0].value<std::optional<QString>>(), std::nullopt);
    EXPECT_EQ(imageRequested.size(), 1);

    // Left from the custom tile reaches the last symbol; End and Home reach the ends.
    QTest::keyClick(picker->customImageTile(), Qt::Key_Left);
    EXPECT_TRUE(tiles.last()->hasFocus());
    QTest::keyClick(tiles.last(), Qt::Key_Home);
    EXPECT_TRUE(picker->noSymbolTile()->hasFocus());
}

// The tiles' rows, top to bottom, as counts of tiles.
QList<int> rowsOf(const QList<PickerTile*>& tiles)
{
    // Tiles with the same y share a row. QMap keeps its keys sorted, so values() lists the rows
    // from top to bottom whatever the order of the tiles.
    QMap<int, int> rows;
    for (const PickerTile* tile : tiles)
        ++rows[tile->y()];
    return rows.values();
}

// Guards against a row of one or two tiles left under full ones, and against rows that start or end short
// of the column's edges.
TEST(SymbolPickerTest, RowsAreBalancedAndSpanTheColumn)
{
    SymbolPicker picker;
    picker.show();
    QList<PickerTile*> tiles{picker.noSymbolTile()};
    tiles += picker.symbolTiles();
    tiles.append(picker.customImageTile());
    // One "no symbol" tile, 16 symbols and one custom tile, listed in the order in which they fill
    // the grid.
    ASSERT_EQ(tiles.size(), 18);
    const int column = SymbolPicker::minimumColumnWidth + SymbolPicker::spacing;
    // Widths run from 4 to 20 columns in steps of 7 pixels, so widths that are no whole number of
    // columns are covered too.
    for (int width = 4 * column; width <= 20 * column; width += 7) {
        SCOPED_TRACE(width);
        picker.resize(width, picker.heightForWidth(width));
        // Lets pending layout events run before the tile positions are read.
        QCoreApplication::processEvents();
        const QList<int> rows = rowsOf(tiles);
        // As few rows as the width allows, or one more where that balances them...
        const int fitting = (width + SymbolPicker::spacing) / column;
        // Rounds 18 / fitting up. With 4 fitting columns that is 21 / 4 = 5 rows, which would be
        // 4, 4, 4, 4 and 2. Three columns give six even rows instead, hence the one extra row
        // allowed below.
        const int fewest = (18 + fitting - 1) / fitting;
        EXPECT_GE(rows.size(), fewest);
        EXPECT_LE(rows.size(), fewest + 1);
        // ...full but for the last, which is never left with one or two tiles under full rows.
        for (qsizetype row = 0; row + 1 < rows.size(); ++row)
            EXPECT_EQ(rows[row], rows.first());
        EXPECT_GE(rows.last(), std::min(rows.first(), 3));
        // The first tile starts at the left edge and the last of a full row ends at the right one.
        EXPECT_EQ(tiles.first()->x(), 0);
        // QRect::right() is the last pixel inside the rectangle, so a tile that touches the edge
        // gives width - 1.
        EXPECT_EQ(tiles[rows.first() - 1]->geometry().right(), width - 1);
    }
}

TEST(PickersTest, TabEntersEachPickerOnceAtItsSelection)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Qt's default Tab order is the order in which widgets are created, so the two line edits must
    // be made before and after the pickers to frame them.
    auto* before = new QLineEdit(&window);
    auto* grid = new CompanionGridPicker(&window);
    auto* colors = new AccentColorPicker(&window);
    auto* symbols = new SymbolPicker(&window);
    auto* after = new QLineEdit(&window);
    for (QWidget* widget : std::initializer_list<QWidget*>{before, grid, colors, symbols, after})
        layout->addWidget(widget);
    grid->setColumns(3);
    colors->setAccentColor(QStringLiteral("#9B6DD4"));
    symbols->setHasCustomIcon(true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    before->setFocus();
    // The stops are the highlighted tile of each picker: 3 columns at index 2, "#9B6DD4" at index
    // 4 and the custom image tile.
    const QList<QWidget*> stops{grid->options()[2], colors->paletteSwatches()[4], symbols->customImageTile(), after};
    for (QWidget* stop : stops) {
        // The key goes to whatever has the focus now. Reaching the last line edit on the fourth
        // press shows that each picker takes a single stop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), stop) << stop->accessibleName().toStdString();
    }
}

TEST(PickersTest, LockedPickersTakeNoClicks)
{
    auto grid = shown<CompanionGridPicker>();
    auto colors = shown<AccentColorPicker>();
    auto symbols = shown<SymbolPicker>();
    // Locking comes after shown(), and disabling a picker disables its child tiles with it.
    grid->setEnabled(false);
    colors->setEnabled(false);
    symbols->setEnabled(false);
    QSignalSpy gridPicked(grid.get(), &CompanionGridPicker::columnsPicked);
    QSignalSpy colorPicked(colors.get(), &AccentColorPicker::accentColorPicked);
    QSignalSpy symbolPicked(symbols.get(), &SymbolPicker::symbolPicked);
    QSignalSpy imageRequested(symbols.get(), &SymbolPicker::customImageRequested);
    QTest::mouseClick(grid->options()[1], Qt::LeftButton);
    QTest::mouseClick(colors->paletteSwatches()[0], Qt::LeftButton);
    QTest::mouseClick(colors->customSwatch(), Qt::LeftButton);
    QTest::mouseClick(symbols->symbolTiles()[0], Qt::LeftButton);
    QTest::mouseClick(symbols->customImageTile(), Qt::LeftButton);
    EXPECT_TRUE(gridPicked.isEmpty());
    EXPECT_TRUE(colorPicked.isEmpty());
    EXPECT_TRUE(symbolPicked.isEmpty());
    EXPECT_TRUE(imageRequested.isEmpty());
    // A click on the custom swatch normally starts the observer, so a locked picker must not have
    // attached itself to the shared panel.
    EXPECT_FALSE(colors->colorObserver()->isObserving());
}
