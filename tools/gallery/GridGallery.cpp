/*
 * Draws the folder items grid and the application picker into images, one picture for each entry
 * of two scene tables. Each scene builds its own widget, brings it into the wanted state with
 * setters and hand-made pointer events, and runs the event loop for a while before it is rendered.
 * The picker also has to wait for its application scan and its icons, which arrive while events
 * are processed. In this code the scheme only picks the colour behind the widgets; it is not
 * handed to the widgets themselves.
 */
#include "GridGallery.h"

#include "model/FileURL.h"
#include "platform/DesktopApplicationCatalog.h"
#include "ui/editor/AppIconLoader.h"
#include "ui/editor/AppPickerGrid.h"
#include "ui/editor/AppPickerModel.h"
#include "ui/editor/AppPickerSheet.h"
#include "ui/editor/FolderItemGridCell.h"
#include "ui/editor/FolderItemsGrid.h"
#include "ui/kit/ColorScheme.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSemaphore>
#include <QUuid>

#include <memory>

namespace {

constexpr qreal pixelRatio = 2;

QList<DockFolderItem> sampleItems(const QString& samplesRoot)
{
    QList<DockFolderItem> items;
    const QDir root(samplesRoot);
    // Both listings are sorted by name, so the order is the same on each run: the bundles first,
    // then the folder and the text files.
    QFileInfoList entries = QDir(root.filePath(QStringLiteral("Applications")))
                                .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    entries += root.entryInfoList({QStringLiteral("Projects"), QStringLiteral("*.txt")}, QDir::AllEntries, QDir::Name);
    for (const QFileInfo& entry : entries) {
        DockFolderItem item;
        item.id = QUuid::createUuid();
        // Only the last suffix is dropped, so "Mail.app" becomes "Mail" and "Notes.old.txt"
        // becomes "Notes.old".
        item.name = entry.completeBaseName();
        item.url = fileURLForPath(entry.filePath());
        items.append(item);
    }
    // A long name shows how it wraps and ends.
    if (!items.isEmpty())
        items.front().name = QStringLiteral("Mail with a very long name that does not fit");
    return items;
}

QImage render(QWidget& widget, ColorScheme scheme)
{
    // The canvas is 32 points wider and higher than the widget, which leaves a margin of 16 on
    // each side when the widget is drawn at (16, 16). A grid of 560 by 300 points gives 1184 by
    // 664 pixels.
    QImage image((QSizeF(widget.size()) * pixelRatio).toSize() + QSize(32, 32) * int(pixelRatio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(ColorSchemes::palette(scheme).color(QPalette::Window));
    // DrawWindowBackground is left out, so the fill above stays visible behind the children.
    widget.render(&image, QPoint(16, 16), QRegion(), QWidget::DrawChildren);
    return image;
}

// Runs the event loop until the condition holds or 20 seconds have passed. The condition is asked
// once more at the end, so the result tells which of the two happened.
bool waitFor(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

// Lets the hover and drag animations run to their end.
void settle()
{
    QDeadlineTimer deadline(400);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void hover(QWidget* widget)
{
    // The event is sent straight to the widget, so the state does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), widget->mapToGlobal(QPointF(20, 20)));
    QApplication::sendEvent(widget, &enter);
}

// The sample bundles as the store's scan lists them (the desktop's own entries left out, so that every
// machine draws the same pictures).
CompanionStore::ApplicationScan sampleScan(const QString& applications)
{
    // The folder is captured by value, because the picker may run the scan long after this
    // function has returned.
    return [applications](const std::function<bool()>& isCanceled) {
        const DesktopApplicationCatalog catalog({applications});
        QList<PickableApplication> found;
        for (const QUrl& url : DesktopApplicationCatalog::bundleURLs({applications}, isCanceled)) {
            // A bundle the catalog gives no application for is left out of the list.
            if (const auto application = catalog.application(url))
                found.append({application->name, application->url, application->iconName, application->iconPath});
        }
        // gridPictures picks applications by their place in the list, so the order has to be the
        // same on each run.
        std::ranges::sort(found, {}, &PickableApplication::name);
        return found;
    };
}

void hoverCell(AppPickerGrid& grid, const QUrl& url)
{
    // Item views take mouse events on their viewport, and visualRect is in viewport coordinates,
    // so the event goes there and not to the grid.
    const QPointF centre = grid.visualRect(grid.pickerModel()->indexOf(url)).center();
    QMouseEvent move(QEvent::MouseMove, centre, grid.viewport()->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
}

struct GridScene
{
    const char* name;
    // An upper limit: with fewer sample items the grid shows those there are.
    qsizetype itemCount;
    bool isDropTargeted = false;
    bool isLocked = false;
    bool showsHoverAndDrag = false;
};

} // namespace

QList<std::pair<QString, QImage>> gridPictures(ColorScheme scheme, const QString& samplesRoot)
{
    const QList<DockFolderItem> items = sampleItems(samplesRoot);
    const QString applications = QDir(samplesRoot).filePath(QStringLiteral("Applications"));
    QList<std::pair<QString, QImage>> pictures;

    for (const GridScene& scene :
         {GridScene{"grid-empty", 0}, GridScene{"grid-empty-drop-targeted", 0, true}, GridScene{"grid-20-items", 20},
          GridScene{"grid-drop-targeted", 6, true}, GridScene{"grid-hovered-and-dragged", 6, false, false, true},
          GridScene{"grid-locked-hovered", 6, false, true, true}}) {
        FolderItemsGrid grid;
        grid.setItems(items.mid(0, scene.itemCount));
        grid.setDropTargeted(scene.isDropTargeted);
        grid.setLocked(scene.isLocked);
        const int width = 560;
        grid.resize(width, grid.heightForWidth(width));
        grid.show();
        // Cells 1 and 2 are used below, so at least three are needed. A locked grid gets the hover
        // but no dragged item.
        if (scene.showsHoverAndDrag && grid.cells().size() > 2) {
            hover(grid.cells().at(1));
            if (!scene.isLocked)
                grid.setDraggedItemID(grid.cells().at(2)->item().id);
        }
        settle();
        pictures.append({QString::fromLatin1(scene.name), render(grid, scheme)});
    }

    // Parent of the picker sheets. It is shown to give them a window to belong to, but is not
    // drawn itself.
    QWidget window;
    window.resize(900, 700);
    window.show();
    struct PickerScene
    {
        const char* name;
        QString applications;
        QString search;
        bool isLoading = false;
    };
    const QString nowhere = QDir(samplesRoot).filePath(QStringLiteral("Nowhere"));
    for (const PickerScene& scene :
         {PickerScene{"picker-loading", applications, {}, true}, PickerScene{"picker-apps", applications, {}},
          PickerScene{"picker-search", applications, QStringLiteral("ma")},
          PickerScene{"picker-no-results", applications, QStringLiteral("Spreadsheet")},
          PickerScene{"picker-nothing-found", nowhere, {}}}) {
        // Closed sheets delete themselves; this one is drawn after it has been shown, then deleted here.
        auto* sheet = new AppPickerSheet(&window);
        sheet->setAttribute(Qt::WA_DeleteOnClose, false);
        // The loading scan waits until its picture is taken.
        const auto held = std::make_shared<QSemaphore>();
        CompanionStore::ApplicationScan scan = sampleScan(scene.applications);
        if (scene.isLoading) {
            scan = [held, scan](const std::function<bool()>& isCanceled) {
                held->acquire();
                return scan(isCanceled);
            };
        }
        sheet->setApplicationSource(scan, {QStringLiteral("/usr/share/applications"), scene.applications});
        sheet->show();
        // A loading scene skips the wait, which could not succeed while its scan is held. If the
        // wait runs out, selection and search are skipped and the sheet is drawn as it stands.
        if (!scene.isLoading && waitFor([sheet] { return sheet->content() != AppPickerSheet::Content::Loading; })) {
            // Taken before the search text is set, so the indices below count through the
            // unsearched list: 1 is already in the folder, 0 and 3 are selected, 4 is under the
            // pointer.
            const QList<QUrl> apps = sheet->filteredApps();
            if (apps.size() > 4) {
                sheet->setExistingURLs({apps.at(1)});
                sheet->model()->setSelected(apps.at(0), true);
                sheet->model()->setSelected(apps.at(3), true);
                hoverCell(*sheet->grid(), apps.at(4));
            }
            sheet->setSearchText(scene.search);
        }
        settle();
        // Icons load once a cell is drawn at their pixel ratio: the first picture asks for them.
        render(*sheet, scheme);
        // The result is ignored: after 20 seconds the picture is taken with the icons that have
        // come.
        waitFor([sheet] { return !sheet->grid()->iconLoader().isLoading(); });
        pictures.append({QString::fromLatin1(scene.name), render(*sheet, scheme)});
        // Comes after the picture and before the delete, so a held scan can go on and is not left
        // blocked. In the other scenes nobody waits for it.
        held->release();
        delete sheet;
    }
    return pictures;
}
