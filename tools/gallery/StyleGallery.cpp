/*
 * Draws the program's buttons, its generic application icon and two Qt dialogs into images. The
 * button sheets never show a widget: they take a style option from a hidden button, change its
 * state flags and have the style paint it straight onto the canvas. The dialogs are really shown,
 * given time to settle and then rendered. The canvas takes its background from the application's
 * palette and not from the scheme parameter, so the caller has to apply the scheme to the
 * application before asking for pictures.
 */
#include "StyleGallery.h"

#include "ui/kit/CompanionStyle.h"
#include "ui/kit/GenericAppIcon.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/Symbols.h"

#include <QApplication>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QToolButton>

namespace {

constexpr qreal pixelRatio = 2;

// A push button whose style option can be taken and changed, to draw states a picture cannot click into.
class DrawnButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    // initStyleOption is protected, hence the subclass. The option is returned by value, so a
    // caller can change its flags without touching the button.
    QStyleOptionButton option() const
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        return option;
    }
};

class DrawnToolButton : public QToolButton
{
public:
    using QToolButton::QToolButton;
    QStyleOptionToolButton option() const
    {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        return option;
    }
};

QImage canvas(QSize size)
{
    // Sizes are given in points: a sheet of 616 by 216 becomes 1232 by 432 pixels, and painting on
    // it still uses points.
    QImage image(size * int(pixelRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(QApplication::palette().color(QPalette::Window));
    return image;
}

void settle()
{
    QDeadlineTimer deadline(300);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Rows of roles and sizes, columns of states: normal, pressed, disabled, with the keyboard's focus ring.
QImage buttonSheet(ColorScheme scheme)
{
    struct Row
    {
        const char* title;
        ButtonRole role;
        bool small;
    };
    const Row rows[] = {
        {"Cancel", ButtonRole::Plain, false},
        {"Open Orvane", ButtonRole::Prominent, false},
        {"Remove Folder", ButtonRole::Destructive, false},
        {"Add Apps", ButtonRole::Plain, true},
        {"Download", ButtonRole::Prominent, true},
    };
    const int columnWidth = 150;
    const int rowHeight = 40;
    // Four columns and five rows with a margin of 16 at the left and top: 16 + 4 * 150 = 616 by 16
    // + 5 * 40 = 216.
    QImage image = canvas(QSize(16 + 4 * columnWidth, 16 + int(std::size(rows)) * rowHeight));
    QPainter painter(&image);
    // Owns the buttons made below and is never shown.
    QWidget host;
    for (int r = 0; r < int(std::size(rows)); ++r) {
        auto* button = new DrawnButton(QString::fromLatin1(rows[r].title), &host);
        CompanionStyle::setButtonRole(button, rows[r].role);
        if (rows[r].small)
            CompanionStyle::makeSmall(button);
        // The size hint depends on the style, the role and the small variant, so it is read only
        // after all of them are in place.
        button->ensurePolished();
        const QSize size = button->sizeHint();
        for (int c = 0; c < 4; ++c) {
            // A fresh option for each column, so that the flags of one state do not carry over to
            // the next.
            QStyleOptionButton option = button->option();
            option.rect = QRect(QPoint(16 + c * columnWidth, 16 + r * rowHeight), size);
            switch (c) {
            case 1:
                option.state |= QStyle::State_Sunken;
                break;
            case 2:
                option.state &= ~QStyle::State_Enabled;
                // Clearing the enabled flag does not change the palette. Its current group still
                // belongs to the enabled button, so it is switched here as well.
                option.palette.setCurrentColorGroup(QPalette::Disabled);
                break;
            case 3:
                // Both flags are set because a style may draw the focus ring only when the focus
                // came from the keyboard.
                option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
                break;
            default:
                break;
            }
            // The role and the small variant were set on the button, so the button is passed along
            // with the option.
            button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, button);
        }
    }
    Q_UNUSED(scheme);
    return image;
}

// The sidebar's toolbar buttons: at rest, under the pointer, pressed and with the keyboard's focus.
QImage toolButtonSheet(ColorScheme scheme)
{
    QImage image = canvas(QSize(16 + 4 * 50, 16 + 40));
    QPainter painter(&image);
    QWidget host;
    auto* button = new DrawnToolButton(&host);
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    button->setIcon(Symbols::icon(u"ellipsis.circle", SemanticColors::label(scheme)));
    button->setFixedSize(34, 26);
    button->ensurePolished();
    for (int c = 0; c < 4; ++c) {
        QStyleOptionToolButton option = button->option();
        option.rect = QRect(QPoint(16 + c * 50, 16), button->size());
        // Cleared first, so that each column starts at rest and shows just the one state added
        // below.
        option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_HasFocus);
        if (c == 1)
            option.state |= QStyle::State_MouseOver;
        if (c == 2)
            option.state |= QStyle::State_Sunken;
        if (c == 3)
            option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        // No widget is passed, so the style has only the option to draw from.
        button->style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, nullptr);
    }
    return image;
}

QImage genericIcons()
{
    const int sizes[] = {16, 32, 48, 64, 128, 256};
    // One gap before the first icon and one after each: 16 + 544 + 6 * 16 = 656.
    int width = 16;
    for (const int size : sizes)
        width += size + 16;
    QImage image = canvas(QSize(width, 256 + 32));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QIcon icon = GenericAppIcon::icon();
    int x = 16;
    for (const int size : sizes) {
        // Asks for the pixels of a screen with twice the density, so the icon of 32 points is
        // drawn from up to 64 pixels and stays sharp.
        const QPixmap pixmap = icon.pixmap(QSize(size, size), pixelRatio);
        // The icons stand on a common base line at 272: the one of 16 points starts at y = 256,
        // the one of 256 points at y = 16. The source rectangle is in the pixmap's own pixels, so
        // the whole pixmap is scaled into the target.
        painter.drawPixmap(QRectF(x, 16 + 256 - size, size, size), pixmap, QRectF(pixmap.rect()));
        x += size + 16;
    }
    return image;
}

QImage dialogPicture(QDialog& dialog, QSize size)
{
    dialog.resize(size);
    // show returns at once, where exec would block until somebody closed the dialog.
    dialog.show();
    settle();
    // Uses the size the dialog really has, which can differ from the one asked for when its
    // minimum is larger.
    QImage image = canvas(dialog.size());
    dialog.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    dialog.hide();
    return image;
}

} // namespace

QList<std::pair<QString, QImage>> stylePictures(ColorScheme scheme, const QString& samplesRoot)
{
    QList<std::pair<QString, QImage>> pictures;
    pictures.append({QStringLiteral("buttons"), buttonSheet(scheme)});
    pictures.append({QStringLiteral("tool-buttons"), toolButtonSheet(scheme)});
    pictures.append({QStringLiteral("generic-app-icon"), genericIcons()});

    QFileDialog files(nullptr, QStringLiteral("Choose Icon Image"), samplesRoot);
    // A native dialog is not made of Qt widgets, so there would be nothing for render to draw.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setNameFilter(QStringLiteral("Images (*.png *.jpg *.icns *.heic)"));
    pictures.append({QStringLiteral("dialog-file-fallback"), dialogPicture(files, QSize(720, 440))});

    QColorDialog colors(QColor(0x4F, 0x83, 0xD3));
    colors.setOption(QColorDialog::DontUseNativeDialog);
    colors.setOption(QColorDialog::NoButtons);
    // The size hint is read after the options are set, since leaving out the buttons changes it.
    pictures.append({QStringLiteral("dialog-colour-fallback"), dialogPicture(colors, colors.sizeHint())});
    return pictures;
}
