/*
 * Draws the three appearance pickers, stacked in one column, once for each set of folder values.
 * Each picture builds a new column, lets a callback set the pickers' values, and then lays the
 * column out at a fixed width and renders it without showing it. Since nothing is shown and no
 * events are processed, polishing and sizing have to be asked for by hand before the drawing.
 */
#include "PickerGallery.h"

#include "ui/appearance/AccentColorPicker.h"
#include "ui/appearance/CompanionGridPicker.h"
#include "ui/appearance/SymbolPicker.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr qreal pixelRatio = 2;
// The width of the editor's appearance column.
constexpr int pickerWidth = 340;

QImage render(QWidget& widget, ColorScheme scheme)
{
    // A widget is normally polished when it is first shown. This one never is, and its size hints
    // are only right once the style has been applied.
    widget.ensurePolished();
    widget.setFixedWidth(pickerWidth);
    widget.adjustSize();
    // adjustSize limits a window to a part of the screen, so the height is worked out again for
    // the fixed width and set explicitly. Otherwise a tall column could be cut on a small screen.
    const int height = widget.hasHeightForWidth() ? widget.heightForWidth(pickerWidth) : widget.sizeHint().height();
    widget.resize(pickerWidth, height);
    // The margin is added before scaling: 340 points of width become (340 + 32) * 2 = 744 pixels.
    QImage image((QSizeF(widget.size() + QSize(32, 32)) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(ColorSchemes::palette(scheme).color(QPalette::Window));
    widget.render(&image, QPoint(16, 16), QRegion(), QWidget::DrawChildren);
    return image;
}

// The three pickers stacked as the editor shows them, given one folder's values.
QImage editorColumn(ColorScheme scheme,
                    const std::function<void(CompanionGridPicker&, AccentColorPicker&, SymbolPicker&)>& setUp,
                    bool enabled = true)
{
    // Lives on the stack and owns the layout and the pickers, so the references given to setUp are
    // valid only during that call.
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto* grid = new CompanionGridPicker(&column);
    auto* colors = new AccentColorPicker(&column);
    auto* symbols = new SymbolPicker(&column);
    layout->addWidget(grid);
    layout->addWidget(colors);
    layout->addWidget(symbols);
    setUp(*grid, *colors, *symbols);
    // Disabling the column disables all three pickers with it, after their values have been set.
    column.setEnabled(enabled);
    return render(column, scheme);
}

} // namespace

QList<std::pair<QString, QImage>> pickerPictures(ColorScheme scheme)
{
    QList<std::pair<QString, QImage>> pictures;
    pictures.append({QStringLiteral("pickers-defaults"),
                     editorColumn(scheme, [](CompanionGridPicker&, AccentColorPicker&, SymbolPicker&) {})});
    pictures.append(
        {QStringLiteral("pickers-palette-symbol"),
         editorColumn(scheme, [](CompanionGridPicker& grid, AccentColorPicker& colors, SymbolPicker& symbols) {
             grid.setColumns(3);
             colors.setAccentColor(QStringLiteral("#4F83D3"));
             symbols.setSymbol(QStringLiteral("gamecontroller.fill"));
         })});
    pictures.append(
        {QStringLiteral("pickers-custom-colour-image"),
         editorColumn(scheme, [](CompanionGridPicker& grid, AccentColorPicker& colors, SymbolPicker& symbols) {
             grid.setColumns(5);
             // The same value as in the palette picture but in lower case, so the two pictures
             // show how the picker takes either spelling.
             colors.setAccentColor(QStringLiteral("#4f83d3"));
             symbols.setSymbol(QStringLiteral("star.fill"));
             // Set on top of a symbol, so this picture shows the state in which a folder has both.
             symbols.setHasCustomIcon(true);
         })});
    pictures.append({QStringLiteral("pickers-locked"),
                     editorColumn(
                         scheme,
                         [](CompanionGridPicker& grid, AccentColorPicker& colors, SymbolPicker& symbols) {
                             grid.setColumns(2);
                             colors.setAccentColor(QStringLiteral("#E05757"));
                             symbols.setSymbol(QStringLiteral("heart.fill"));
                         },
                         false)});
    return pictures;
}
