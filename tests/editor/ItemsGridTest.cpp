/*
 * Tests the folder grid together with a real store, closing the loop an edit takes: an event on a
 * cell makes the grid emit a request, the store changes the folder, and foldersChanged puts the
 * new items back into the grid. Most cases therefore act on a cell and then compare the names held
 * by the store. Drags inside the grid are mostly imitated by setting the dragged item's id and
 * sending events by hand. File drops finish later, so those cases poll or drain the thread pool
 * before they check.
 */
#include "store/CompanionStore.h"
#include "support/TempHome.h"
#include "support/TestEnvironment.h"
#include "ui/editor/FolderItemGridCell.h"
#include "ui/editor/FolderItemsGrid.h"
#include "ui/editor/ItemRemoveButton.h"
#include "ui/kit/SymbolLabel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A real store in a temporary home with one folder of the files A, B, C, D, shown by a grid wired to it the
// way the editor wires it.
class ItemsGridTest : public ::testing::Test
{
protected:
    // The items are added before foldersChanged is connected, so the grid has to be filled by the
    // explicit showFolder call. The window must be exposed before the tests rely on visibility,
    // focus or grabbed pixels.
    void SetUp() override
    {
        store = std::make_unique<CompanionStore>(testEnvironment());
        ASSERT_FALSE(store->folders().isEmpty());
        folderID = store->folders().front().id;
        QList<QUrl> urls;
        for (const char* name : {"A", "B", "C", "D"}) {
            const QString path = home.filePath(QStringLiteral("files/%1.txt").arg(QLatin1String(name)));
            ASSERT_TRUE(writeFile(path, name));
            urls.append(QUrl::fromLocalFile(path));
        }
        store->addItems(urls, folderID);
        ASSERT_EQ(names(), QStringList({"A", "B", "C", "D"}));

        grid = std::make_unique<FolderItemsGrid>();
        grid->setFolderID(folderID);
        QObject::connect(grid.get(), &FolderItemsGrid::removeRequested, store.get(),
                         [this](const DockFolderItem& item) { store->removeItem(item.id, folderID); });
        QObject::connect(grid.get(), &FolderItemsGrid::moveRequested, store.get(),
                         [this](const QUuid& id, qsizetype offset) { store->moveItem(id, offset, folderID); });
        QObject::connect(grid.get(), &FolderItemsGrid::addRequested, store.get(),
                         [this](const QList<QUrl>& added) { store->addItems(added, folderID); });
        // The grid is the context object, so the connection ends with it and the store cannot call
        // into a grid that has been destroyed.
        QObject::connect(store.get(), &CompanionStore::foldersChanged, grid.get(), [this] { showFolder(); });
        showFolder();
        grid->resize(460, 300);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    // Looks the folder up by id; if none matches, the grid keeps the items it had.
    void showFolder()
    {
        for (const DockFolder& folder : store->folders())
            if (folder.id == folderID)
                grid->setItems(folder.items);
    }

    // Assumes the folder under test stays the first one, as it was when SetUp took its id.
    const DockFolder& folder() const { return store->folders().front(); }
    QStringList names() const
    {
        QStringList shown;
        for (const DockFolderItem& item : folder().items)
            shown << item.name;
        return shown;
    }
    // Looks up the cell at its present position, so after a reorder or a removal the same index
    // can give another item's cell.
    FolderItemGridCell* cellAt(qsizetype index) const { return grid->cells().at(index); }

    // An enter event needs its own class, while any other type is sent as a QDropEvent carrying
    // that type. The result tells whether the widget accepted the event, which is separate from
    // whether anything changed.
    static bool send(QWidget* widget, QEvent::Type type, const QMimeData& data)
    {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(QPoint(20, 20), actions, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
            return event.isAccepted();
        }
        QDropEvent event(QPointF(20, 20), actions, &data, Qt::LeftButton, Qt::NoModifier, type);
        QApplication::sendEvent(widget, &event);
        return event.isAccepted();
    }

    // The pointer entering a widget, as the window delivers it.
    static void hover(QWidget* widget)
    {
        const QPointF at(30, 40);
        // The same point is given three times: relative to the widget, to its window and to the
        // screen.
        QEnterEvent enter(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &enter);
    }

    // Writes to a directory apart from the one SetUp uses, so the dropped paths are new to the
    // folder. A failed write is reported with EXPECT because ASSERT can't be used in a function
    // that returns a value.
    std::unique_ptr<QMimeData> filesMime(const QStringList& fileNames) const
    {
        QList<QUrl> urls;
        for (const QString& fileName : fileNames) {
            const QString path = home.filePath(QStringLiteral("drops/") + fileName);
            EXPECT_TRUE(writeFile(path, "dropped"));
            urls.append(QUrl::fromLocalFile(path));
        }
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }

    TempHome home;
    std::unique_ptr<CompanionStore> store;
    QUuid folderID;
    // Declared after the store so that it is destroyed before it.
    std::unique_ptr<FolderItemsGrid> grid;
};

// Both positions are indexes into the starting order A, B, C, D, and expected is the order as soon
// as the cell has been entered, before any drop.
struct LiveMove
{
    qsizetype dragged;
    qsizetype entered;
    QStringList expected;
};

class LiveReorderTest : public ItemsGridTest, public ::testing::WithParamInterface<LiveMove>
{};

TEST_P(LiveReorderTest, EnteringACellMovesTheDraggedItemThere)
{
    const LiveMove move = GetParam();
    // A copy, because entering a cell rearranges the folder's list while the id is still needed.
    const DockFolderItem dragged = folder().items.at(move.dragged);
    // No real drag is started here, so the grid is told by hand which item is on its way.
    grid->setDraggedItemID(dragged.id);
    QMimeData payload;
    payload.setText(FolderItemGridCell::dragText(dragged.id));
    EXPECT_TRUE(send(cellAt(move.entered), QEvent::DragEnter, payload));
    EXPECT_EQ(names(), move.expected);
    // The cells follow the new order, and the item stays dimmed until it is released on a cell.
    QStringList shown;
    for (FolderItemGridCell* cell : grid->cells())
        shown << cell->item().name;
    EXPECT_EQ(shown, move.expected);
    // Found by id, since the item may no longer be at the index it was dragged from.
    EXPECT_TRUE(grid->cell(dragged.id)->isDragging());

    // The drop lands on the first cell whatever was entered before, and the order must stay as it
    // is: entering does the moving, the drop just ends the drag.
    EXPECT_TRUE(send(cellAt(0), QEvent::Drop, payload));
    EXPECT_EQ(grid->draggedItemID(), std::nullopt);
    EXPECT_FALSE(grid->cell(dragged.id)->isDragging());
    EXPECT_EQ(names(), move.expected);
}

// The dragged item goes in front of the entered one, counted in the old order. Dragging A onto C
// gives B, A, C, D, and dragging A onto B changes nothing because A is already in front of B.
// Going backwards it takes the entered index itself: D onto A gives D, A, B, C.
INSTANTIATE_TEST_SUITE_P(FourItems, LiveReorderTest,
                         ::testing::Values(LiveMove{0, 0, {"A", "B", "C", "D"}}, LiveMove{0, 1, {"A", "B", "C", "D"}},
                                           LiveMove{0, 2, {"B", "A", "C", "D"}}, LiveMove{0, 3, {"B", "C", "A", "D"}},
                                           LiveMove{3, 0, {"D", "A", "B", "C"}}, LiveMove{2, 1, {"A", "C", "B", "D"}}));

TEST_F(ItemsGridTest, RemoveButtonAppearsOnHoverAndRemovesTheItem)
{
    FolderItemGridCell* cell = cellAt(1);
    EXPECT_EQ(cell->accessibleName(), QStringLiteral("B"));
    EXPECT_FALSE(cell->isRemoveButtonShown());
    hover(cell);
    ASSERT_TRUE(cell->isHovered());
    ASSERT_TRUE(cell->isRemoveButtonShown());
    // Accepts the label from either place: the accessible name if one is set, otherwise the
    // button's text.
    EXPECT_EQ(cell->removeButton()->accessibleName().isEmpty() ? cell->removeButton()->text()
                                                               : cell->removeButton()->accessibleName(),
              QStringLiteral("Remove"));
    // The removal goes through the store and back into the grid, so the checks after it read both
    // afresh and leave the old cell pointer alone.
    QTest::mouseClick(cell->removeButton(), Qt::LeftButton);
    EXPECT_EQ(names(), QStringList({"A", "C", "D"}));
    EXPECT_EQ(grid->cells().size(), 3);
}

TEST_F(ItemsGridTest, RemoveButtonIsHiddenWhileItsItemIsDragged)
{
    FolderItemGridCell* cell = cellAt(0);
    hover(cell);
    ASSERT_TRUE(cell->isRemoveButtonShown());
    grid->setDraggedItemID(cell->item().id);
    EXPECT_FALSE(cell->isRemoveButtonShown());
    // No second enter event is sent: the cell has to remember that it is hovered, so the button
    // returns as soon as the drag ends.
    grid->setDraggedItemID(std::nullopt);
    EXPECT_TRUE(cell->isRemoveButtonShown());
}

TEST_F(ItemsGridTest, TheDraggedCellIsDrawnDimmed)
{
    FolderItemGridCell* cell = cellAt(2);
    // The middle of the sampled area lies a quarter of the icon size above the cell's centre.
    const QPoint iconCentre = cell->mapTo(grid.get(), FolderItemGridCell::cellRect().center().toPoint() -
                                                          QPoint(0, int(FolderItemGridCell::iconSize) / 4));
    // How far the icon's middle differs from the ground, on average over its pixels and channels: drawing at an
    // opacity scales it by that opacity, whatever the icon looks like.
    const auto contrast = [&] {
        const QImage shown = grid->grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        // The ground beside the icon, between the cells.
        const QColor background = shown.pixelColor((iconCentre - QPoint(int(FolderItemGridCell::iconSize), 0)) * ratio);
        // Half the side of the sampled square, in device pixels. A quarter of the icon to each
        // side covers the icon's inner half and keeps clear of its edges.
        const int half = int(FolderItemGridCell::iconSize * ratio / 4);
        const QPoint centre = iconCentre * ratio;
        qint64 sum = 0;
        int count = 0;
        for (int y = centre.y() - half; y < centre.y() + half; ++y) {
            for (int x = centre.x() - half; x < centre.x() + half; ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                sum += std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green()) +
                       std::abs(pixel.blue() - background.blue());
                count += 3;
            }
        }
        // The average is kept in hundredths so that integer division does not swallow small
        // differences: 200 stands for two colour levels per channel. The max guards against
        // dividing by zero when the area is empty.
        return int(100 * sum / std::max(1, count));
    };
    const int normal = contrast();
    // Without a clear difference to begin with, the comparisons below would prove nothing.
    ASSERT_GT(normal, 200);
    // Both limits are relative to the first measurement. If that was 3000, the dimmed icon has to
    // fall below 2000 and the released one has to rise above 2700. They are polled, so the change
    // need not be complete in the first frame.
    grid->setDraggedItemID(cell->item().id);
    // At 35 % opacity and 95 % of its size the icon keeps well under two thirds of its difference from the ground
    // (the light page of a text file, drawn smaller, leaves more of the ground in the middle than before).
    EXPECT_TRUE(waitUntil([&] { return contrast() < normal * 2 / 3; }));
    grid->setDraggedItemID(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return contrast() > normal * 9 / 10; }));
}

