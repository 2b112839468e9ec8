#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// One character of the big time. Its picture is drawn once per character, font, colour and
/// size and kept in a small cache shared by every glyph item, so a new second shows pictures
/// drawn before: at these sizes a text item would fill each glyph's outline again every frame.
/// Laid out like a single-line text item: implicit height the font's line height, the
/// character centred on its advance, its baseline at the font's ascent.
class TimerGlyph : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    /// The colour the character stands on, when it is one opaque colour: the picture is then
    /// drawn on it and hides what lies beneath, so a new second paints only the picture.
    /// Transparent (the default) draws the character alone.
    Q_PROPERTY(QColor backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)

public:
    explicit TimerGlyph(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor backdrop() const { return m_backdrop; }
    void setBackdrop(const QColor &backdrop);

    /// Glyph pictures drawn so far and still kept, for tests and benchmarks.
    static int cachedPictures();

Q_SIGNALS:
    void textChanged();
    void colorChanged();
    void fontChanged();
    void backdropChanged();

protected:
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    /// Works out the picture at the next polish and updates the node in the same frame.
    void scheduleRefresh();
    /// Keeps what every new second would otherwise ask the font for again.
    void takeFontMetrics();

    QString m_text;
    QColor m_color = Qt::black;
    QColor m_backdrop = Qt::transparent;
    QFont m_font;
    QString m_fontKey;
    qreal m_ascent = 0;
    qreal m_lineHeight = 0;
    // The picture to show and where, in item coordinates; made on the GUI thread (polish),
    // turned into a texture on the render thread only when it changed.
    QImage m_picture;
    QRectF m_pictureRect;
    bool m_pictureChanged = false;
};
