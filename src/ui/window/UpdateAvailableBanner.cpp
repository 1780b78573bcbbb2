/*
 * Adds a download button and a close button to a blue TopBanner and reports clicks on them as
 * signals; it neither opens the URL nor hides itself. setInfo supplies the version for the title
 * and the URL for the download, so it has to be called before the banner has a title to show.
 */
#include "ui/window/UpdateAvailableBanner.h"

#include "base/Localized.h"
#include "ui/kit/CompanionStyle.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/Symbols.h"

#include <QEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int closeGlyphSize = 11;

} // namespace

UpdateAvailableBanner::UpdateAvailableBanner(QWidget* parent)
    : TopBanner(Tint::Blue, QStringLiteral("arrow.down.circle.fill"), parent)
    , m_download(new QPushButton(Localized::tr("Download"), this))
    , m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("updateAvailableBanner"));
    setSubtitle(Localized::tr("Download the latest version to get new features and bug fixes."));

    m_download->setObjectName(QStringLiteral("downloadUpdateButton"));
    CompanionStyle::setButtonRole(m_download, ButtonRole::Prominent);
    CompanionStyle::makeSmall(m_download);
    // The URL is read at the time of the click, so a later setInfo takes effect without connecting
    // again. An invalid URL, such as an empty one, emits no signal.
    connect(m_download, &QPushButton::clicked, this, [this] {
        // Nothing is said when the URL cannot be opened.
        if (m_info.downloadURL.isValid())
            Q_EMIT downloadRequested(m_info.downloadURL);
    });

    m_close->setObjectName(QStringLiteral("dismissUpdateButton"));
    m_close->setAutoRaise(true);
    // Lets the button take focus by the Tab key as well as by a click.
    m_close->setFocusPolicy(Qt::StrongFocus);
    m_close->setIconSize(QSize(closeGlyphSize, closeGlyphSize));
    m_close->setText(Localized::tr("Dismiss Update"));
    m_close->setToolTip(Localized::tr("Dismiss Update"));
    m_close->setAccessibleName(Localized::tr("Dismiss Update"));
    // Only the glyph is drawn, so the tooltip and accessible name have to say what the button
    // does.
    m_close->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(m_close, &QToolButton::clicked, this, &UpdateAvailableBanner::dismissRequested);
    refreshCloseIcon();

    // Download is added first, which leaves the close button at the outer end.
    addTrailingWidget(m_download);
    addTrailingWidget(m_close);
}

void UpdateAvailableBanner::setInfo(const UpdateInfo& info)
{
    m_info = info;
    setTitle(titleFor(info.version));
}

QString UpdateAvailableBanner::titleFor(const QString& version)
{
    return Localized::tr("Orvane Companion %1 available").arg(version);
}

void UpdateAvailableBanner::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        refreshCloseIcon();
    // The base class recolours the symbol and texts, so it must receive the event too.
    TopBanner::changeEvent(event);
}

void UpdateAvailableBanner::refreshCloseIcon()
{
    // The colour is passed in when the icon is made, so a new palette needs a new icon.
    m_close->setIcon(
        Symbols::icon(u"xmark", SemanticColors::secondaryLabel(ColorSchemes::of(this)), SymbolWeight::Medium));
}
