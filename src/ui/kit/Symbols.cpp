#include "ui/kit/Symbols.h"

#include "platform/BuildSettings.h"
#include "platform/MainBundle.h"
#include "ui/kit/ContinuousRoundedRect.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QList>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Glyph outlines are taken once at this size and scaled.
constexpr qreal referencePixelSize = 100;
// Material glyphs fill 20 of the 24 units of their em square; a symbol fills about its point size.
constexpr qreal emPerPoint = 1.2;

struct SymbolGlyph
{
    const char16_t* name;
    char32_t codepoint;
};

// Chosen by shape: filled symbols take Material's filled glyph of the same idea.
constexpr std::array symbolTable{
    // Symbols a folder can carry.
    SymbolGlyph{u"star.fill", 0xe838},           // star
    SymbolGlyph{u"briefcase.fill", 0xe8f9},      // work
    SymbolGlyph{u"house.fill", 0xe88a},          // home
    SymbolGlyph{u"heart.fill", 0xe87d},          // favorite
    SymbolGlyph{u"book.fill", 0xe865},           // book
    SymbolGlyph{u"gamecontroller.fill", 0xea28}, // sports_esports
    SymbolGlyph{u"music.note", 0xe405},          // music_note
    SymbolGlyph{u"photo.fill", 0xe410},          // photo
    SymbolGlyph{u"doc.fill", 0xe873},            // description
    SymbolGlyph{u"terminal.fill", 0xeb8e},       // terminal
    SymbolGlyph{u"cart.fill", 0xe8cc},           // shopping_cart
    SymbolGlyph{u"airplane", 0xe539},            // flight
    SymbolGlyph{u"person.fill", 0xe7fd},         // person
    SymbolGlyph{u"globe", 0xe894},               // language
    SymbolGlyph{u"gear", 0xe8b8},                // settings
    SymbolGlyph{u"cloud.fill", 0xe2bd},          // cloud
    // Folder icons and thumbnails.
    SymbolGlyph{u"folder.fill", 0xe2c7}, // folder
    SymbolGlyph{u"folder", 0xe2c8},      // folder_open
    SymbolGlyph{u"lock.fill", 0xe897},   // lock
    // Status panel.
    SymbolGlyph{u"checkmark.circle.fill", 0xe86c}, // check_circle
    SymbolGlyph{u"circle", 0xe836},                // radio_button_unchecked
    // Pickers.
    SymbolGlyph{u"checkmark", 0xe5ca},        // check
    SymbolGlyph{u"paintbrush", 0xe3ae},       // brush
    SymbolGlyph{u"eyedropper", 0xe3b8},       // colorize
    SymbolGlyph{u"square.grid.2x2", 0xe9b0},  // grid_view
    SymbolGlyph{u"photo.badge.plus", 0xe43e}, // add_photo_alternate
    // Banners, window and editor.
    SymbolGlyph{u"exclamationmark.triangle.fill", 0xe002}, // warning
    SymbolGlyph{u"arrow.down.circle.fill", 0xf000},        // download_for_offline
    SymbolGlyph{u"arrow.up.right.square", 0xe89e},         // open_in_new
    SymbolGlyph{u"xmark", 0xe5cd},                         // close
    SymbolGlyph{u"xmark.circle.fill", 0xe5c9},             // cancel
    SymbolGlyph{u"plus", 0xe145},                          // add
    SymbolGlyph{u"ellipsis.circle", 0xef64},               // pending
    SymbolGlyph{u"square.stack.3d.up", 0xe53b},            // layers
    SymbolGlyph{u"arrow.counterclockwise", 0xe042},        // replay
    SymbolGlyph{u"finder", 0xe880},                        // find_in_page
    SymbolGlyph{u"trash", 0xe872},                         // delete
    SymbolGlyph{u"tray", 0xe156},                          // inbox
    SymbolGlyph{u"magnifyingglass", 0xe8b6},               // search
};

// category: a neutral arrangement of shapes that reads as "some symbol" without claiming a meaning.
constexpr char32_t neutralCodepoint = 0xe574;

std::shared_ptr<const MainBundle>& installedMainBundle()
{
    static std::shared_ptr<const MainBundle> bundle;
    return bundle;
}

struct FontState
{
    QRawFont raw;
    QString family;
};

const FontState& font()
{
    static const FontState state = [] {
        FontState loaded;
        const QString fontPath = Symbols::fontFile();
        const int id = QFontDatabase::addApplicationFont(fontPath);
        if (id >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                loaded.family = families.first();
        }
        loaded.raw = QRawFont(fontPath, referencePixelSize);
        return loaded;
    }();
    return state;
}

qreal strokeForWeight(SymbolWeight weight)
{
    // The font has one weight; heavier ones widen the outline by a fraction of the size.
    switch (weight) {
    case SymbolWeight::Regular:
        return 0;
    case SymbolWeight::Medium:
        return 0.02;
    case SymbolWeight::Semibold:
        return 0.035;
    case SymbolWeight::Bold:
        return 0.05;
    }
    return 0;
}

