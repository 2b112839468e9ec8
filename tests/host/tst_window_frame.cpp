#include "core/provider_container.h"
#include "shell/quorvanta_main.h"
#include "support/memory_preferences_store.h"
#include "window_frame.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

// The main window as the program opens it, read back from the platform: its outer frame, not
// only its client area, at (10, 10) and 1280 × 720. Run by with_window_manager.sh on a private X
// server with a window manager; where the platform draws no frame there is nothing to check.
class TestWindowFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void outerFrameAtItsPlace()
    {
        ProviderContainer container;
        QQmlApplicationEngine engine;
        QVERIFY(startQuorvanta(engine, container, std::make_shared<MemoryPreferencesStore>(), {}));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);

        quorvanta::host::placeWindowFrame(*window, quorvanta::host::kMainWindowFrame);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // A window manager frames the window after it is mapped.
        if (!QTest::qWaitFor([window] { return !window->frameMargins().isNull(); }, 3000)) {
            QSKIP(qPrintable(QStringLiteral("the platform reports no window frame (") +
                             QGuiApplication::platformName() + u')'));
        }
        QTRY_COMPARE(window->frameGeometry(), QRect(10, 10, 1280, 720));
        // The frame is really around the client area, which is smaller.
        QVERIFY(window->geometry() != window->frameGeometry());
        QVERIFY(window->frameGeometry().contains(window->geometry()));

        // It stays there once settled.
        QTest::qWait(300);
        QCOMPARE(window->frameGeometry(), QRect(10, 10, 1280, 720));
    }
};

QTEST_MAIN(TestWindowFrame)
#include "tst_window_frame.moc"
