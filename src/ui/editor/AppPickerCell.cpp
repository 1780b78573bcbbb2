#include "ui/editor/AppPickerCell.h"

#include "ui/appearance/FileIconCache.h"
#include "ui/editor/CellPainting.h"
#include "ui/kit/Animations.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/SemanticColors.h"

#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int durationMs = 100;
constexpr int nameLines = 2;
constexpr double addedIconOpacity = 0.4;
constexpr double selectedFillOpacity = 0.12;
constexpr double selectedOutlineOpacity = 0.4;
constexpr double hoverFillOpacity = 0.06;
constexpr qreal outlineWidth = 1.5;
constexpr qreal badgeSize = 15;
constexpr qreal badgeOffset = 5;
constexpr qreal focusRingWidth = 2;

} // namespace

AppPickerCell::AppPickerCell(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(cellSize());
}

void AppPickerCell::setURL(const QUrl& url)
{
    if (m_url == url)
        return;
    m_url = url;
    m_icon = QPixmap();
    setText(appName(url));
    setAccessibleName(text());
    setToolTip(QDir::cleanPath(url.toLocalFile()));
    update();
}

void AppPickerCell::setAlreadyAdded(bool alreadyAdded)
{
    if (m_alreadyAdded == alreadyAdded)
        return;
    m_alreadyAdded = alreadyAdded;
    if (alreadyAdded)
        setChecked(false);
    // Not a control to operate any more: no clicks, no keyboard focus, and assistive technology says so.
    setEnabled(!alreadyAdded);
    update();
}

QString AppPickerCell::appName(const QUrl& url)
{
    return QFileInfo(QDir::cleanPath(url.toLocalFile())).completeBaseName();
}

QSize AppPickerCell::cellSize()
{
    const QFont font = TextStyles::caption();
    const qreal height = 2 * padding + iconSize + spacing + QFontMetricsF(font).lineSpacing() * nameLines;
    return QSize(int(std::ceil(nameWidth + 2 * padding)), int(std::ceil(height)));
}

void AppPickerCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const ColorScheme scheme = ColorSchemes::of(this);
    const QColor blue = SemanticColors::blue(scheme);
    const QRectF cell =
        QRectF(rect()).adjusted(outlineWidth / 2, outlineWidth / 2, -outlineWidth / 2, -outlineWidth / 2);
    const QPainterPath shape = continuousRoundedRect(cell, cornerRadius);

    if (m_selectedProgress > 0)
        painter.fillPath(shape, SemanticColors::withOpacity(blue, selectedFillOpacity * m_selectedProgress));
    if (!m_alreadyAdded && m_hoverProgress > 0 && m_selectedProgress < 1) {
        const double opacity = hoverFillOpacity * m_hoverProgress * (1 - m_selectedProgress);
        painter.fillPath(shape, SemanticColors::withOpacity(SemanticColors::label(scheme), opacity));
    }
    if (m_selectedProgress > 0) {
        painter.setPen(
            QPen(SemanticColors::withOpacity(blue, selectedOutlineOpacity * m_selectedProgress), outlineWidth));
        painter.drawPath(shape);
    }
    if (hasFocus() && m_showsFocusRing) {
        painter.setPen(QPen(SemanticColors::withOpacity(SemanticColors::accent(this), 0.8), focusRingWidth));
        painter.drawPath(continuousRoundedRect(cell.adjusted(1, 1, -1, -1), cornerRadius - 1));
    }

    const QRectF iconRect(width() / 2.0 - iconSize / 2, padding, iconSize, iconSize);
    const qreal ratio = devicePixelRatioF();
    if (m_icon.isNull() || !qFuzzyCompare(m_icon.devicePixelRatio(), ratio)) {
        const int pixels = int(std::lround(iconSize * ratio));
        m_icon = FileIconCache::shared().icon(m_url.toLocalFile()).pixmap(QSize(pixels, pixels));
        m_icon.setDevicePixelRatio(ratio);
    }
    painter.save();
    painter.setOpacity(m_alreadyAdded ? addedIconOpacity : 1.0);
    painter.drawPixmap(iconRect, m_icon, QRectF(m_icon.rect()));
    painter.restore();

    if (isChecked() || m_alreadyAdded) {
        const QPointF centre(iconRect.right() - badgeSize / 2 + badgeOffset,
                             iconRect.top() + badgeSize / 2 - badgeOffset);
        const QColor disc = isChecked() ? blue : SemanticColors::secondaryLabel(scheme);
        CellPainting::drawTwoToneSymbol(painter, u"checkmark.circle.fill", centre, badgeSize, SymbolWeight::Regular,
                                        Qt::white, disc);
    }

    painter.setPen(m_alreadyAdded ? SemanticColors::secondaryLabel(scheme) : SemanticColors::label(scheme));
    CellPainting::drawWrappedText(painter, QPointF(width() / 2.0 - nameWidth / 2, iconRect.bottom() + spacing),
                                  nameWidth, text(), TextStyles::caption(), nameLines);
}

void AppPickerCell::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void AppPickerCell::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void AppPickerCell::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The picker moves the focus through its grid.
        event->ignore();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void AppPickerCell::focusInEvent(QFocusEvent* event)
{
    // The ring is for finding the focus from the keyboard; a click shows none.
    m_showsFocusRing = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                       event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void AppPickerCell::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}

void AppPickerCell::checkStateSet()
{
    animate(m_selectedAnimation, m_selectedProgress, isChecked() ? 1 : 0);
}

void AppPickerCell::nextCheckState()
{
    if (!m_alreadyAdded)
        QAbstractButton::nextCheckState();
}

void AppPickerCell::setHovered(bool isHovered)
{
    if (m_isHovered == isHovered)
        return;
    m_isHovered = isHovered;
    animate(m_hoverAnimation, m_hoverProgress, isHovered ? 1 : 0);
}

void AppPickerCell::animate(QPointer<QVariantAnimation>& animation, qreal& value, qreal target)
{
    if (animation)
        animation->stop();
    if (qFuzzyCompare(value + 1, target + 1))
        return;
    if (!Animations::areEnabled(this)) {
        value = target;
        update();
        return;
    }
    auto* running = new QVariantAnimation(this);
    running->setStartValue(value);
    running->setEndValue(target);
    running->setDuration(durationMs);
    running->setEasingCurve(Animations::easeOut());
    connect(running, &QVariantAnimation::valueChanged, this, [this, &value](const QVariant& shown) {
        value = shown.toReal();
        update();
    });
    animation = running;
    running->start(QAbstractAnimation::DeleteWhenStopped);
}