TEST_F(ItemsGridTest, FilesDroppedOnACellAreAddedAtTheEnd)
{
    const auto data = filesMime({QStringLiteral("E.txt"), QStringLiteral("F.txt")});
    EXPECT_TRUE(send(cellAt(0), QEvent::DragEnter, *data));
    // Entering with files must not touch the order; that is reserved for an item being dragged
    // within the grid.
    EXPECT_EQ(names(), QStringList({"A", "B", "C", "D"}));
    EXPECT_TRUE(send(cellAt(0), QEvent::Drop, *data));
    ASSERT_TRUE(waitUntil([&] { return folder().items.size() == 6; }));
    const QStringList shown = names();
    EXPECT_EQ(shown.mid(0, 4), QStringList({"A", "B", "C", "D"}));
    // The new files may arrive in either order, so they are compared as a set, while the four old
    // items must keep their places at the front.
    EXPECT_EQ(QSet<QString>(shown.begin() + 4, shown.end()), (QSet<QString>{"E", "F"}));
}

TEST_F(ItemsGridTest, PlainTextOnACellIsAcceptedButAddsNothing)
{
    QMimeData text;
    text.setText(QStringLiteral("a few words"));
    // Unlike the file drop delegates, a cell accepts text that holds no file. Accepting says
    // nothing about the outcome, so the names are checked as well.
    EXPECT_TRUE(send(cellAt(2), QEvent::DragEnter, text));
    EXPECT_TRUE(send(cellAt(2), QEvent::Drop, text));
    // Gives a wrongly started load the chance to finish and report before the names are compared.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), QStringList({"A", "B", "C", "D"}));
}