// The closed contours of a path, one path each.
QList<QPainterPath> contours(const QPainterPath& path)
{
    QList<QPainterPath> result;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            result.append(QPainterPath(element));
            break;
        case QPainterPath::LineToElement:
            if (!result.isEmpty())
                result.last().lineTo(element);
            break;
        case QPainterPath::CurveToElement:
            if (!result.isEmpty() && i + 2 < path.elementCount())
                result.last().cubicTo(element, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    for (QPainterPath& contour : result)
        contour.closeSubpath();
    return result;
}

// A heavier form of a glyph. The outline grows outward only: cut-outs (the check in a circle, the window of
// a document) keep their shape, as the heavier cuts of a real font do, instead of closing up.
QPainterPath emboldened(const QPainterPath& glyph, qreal strokeWidth)
{
    const QPainterPath simple = glyph.simplified();
    const QList<QPainterPath> parts = contours(simple);
    // Outer contours lie inside no other contour; whatever the glyph leaves open within them is a cut-out.
    QPainterPath outer;
    outer.setFillRule(Qt::WindingFill);
    for (const QPainterPath& part : parts) {
        const QPointF probe = part.elementCount() > 0 ? QPointF(part.elementAt(0)) : QPointF();
        const bool isInside = std::ranges::any_of(
            parts, [&](const QPainterPath& other) { return &other != &part && other.contains(probe); });
        if (!isInside)
            outer.addPath(part);
    }
    const QPainterPath cutOuts = outer.subtracted(simple);
    QPainterPathStroker stroker;
    stroker.setWidth(strokeWidth);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    return outer.united(stroker.createStroke(outer)).subtracted(cutOuts).simplified();
}

QPainterPath referencePath(char32_t codepoint, SymbolWeight weight)
{
    static QHash<std::pair<char32_t, int>, QPainterPath> cache;
    const auto key = std::pair(codepoint, int(weight));
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    QPainterPath glyph;
    const QRawFont& raw = font().raw;
    if (raw.isValid() && raw.supportsCharacter(codepoint)) {
        const QList<quint32> indexes = raw.glyphIndexesForString(QString::fromUcs4(&codepoint, 1));
        if (!indexes.isEmpty())
            glyph = raw.pathForGlyph(indexes.first());
    }
    if (glyph.isEmpty()) {
        const qreal edge = referencePixelSize * 0.75;
        glyph = continuousRoundedRect(QRectF(0, 0, edge, edge), edge * 0.2);
    }
    glyph.setFillRule(Qt::WindingFill);
    if (const qreal width = strokeForWeight(weight); width > 0)
        glyph = emboldened(glyph, width * referencePixelSize);
    glyph.translate(-glyph.boundingRect().center());
    cache.insert(key, glyph);
    return glyph;
}

class SymbolIconEngine : public QIconEngine
{
public:
    SymbolIconEngine(QString name, QColor color, SymbolWeight weight)
        : m_name(std::move(name))
        , m_color(color)
        , m_weight(weight)
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4f);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A symbol fills about its point size, so the box is the point size.
        const qreal pointSize = std::min(rect.width(), rect.height()) / emPerPoint;
        Symbols::draw(*painter, m_name, QRectF(rect).center(), pointSize, m_weight, color);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // The size asked for here is in device pixels already, so the symbol is drawn to fill it as it is.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QIconEngine* clone() const override { return new SymbolIconEngine(m_name, m_color, m_weight); }

private:
    QString m_name;
    QColor m_color;
    SymbolWeight m_weight;
};

} // namespace

namespace Symbols {

bool isFontAvailable()
{
    return font().raw.isValid();
}

void setMainBundle(std::shared_ptr<const MainBundle> bundle)
{
    installedMainBundle() = std::move(bundle);
}

QString fontFileFor(const MainBundle* bundle)
{
    const QString repositoryCopy = QString::fromUtf8(BuildSettings::symbolFontFile);
    if (bundle) {
        // The build copies the font into the bundle under its own name.
        if (const std::optional<QString> bundled = bundle->resourcePath(QFileInfo(repositoryCopy).fileName()))
            return *bundled;
    }
    return repositoryCopy;
}

QString fontFile()
{
    static const QString file = fontFileFor(installedMainBundle().get());
    return file;
}

QString fontFamily()
{
    return font().family;
}

bool isKnown(QStringView name)
{
    return std::ranges::any_of(symbolTable, [&](const SymbolGlyph& glyph) { return name == glyph.name; });
}

const QStringList& knownNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const SymbolGlyph& glyph : symbolTable)
            list.append(QString::fromUtf16(glyph.name));
        return list;
    }();
    return names;
}

char32_t codepoint(QStringView name)
{
    const auto it = std::ranges::find_if(symbolTable, [&](const SymbolGlyph& glyph) { return name == glyph.name; });
    return it != symbolTable.end() ? it->codepoint : neutralCodepoint;
}

char32_t fallbackCodepoint()
{
    return neutralCodepoint;
}

QPainterPath path(QStringView name, qreal pointSize, SymbolWeight weight)
{
    const QPainterPath reference = referencePath(codepoint(name), weight);
    const qreal scale = pointSize * emPerPoint / referencePixelSize;
    return QTransform::fromScale(scale, scale).map(reference);
}

void draw(QPainter& painter, QStringView name, const QPointF& centre, qreal pointSize, SymbolWeight weight,
          const QColor& color)
{
    const QPainterPath reference = referencePath(codepoint(name), weight);
    const qreal scale = pointSize * emPerPoint / referencePixelSize;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.fillPath(reference, color);
    painter.restore();
}

QIcon icon(QStringView name, const QColor& color, SymbolWeight weight)
{
    return QIcon(new SymbolIconEngine(name.toString(), color, weight));
}

} // namespace Symbols
