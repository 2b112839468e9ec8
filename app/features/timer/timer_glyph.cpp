#include "features/timer/timer_glyph.h"

#include <QCache>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>

namespace {

/// What a picture depends on; the item's width does not matter, only where it is placed.
struct PictureKey {
    QString text;
    QString fontKey;
    QRgb color;
    /// Opaque, or 0 for none.
    QRgb backdrop;
    qreal dpr;

    friend bool operator==(const PictureKey &a, const PictureKey &b) = default;
    friend size_t qHash(const PictureKey &key, size_t seed = 0)
    {
        return qHashMulti(seed, key.text, key.fontKey, key.color, key.backdrop, key.dpr);
    }
};

struct Picture {
    QImage image;
    /// Where it goes relative to the middle of the item at the baseline, in device-independent
    /// pixels.
    QRectF box;
};

/// Enough for every digit and the colon of the big time on its three backgrounds (the surface,
/// green and amber) at one size; a size or colour no longer shown ages out. Cost in KiB.
QCache<PictureKey, Picture> &pictures()
{
    static QCache<PictureKey, Picture> cache(8 * 1024);
    return cache;
}

/// The advance of `text` in `font` (whose key is `fontKey`): asked every second for the same
/// few characters.
qreal advanceOf(const QString &text, const QFont &font, const QString &fontKey)
{
    static QHash<QString, qreal> advances;
    const QString key = text + QLatin1Char('\n') + fontKey;
    if (const auto found = advances.constFind(key); found != advances.cend()) {
        return *found;
    }
    if (advances.size() > 256) {
        // Sizes no longer shown, after resizes.
        advances.clear();
    }
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    advances.insert(key, advance);
    return advance;
}

/// The ink of `text`, relative to the middle of its advance at the baseline.
QRectF centredInk(const QString &text, const QFontMetricsF &metrics)
{
    return metrics.tightBoundingRect(text).translated(-metrics.horizontalAdvance(text) / 2, 0);
}

/// The box a picture of `text` fills, relative to the middle of the item at the baseline. Every
/// digit shares one (the union of all ten), so a new second's picture covers the last one's
/// exactly: drawn on a backdrop, it leaves nothing of it at its edges.
QRectF sharedBox(const QString &text, const QFontMetricsF &metrics)
{
    QRectF box = centredInk(text, metrics);
    if (text.size() == 1 && text.front().isDigit()) {
        for (char digit = '0'; digit <= '9'; ++digit) {
            box |= centredInk(QString(QLatin1Char(digit)), metrics);
        }
    }
    // A margin for antialiasing and for ink the tight box rounds away.
    return box.adjusted(-2, -2, 2, 2);
}

Picture drawPicture(const QString &text, const QFont &font, QColor color, QRgb backdrop, qreal dpr)
{
    const QFontMetricsF metrics(font);
    const QRectF box = sharedBox(text, metrics);
    Picture picture;
    picture.box = box;
    picture.image = QImage(qMax(1, int(std::ceil(box.width() * dpr))),
                           qMax(1, int(std::ceil(box.height() * dpr))),
                           backdrop ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    picture.image.setDevicePixelRatio(dpr);
    picture.image.fill(backdrop ? QColor::fromRgb(backdrop) : QColor(Qt::transparent));
    QPainter painter(&picture.image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Grey antialiasing on an opaque picture too: subpixel antialiasing would fringe the strokes
    // with colour.
    QFont drawn = font;
    drawn.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoSubpixelAntialias));
    painter.setFont(drawn);
    painter.setPen(color);
    painter.drawText(QPointF(-metrics.horizontalAdvance(text) / 2, 0) - box.topLeft(), text);
    return picture;
}

} // namespace

TimerGlyph::TimerGlyph(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    takeFontMetrics();
    setImplicitHeight(m_lineHeight);
}

void TimerGlyph::takeFontMetrics()
{
    // A font's key spells out every attribute: made once per font, not at every new second.
    m_fontKey = m_font.key();
    const QFontMetricsF metrics(m_font);
    m_ascent = metrics.ascent();
    m_lineHeight = metrics.height();
}

void TimerGlyph::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    setImplicitWidth(advanceOf(m_text, m_font, m_fontKey));
    scheduleRefresh();
    Q_EMIT textChanged();
}

void TimerGlyph::setColor(const QColor &color)
{
    if (color == m_color) {
        return;
    }
    m_color = color;
    scheduleRefresh();
    Q_EMIT colorChanged();
}

void TimerGlyph::setBackdrop(const QColor &backdrop)
{
    if (backdrop == m_backdrop) {
        return;
    }
    m_backdrop = backdrop;
    scheduleRefresh();
    Q_EMIT backdropChanged();
}

void TimerGlyph::setFont(const QFont &font)
{
    if (font == m_font) {
        return;
    }
    m_font = font;
    takeFontMetrics();
    setImplicitSize(advanceOf(m_text, m_font, m_fontKey), m_lineHeight);
    scheduleRefresh();
    Q_EMIT fontChanged();
}

int TimerGlyph::cachedPictures()
{
    return int(pictures().size());
}

void TimerGlyph::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        scheduleRefresh();
    }
}

void TimerGlyph::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) {
        scheduleRefresh();
    }
}

void TimerGlyph::updatePolish()
{
    QImage image;
    QRectF rect;
    if (!m_text.isEmpty() && window()) {
        const qreal dpr = window()->effectiveDevicePixelRatio();
        const QRgb backdrop = m_backdrop.alpha() == 255 ? m_backdrop.rgba() : 0;
        const PictureKey key{m_text, m_fontKey, m_color.rgba(), backdrop, dpr};
        if (const Picture *cached = pictures().object(key)) {
            image = cached->image;
            rect = cached->box;
        } else {
            const Picture drawn = drawPicture(m_text, m_font, m_color, backdrop, dpr);
            image = drawn.image;
            rect = drawn.box;
            // The cache shares the pixels; a picture larger than the whole cache is not kept.
            pictures().insert(key, new Picture(drawn),
                              qMax<qsizetype>(1, image.sizeInBytes() / 1024));
        }
        // Centred on its advance, the baseline at the ascent, as a text item lays out one line;
        // at whole pixels and the picture's own size, so it is copied, not resampled.
        rect.translate(width() / 2, m_ascent);
        rect = QRectF(QPointF(std::round(rect.x() * dpr), std::round(rect.y() * dpr)) / dpr,
                      QSizeF(image.size()) / dpr);
    }
    if (image.cacheKey() != m_picture.cacheKey() || rect != m_pictureRect) {
        m_picture = image;
        m_pictureRect = rect;
        m_pictureChanged = true;
    }
}

void TimerGlyph::scheduleRefresh()
{
    // The node is marked for this frame here, before its polish: an update asked for from
    // updatePolish would cost the software render loop a second, empty frame.
    polish();
    update();
}

QSGNode *TimerGlyph::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (m_picture.isNull()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Nearest);
        m_pictureChanged = true;
    }
    if (m_pictureChanged) {
        node->setTexture(window()->createTextureFromImage(m_picture));
        m_pictureChanged = false;
    }
    node->setRect(m_pictureRect);
    node->setSourceRect(QRectF(QPointF(0, 0), m_picture.size()));
    return node;
}