TEST_F(ItemsGridTest, LockedFolderOffersNoEditing)
{
    grid->setLocked(true);
    FolderItemGridCell* cell = cellAt(0);
    hover(cell);
    // Makes sure that the hover did register, so that the hidden button is due to the lock.
    ASSERT_TRUE(cell->isHovered());
    EXPECT_FALSE(cell->isRemoveButtonShown());

    cell->setFocus();
    QTest::keyClick(cell, Qt::Key_Delete);
    // A drag can start, but neither entering cells nor dropping files changes anything.
    grid->setDraggedItemID(cell->item().id);
    QMimeData payload;
    payload.setText(FolderItemGridCell::dragText(cell->item().id));
    // The result is ignored on purpose: what counts is that the order stays the same, which is
    // checked at the end.
    send(cellAt(2), QEvent::DragEnter, payload);
    // Ends the imitated drag, so the file drop below is refused with no item under way.
    grid->setDraggedItemID(std::nullopt);
    const auto data = filesMime({QStringLiteral("E.txt")});
    EXPECT_FALSE(send(cellAt(1), QEvent::DragEnter, *data));
    // Sent although the enter event was refused, to show that the drop handling checks the lock by
    // itself.
    EXPECT_FALSE(send(cellAt(1), QEvent::Drop, *data));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), QStringList({"A", "B", "C", "D"}));
}

