// orvane-screenshot <X window id> <file.png>: saves a picture of the window once it has settled: two grabs
// a moment apart that agree and show more than one colour, or the last grab after a minute.
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QThread>

namespace {

bool showsSomething(const QImage& image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream errors(stderr);
    const QStringList arguments = QGuiApplication::arguments();
    bool isNumber = false;
    const WId window = arguments.size() == 3 ? arguments.at(1).toULongLong(&isNumber, 0) : 0;
    if (!isNumber || window == 0) {
        errors << "usage: orvane-screenshot <X window id> <file.png>\n";
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        errors << "orvane-screenshot: no screen\n";
        return 1;
    }

    QImage previous;
    QImage current;
    const QDeadlineTimer deadline(60 * 1000);
    while (true) {
        current = screen->grabWindow(window).toImage();
        if (showsSomething(current) && current == previous)
            break;
        if (deadline.hasExpired())
            break;
        previous = current;
        QThread::msleep(400);
    }
    if (current.isNull() || !current.save(arguments.at(2), "PNG")) {
        errors << "orvane-screenshot: could not save a picture of window " << arguments.at(1) << '\n';
        return 1;
    }
    return 0;
}
