/*
 * Records how the folder icon preview changes from one look to another, with three pictures for
 * each transition. A transition is a pair of functions that edit the same folder one after the
 * other; the preview is given the folder after each edit. The event loop runs only while waiting
 * for the preview to come to rest, which is what makes it possible to catch the first frame of the
 * change.
 */
#include "TransitionGallery.h"

#include "ui/appearance/DockIconPreview.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>

#include <functional>

namespace {

constexpr qreal pixelRatio = 2;

// Encodes the image in memory, since a folder keeps its custom icon as the bytes of an image file
// and not as a decoded picture.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray sunsetImage()
{
    QImage image(256, 256, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 256);
    sky.setColorAt(0, QColor(0x3D, 0x8B, 0xD9));
    sky.setColorAt(1, QColor(0xF2, 0xB8, 0x6B));
    // A new QImage has undefined content, so the gradient has to cover the whole of it.
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xE0, 0x80));
    painter.drawEllipse(QRectF(150, 50, 60, 60));
    return pngOf(image);
}

QImage grab(DockIconPreview& preview, ColorScheme scheme)
{
    QImage image((QSizeF(preview.size()) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(ColorSchemes::palette(scheme).color(QPalette::Window));
    // Drawn without a margin, and without the preview's own window background, so the scheme's
    // colour stays behind it.
    preview.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Returns when the animation has ended or after 10 seconds, without telling which; the picture is
// then taken in either case.
void waitForStill(const DockIconPreview& preview)
{
    const QDeadlineTimer deadline(10000);
    while (preview.isAnimating() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct Transition
{
    const char* name;
    std::function<void(DockFolder&)> before;
    // Works on the folder as `before` left it, so anything that is to disappear has to be reset
    // here.
    std::function<void(DockFolder&)> after;
};

} // namespace

QList<std::pair<QString, QImage>> transitionPictures(ColorScheme scheme)
{
    // The functions below capture these bytes by reference, so they have to live as long as the
    // table.
    const QByteArray image = sunsetImage();
    const Transition transitions[] = {
        {"symbol-to-image",
         [](DockFolder& f) {
             f.iconSymbol = QStringLiteral("star.fill");
             f.accentColorHex = QStringLiteral("#E05757");
         },
         [&](DockFolder& f) {
             // The accent colour is left as it was, so only the symbol gives way to the image.
             f.iconSymbol.reset();
             f.customIconData = image;
         }},
        {"image-to-symbol", [&](DockFolder& f) { f.customIconData = image; },
         [](DockFolder& f) {
             f.customIconData.reset();
             f.iconSymbol = QStringLiteral("gamecontroller.fill");
             f.accentColorHex = QStringLiteral("#4DAE72");
         }},
        {"symbol-to-folder-glyph",
         [](DockFolder& f) {
             f.iconSymbol = QStringLiteral("heart.fill");
             f.accentColorHex = QStringLiteral("#9B6DD4");
         },
         [](DockFolder& f) {
             f.iconSymbol.reset();
             f.accentColorHex.reset();
         }},
    };

    QList<std::pair<QString, QImage>> pictures;
    for (const Transition& transition : transitions) {
        // A new preview for each transition, so none starts from the look the last one ended with.
        DockIconPreview preview;
        // Shown, so that it animates, but never on a screen.
        preview.setAttribute(Qt::WA_DontShowOnScreen);
        preview.show();
        DockFolder folder = DockFolder::makeFolder(1);
        transition.before(folder);
        preview.setFolder(folder);
        // Giving the first folder may start an animation too. It has to be over, or the "before"
        // picture would show a look in between.
        waitForStill(preview);
        const QString name = QStringLiteral("transition-") + QString::fromLatin1(transition.name);
        pictures.append({name + QStringLiteral("-before"), grab(preview, scheme)});
        transition.after(folder);
        preview.setFolder(folder);
        // No events are processed between setFolder and this picture, so the animation has had no
        // chance to advance.
        pictures.append({name + QStringLiteral("-first-frame"), grab(preview, scheme)});
        waitForStill(preview);
        pictures.append({name + QStringLiteral("-after"), grab(preview, scheme)});
    }
    return pictures;
}