// Regression: the minimum height was that of a single column, so an editor scrolled over empty room below
// a wide grid's rows.
TEST_F(ItemsGridTest, AWideGridNeedsOnlyTheRoomOfItsRows)
{
    QScrollArea editor;
    editor.setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // A second grid that is not wired to the store: its layout is tested, not its editing. It
    // belongs to content, which the scroll area takes over in setWidget.
    auto* laidOut = new FolderItemsGrid(content);
    laidOut->setItems(folder().items);
    column->addWidget(laidOut);
    // The stretch takes up the spare height, so the grid is not made taller than it asks to be.
    column->addStretch(1);
    editor.setWidget(content);
    editor.resize(560, 260);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // With five columns the four items fit into one row, the case in which a single column's
    // height would be far too much.
    ASSERT_EQ(laidOut->columnCount(), 5);
    EXPECT_EQ(laidOut->height(), laidOut->heightForWidth(laidOut->width()));
    // A maximum of 0 means that there is nothing to scroll.
    EXPECT_EQ(editor.verticalScrollBar()->maximum(), 0);
}

TEST_F(ItemsGridTest, KeyboardMovesThroughTheCellsAndDeleteRemoves)
{
    ASSERT_EQ(grid->columnCount(), 4);
    // Two columns put A and B above C and D. Right then goes from index 0 to 1, and Down adds the
    // column count, from 1 to 3.
    grid->resize(240, 600);
    ASSERT_EQ(grid->columnCount(), 2);
    cellAt(0)->setFocus();
    QTest::keyClick(cellAt(0), Qt::Key_Right);
    EXPECT_TRUE(cellAt(1)->hasFocus());
    QTest::keyClick(cellAt(1), Qt::Key_Down);
    EXPECT_TRUE(cellAt(3)->hasFocus());
    // D is the last item, so after its removal there is no index 3 and the focus has to fall back
    // to index 2.
    QTest::keyClick(cellAt(3), Qt::Key_Delete);
    EXPECT_EQ(names(), QStringList({"A", "B", "C"}));
    // The focus stays in the grid, on the cell that took the removed one's place.
    EXPECT_TRUE(cellAt(2)->hasFocus());
}

