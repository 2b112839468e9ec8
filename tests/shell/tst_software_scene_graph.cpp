#include "core/provider_container.h"
#include "features/updates/update_check.h"
#include "shell/providers.h"
#include "shell/quorvanta_main.h"
#include "shell/software_scene_graph.h"
#include "support/memory_preferences_store.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

namespace {

int distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

} // namespace

// The home screen drawn by Qt Quick's software scene graph, as on a display without a GPU: the
// Material style's raised controls keep their fill, and hovering a control draws nothing in
// another place of the window.
class TestSoftwareSceneGraph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QVERIFY(usesSoftwareSceneGraph());
    }

    void init()
    {
        auto store = std::make_shared<MemoryPreferencesStore>();
        QCOMPARE(
            QCoro::waitFor(store->setString(QStringLiteral("language_code"), QStringLiteral("en"))),
            PreferencesStore::WriteStatus::ok);
        m_container = std::make_unique<ProviderContainer>();
        m_container->overrideWith(updateInfoProvider, UpdateCheck::settled(std::nullopt));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        QVERIFY(startQuorvanta(*m_engine, *m_container, store, {}));
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QTRY_VERIFY(item("newButton") && item("settingsButton"));
        // The screen's entrance has settled.
        QTest::qWait(400);
    }

    void cleanup()
    {
        m_engine.reset();
        m_container.reset();
    }

    // The round add button's fill is drawn through the style's elevation effect.
    void raisedButtonKeepsItsFill()
    {
        QQuickItem *button = item("newButton");
        const QImage picture = m_window->grabWindow();
        const QPointF centre = button->mapToScene(QPointF(button->width(), button->height()) / 2);
        // Inside the circle, off the plus sign.
        const QColor fill = picture.pixelColor((centre - QPointF(14, 14)).toPoint());
        const QColor page = picture.pixelColor(button->mapToScene(QPointF(-12, -12)).toPoint());
        QVERIFY2(distance(fill, page) > 200,
                 qPrintable(fill.name() + QStringLiteral(" on ") + page.name()));
    }

    // A hovered tool button changes nothing outside itself (Qt's software renderer would draw
    // the style's hover circle at the window's corner).
    void hoverDrawsOnlyOnTheControl()
    {
        QQuickItem *button = item("settingsButton");
        const QRectF area = button->mapRectToScene(button->boundingRect());
        const QImage before = m_window->grabWindow();
        QTest::mouseMove(m_window, area.center().toPoint());
        // Less than the tooltip's delay, more than the hover circle takes to appear.
        QTest::qWait(300);
        const QImage after = m_window->grabWindow();
        QCOMPARE(after.size(), before.size());
        int changedOutside = 0;
        for (int y = 0; y < before.height(); y += 2) {
            for (int x = 0; x < before.width(); x += 2) {
                if (!area.contains(x, y) && before.pixel(x, y) != after.pixel(x, y)) {
                    ++changedOutside;
                }
            }
        }
        QCOMPARE(changedOutside, 0);
    }

    // A change elsewhere in the window repaints only that place. Shown through their layers'
    // textures, the raised buttons were painted again in every frame, whatever had changed.
    void aChangeElsewhereLeavesRaisedButtonsAlone()
    {
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nRectangle { width: 8; height: 8; color: \"red\" }",
                          QUrl());
        auto *mark = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(mark, qPrintable(component.errorString()));
        mark->setParent(m_window->contentItem());
        mark->setParentItem(m_window->contentItem());
        QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
        QTRY_VERIFY(!frames.isEmpty());
        QTest::qWait(200);

        // The software renderer says what it paints in each frame.
        s_painted.clear();
        QLoggingCategory::setFilterRules(
            QStringLiteral("qt.scenegraph.softwarecontext.renderer.debug=true"));
        const QtMessageHandler previous = qInstallMessageHandler(collectPainted);
        frames.clear();
        mark->setProperty("color", QColor(Qt::blue));
        QTRY_VERIFY(!frames.isEmpty());
        QTest::qWait(200);
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        QVERIFY(!s_painted.isEmpty());
        QQuickItem *button = item("newButton");
        const QRect buttonArea = button->mapRectToScene(button->boundingRect()).toAlignedRect();
        for (const QRect &painted : std::as_const(s_painted)) {
            QVERIFY2(!painted.intersects(buttonArea),
                     qPrintable(QStringLiteral("painted %1,%2 %3x%4")
                                    .arg(painted.x())
                                    .arg(painted.y())
                                    .arg(painted.width())
                                    .arg(painted.height())));
        }
    }

private:
    /// The rectangles of "render QRegion(…)" lines, not their bounds.
    static void collectPainted(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (!message.startsWith(QLatin1String("render QRegion("))) {
            return;
        }
        static const QRegularExpression rect(QStringLiteral("\\((\\d+),(\\d+) (\\d+)x(\\d+)\\)"));
        QString rects = message;
        if (const qsizetype list = message.indexOf(QLatin1String(" - [")); list >= 0) {
            rects = message.mid(list);
        }
        for (auto match = rect.globalMatch(rects); match.hasNext();) {
            const auto found = match.next();
            s_painted.append(QRect(found.captured(1).toInt(), found.captured(2).toInt(),
                                   found.captured(3).toInt(), found.captured(4).toInt()));
        }
    }

    static inline QList<QRect> s_painted;

    QQuickItem *item(const char *name) const
    {
        return m_window->findChild<QQuickItem *>(QLatin1String(name));
    }

    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

QTEST_MAIN(TestSoftwareSceneGraph)
#include "tst_software_scene_graph.moc"
