#include "features/timer/timer_glyph.h"

#include <QFontMetricsF>
#include <QImage>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

/// The box of the pixels darker than mid-grey.
QRect inkBox(const QImage &picture)
{
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) < 128) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

} // namespace

// A character of the big time: where its ink lands, and that each picture is drawn only once.
class TestTimerGlyph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void init()
    {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(400, 400);
        m_window->setColor(Qt::white);
        m_glyph = new TimerGlyph(m_window->contentItem());
        QFont font;
        font.setPixelSize(200);
        font.setBold(true);
        m_glyph->setFont(font);
        m_glyph->setColor(Qt::black);
        m_glyph->setPosition(QPointF(50, 40));
        m_glyph->setWidth(220);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    // Laid out as a one-line text: centred on its advance, the baseline at the ascent.
    void inkWhereTextPutsIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("8") << "8";
        QTest::newRow("1") << "1";
        QTest::newRow(":") << ":";
    }
    void inkWhereTextPutsIt()
    {
        QFETCH(QString, text);
        m_glyph->setText(text);
        const QFontMetricsF metrics(m_glyph->font());
        QCOMPARE(m_glyph->implicitHeight(), metrics.height());
        QCOMPARE(m_glyph->implicitWidth(), metrics.horizontalAdvance(text));

        QTRY_VERIFY(!inkBox(m_window->grabWindow()).isEmpty());
        const QRect ink = inkBox(m_window->grabWindow());
        const QPointF pen(50 + (220 - metrics.horizontalAdvance(text)) / 2, 40 + metrics.ascent());
        const QRect expected = metrics.tightBoundingRect(text).translated(pen).toAlignedRect();
        const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
        QVERIFY2(near(ink.left(), expected.left()) && near(ink.right(), expected.right()) &&
                     near(ink.top(), expected.top()) && near(ink.bottom(), expected.bottom()),
                 qPrintable(QStringLiteral("ink %1,%2 %3×%4, text's box %5,%6 %7×%8")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(expected.x())
                                .arg(expected.y())
                                .arg(expected.width())
                                .arg(expected.height())));
    }

    // Seconds coming back to a character shown before draw nothing new; a new colour does.
    void picturesAreDrawnOnce()
    {
        const auto show = [this](const QString &text, QColor colour) {
            m_glyph->setText(text);
            m_glyph->setColor(colour);
            m_window->grabWindow();
        };
        show(QStringLiteral("4"), Qt::black);
        const int before = TimerGlyph::cachedPictures();
        show(QStringLiteral("5"), Qt::black);
        show(QStringLiteral("4"), Qt::black);
        show(QStringLiteral("5"), Qt::black);
        QCOMPARE(TimerGlyph::cachedPictures(), before + 1);
        show(QStringLiteral("5"), Qt::red);
        QCOMPARE(TimerGlyph::cachedPictures(), before + 2);
        // And the red one is what is shown.
        const QImage picture = m_window->grabWindow();
        const QRect ink = inkBox(picture);
        QVERIFY(!ink.isEmpty());
        const QColor centre = picture.pixelColor(ink.center());
        QVERIFY2(centre.red() > 200 && centre.green() < 60, qPrintable(centre.name()));
    }

    // A new second is drawn in one frame: the software render loop draws a second, empty one
    // when an update is asked for during the polish.
    void aNewCharacterCostsOneFrame()
    {
        QSignalSpy frames(m_window.get(), &QQuickWindow::frameSwapped);
        m_glyph->setText(QStringLiteral("4"));
        QTRY_VERIFY(!frames.isEmpty());
        QTest::qWait(100);
        frames.clear();
        m_glyph->setText(QStringLiteral("5"));
        QTRY_COMPARE(frames.size(), 1);
        QTest::qWait(200);
        QCOMPARE(frames.size(), 1);
    }

    // On a backdrop, the next second's picture leaves nothing of the last one, also where the
    // item sits between pixels: what is shown is what a window that never showed anything else
    // shows.
    void backdropPicturesLeaveNoTrace()
    {
        const QPointF between(50.4, 40.6);
        m_glyph->setBackdrop(Qt::white);
        m_glyph->setPosition(between);
        m_glyph->setText(QStringLiteral("8"));
        QTRY_VERIFY(!inkBox(m_window->grabWindow()).isEmpty());
        m_glyph->setText(QStringLiteral("7"));
        const QImage shown = m_window->grabWindow();

        QQuickWindow fresh;
        fresh.resize(m_window->size());
        fresh.setColor(Qt::white);
        auto *glyph = new TimerGlyph(fresh.contentItem());
        glyph->setFont(m_glyph->font());
        glyph->setColor(Qt::black);
        glyph->setBackdrop(Qt::white);
        glyph->setPosition(between);
        glyph->setWidth(m_glyph->width());
        glyph->setText(QStringLiteral("7"));
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        const QImage reference = fresh.grabWindow();

        QCOMPARE(shown.size(), reference.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                differing += shown.pixel(x, y) != reference.pixel(x, y) ? 1 : 0;
            }
        }
        QCOMPARE(differing, 0);
    }

private:
    std::unique_ptr<QQuickWindow> m_window;
    TimerGlyph *m_glyph = nullptr;
};

QTEST_MAIN(TestTimerGlyph)
#include "tst_timer_glyph.moc"
