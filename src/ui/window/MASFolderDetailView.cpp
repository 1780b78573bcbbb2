/*
 * Lays out a scrolling column with the locked notice, an icon with the name and an open button,
 * and a status panel fixed as installed and locked. The constructor builds it all with the icon
 * and button hidden; setOrvaneURL later fills and shows them or clears and hides them, depending
 * on whether there is a URL. That stored URL also guards the button's click, which goes to the
 * store. Text colours and the button's symbol are set by refreshColors, so it can run only once
 * the labels and button exist.
 */
#include "ui/window/MASFolderDetailView.h"

#include "base/Localized.h"
#include "store/CompanionStore.h"
#include "ui/appearance/FileIconCache.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/CompanionStatusPanel.h"
#include "ui/kit/CompanionStyle.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/Symbols.h"
#include "ui/window/LockedFolderBanner.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int padding = 24;
constexpr int sectionSpacing = 20;
constexpr int headerSpacing = 16;
constexpr int infoSpacing = 10;
constexpr int nameSpacing = 5;
constexpr double shadowOpacity = 0.22;
// Qt's blur radius spreads about half as far as the design's.
constexpr qreal shadowBlurRadius = 12;
constexpr qreal shadowOffset = 3;

} // namespace

MASFolderDetailView::MASFolderDetailView(CompanionStore& store, QWidget* parent)
    : QScrollArea(parent)
    , m_store(&store)
{
    setObjectName(QStringLiteral("appStoreFolderDetail"));
    setAccessibleName(title());
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The content is resized to the viewport's width, so scrolling is vertical only.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget(this);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(sectionSpacing);

    column->addWidget(new LockedFolderBanner(content));

    auto* header = new QHBoxLayout;
    header->setSpacing(headerSpacing);
    m_icon = new QLabel(content);
    m_icon->setObjectName(QStringLiteral("orvaneIcon"));
    m_icon->setFixedSize(iconSize, iconSize);
    auto* shadow = new QGraphicsDropShadowEffect(m_icon);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, float(shadowOpacity)));
    shadow->setBlurRadius(shadowBlurRadius);
    shadow->setOffset(0, shadowOffset);
    // The label takes ownership of the effect.
    m_icon->setGraphicsEffect(shadow);
    header->addWidget(m_icon, 0, Qt::AlignTop);

    auto* info = new QVBoxLayout;
    info->setSpacing(infoSpacing);
    auto* names = new QVBoxLayout;
    names->setSpacing(nameSpacing);
    m_nameCaption = new QLabel(Localized::tr("Dock Name"), content);
    m_nameCaption->setFont(TextStyles::subheadline());
    m_name = new QLabel(Localized::tr("Orvane"), content);
    m_name->setFont(TextStyles::body());
    m_name->setAccessibleDescription(m_nameCaption->text());
    names->addWidget(m_nameCaption);
    names->addWidget(m_name);
    info->addLayout(names);
    m_open = new QPushButton(Localized::tr("Open Orvane"), content);
    m_open->setObjectName(QStringLiteral("openOrvaneButton"));
    CompanionStyle::setButtonRole(m_open, ButtonRole::Prominent);
    // The store is held by a QPointer, which turns null if the store is destroyed before this
    // view, so it is checked at each click. The URL only decides whether to ask; it is not passed
    // on.
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (m_store && m_orvaneURL)
            m_store->openHost();
    });
    info->addWidget(m_open, 0, Qt::AlignLeft);
    header->addLayout(info);
    header->addStretch(1);
    column->addLayout(header);

    m_status = new CompanionStatusPanel(content);
    m_status->setInstalled(true);
    m_status->setLocked(true);
    column->addWidget(m_status);
    column->addStretch(1);

    // Qt needs the content's layout to be in place before the widget is handed to the scroll area,
    // which then owns it.
    setWidget(content);
    refreshColors();
    // Hidden here because a first setOrvaneURL without a URL changes nothing: the empty URL and
    // the null icon's key equal the initial members, so it returns before reaching setVisible.
    m_icon->hide();
    m_open->hide();
}

QString MASFolderDetailView::title() const
{
    return Localized::tr("Orvane");
}

void MASFolderDetailView::setOrvaneURL(const std::optional<QString>& orvaneURL)
{
    // The window asks again whenever the Dock apps change; the same icon at the same place needs no new picture.
    const QIcon icon = orvaneURL ? FileIconCache::shared().icon(*orvaneURL) : QIcon();
    // Both must match. An icon replaced at the same path has another cache key and is drawn again,
    // and a new path is stored even if its icon is the same.
    if (m_orvaneURL == orvaneURL && m_iconKey == icon.cacheKey())
        return;
    m_orvaneURL = orvaneURL;
    m_iconKey = icon.cacheKey();
    if (m_orvaneURL) {
        const qreal ratio = devicePixelRatioF();
        // The picture is made in device pixels: 72 points at a ratio of 1.5 need 108 pixels.
        const int pixels = int(std::lround(iconSize * ratio));
        QPixmap pixmap = icon.pixmap(QSize(pixels, pixels));
        // An icon never grows past its largest image; a generic one may be far below 72 points.
        if (pixmap.size() != QSize(pixels, pixels))
            pixmap = pixmap.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Set after any scaling, so that 108 pixels at a ratio of 1.5 take up 72 points. At a
        // ratio of 1 the picture would be larger than the label's fixed size.
        pixmap.setDevicePixelRatio(ratio);
        m_icon->setPixmap(pixmap);
    } else {
        m_icon->clear();
    }
    m_icon->setVisible(m_orvaneURL.has_value());
    m_open->setVisible(m_orvaneURL.has_value());
}

void MASFolderDetailView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        refreshColors();
    QScrollArea::changeEvent(event);
}

void MASFolderDetailView::refreshColors()
{
    const QColor secondary = SemanticColors::secondaryLabel(ColorSchemes::of(this));
    SemanticColors::setTextColor(m_nameCaption, secondary);
    SemanticColors::setTextColor(m_name, secondary);
    // White in both colour schemes, unlike the labels, because it lies on the prominent button and
    // not on the view's background.
    m_open->setIcon(Symbols::icon(u"arrow.up.right.square", Qt::white));
}