TEST_F(ItemsGridTest, TheEmptyStateInvitesADrop)
{
    // Skips hidden labels, so it gives what a user would read. This depends on the window being
    // shown, as a label in a hidden window does not count as visible.
    const auto labelTexts = [this] {
        QStringList texts;
        for (QLabel* label : grid->findChildren<QLabel*>())
            if (label->isVisible())
                texts << label->text();
        return texts;
    };
    const auto symbol = [this] { return grid->findChild<SymbolLabel*>()->symbol(); };
    EXPECT_FALSE(grid->isEmptyStateShown());
    EXPECT_TRUE(labelTexts().isEmpty());

    // Bypasses the store, which keeps its four items; the grid's own state is all that matters
    // here.
    grid->setItems({});
    EXPECT_TRUE(grid->isEmptyStateShown());
    EXPECT_EQ(labelTexts(), QStringList({"No items yet", "Click \"Add Apps\" or drag apps here."}));
    EXPECT_EQ(symbol(), QStringLiteral("tray"));

    grid->setDropTargeted(true);
    // While a drag is over the grid, one line replaces both the title and the hint, and the symbol
    // changes with it.
    EXPECT_EQ(labelTexts(), QStringList({"Release to Add"}));
    EXPECT_EQ(symbol(), QStringLiteral("arrow.down.circle.fill"));
}

// Regression: a drag that ended anywhere but on a cell left its item dimmed for good.
TEST_F(ItemsGridTest, ADragEndingOutsideTheCellsEndsTheDimming)
{
    FolderItemGridCell* cell = cellAt(1);
    // Copied now, because it is compared with the payload after the drag has run.
    const QUuid id = cell->item().id;
    QTest::mousePress(cell, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    // Four times the distance at which Qt counts a move as a drag, so the threshold is clearly
    // passed. With a distance of 10 the pointer goes from x = 30 to x = 70.
    const QPoint away(30 + 4 * QApplication::startDragDistance(), 40);
    // A move has no button of its own, hence NoButton, but the left one must be listed as held for
    // the cell to see a drag.
    QMouseEvent move(QEvent::MouseMove, away, cell->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The offscreen platform ends every drag at once, unaccepted, as a drag released outside any target ends.
    QApplication::sendEvent(cell, &move);
    // The drag object is still a child of the cell at this point, so its payload can be read
    // although the drag is over. Running the event loop first could delete it.
    const QList<QDrag*> drags = cell->findChildren<QDrag*>();
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags.front()->mimeData()->text(), id.toString(QUuid::WithoutBraces).toUpper());
    // No drop reached a cell, so the reset must come from the end of the drag itself.
    EXPECT_EQ(grid->draggedItemID(), std::nullopt);
    EXPECT_FALSE(cell->isDragging());
    EXPECT_EQ(names(), QStringList({"A", "B", "C", "D"}));
}

} // namespace
