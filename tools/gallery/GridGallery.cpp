#include "GridGallery.h"

#include "model/FileURL.h"
#include "ui/editor/AppPickerCell.h"
#include "ui/editor/AppPickerSheet.h"
#include "ui/editor/FolderItemGridCell.h"
#include "ui/editor/FolderItemsGrid.h"
#include "ui/kit/ColorScheme.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QUuid>

namespace {

constexpr qreal pixelRatio = 2;

QList<DockFolderItem> sampleItems(const QString& samplesRoot)
{
    QList<DockFolderItem> items;
    const QDir root(samplesRoot);
    QFileInfoList entries = QDir(root.filePath(QStringLiteral("Applications")))
                                .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    entries += root.entryInfoList({QStringLiteral("Projects"), QStringLiteral("*.txt")}, QDir::AllEntries, QDir::Name);
    for (const QFileInfo& entry : entries) {
        DockFolderItem item;
        item.id = QUuid::createUuid();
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
    QImage image((QSizeF(widget.size()) * pixelRatio).toSize() + QSize(32, 32) * int(pixelRatio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(ColorSchemes::palette(scheme).color(QPalette::Window));
    widget.render(&image, QPoint(16, 16), QRegion(), QWidget::DrawChildren);
    return image;
}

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
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), widget->mapToGlobal(QPointF(20, 20)));
    QApplication::sendEvent(widget, &enter);
}

struct GridScene
{
    const char* name;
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
        if (scene.showsHoverAndDrag && grid.cells().size() > 2) {
            hover(grid.cells().at(1));
            if (!scene.isLocked)
                grid.setDraggedItemID(grid.cells().at(2)->item().id);
        }
        settle();
        pictures.append({QString::fromLatin1(scene.name), render(grid, scheme)});
    }

    QWidget window;
    window.resize(900, 700);
    window.show();
    struct PickerScene
    {
        const char* name;
        QStringList roots;
        QString search;
    };
    for (const PickerScene& scene :
         {PickerScene{"picker-loading", {}, {}}, PickerScene{"picker-apps", {applications}, {}},
          PickerScene{"picker-search", {applications}, QStringLiteral("ma")},
          PickerScene{"picker-no-results", {applications}, QStringLiteral("Spreadsheet")}}) {
        // Closed sheets delete themselves; this one is drawn after it has been shown, then deleted here.
        auto* sheet = new AppPickerSheet(&window);
        sheet->setAttribute(Qt::WA_DeleteOnClose, false);
        sheet->setSearchRoots(scene.roots);
        sheet->show();
        if (!scene.roots.isEmpty() && waitFor([sheet] { return !sheet->installedApps().isEmpty(); })) {
            const QList<QUrl> apps = sheet->installedApps();
            if (apps.size() > 4) {
                sheet->setExistingURLs({apps.at(1)});
                sheet->cell(apps.at(0))->setSelected(true);
                sheet->cell(apps.at(3))->setSelected(true);
                hover(sheet->cell(apps.at(4)));
            }
            sheet->setSearchText(scene.search);
        }
        settle();
        pictures.append({QString::fromLatin1(scene.name), render(*sheet, scheme)});
        delete sheet;
    }
    return pictures;
}
