/*
 * Checks the choice between Qt's software scene graph and its default in two halves. A table of
 * hand-filled DisplayFacts goes through prefersSoftwareSceneGraph, which needs no display, and a
 * second table sets environment variables and looks at what currentDisplayFacts makes of them. A
 * last test reads the facts from a live X server and is skipped elsewhere. The environment belongs
 * to the whole process, so the test that changes it puts it back before it compares anything.
 */
#include "scene_graph.h"

#include <QGuiApplication>
#include <QTest>

using quorvanta::host::currentDisplayFacts;
using quorvanta::host::DisplayFacts;
using quorvanta::host::prefersSoftwareSceneGraph;

// addColumn and QFETCH handle a column's type through Qt's metatype system. The macro specialises
// a Qt template, so it stands outside any namespace.
Q_DECLARE_METATYPE(DisplayFacts::Platform)

// Which displays get Qt Quick's software scene graph instead of Qt's default.
class TestSceneGraph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data()
    {
        QTest::addColumn<DisplayFacts::Platform>("platform");
        QTest::addColumn<bool>("backendNamed");
        QTest::addColumn<bool>("softwareGlForced");
        QTest::addColumn<bool>("directRendering");
        QTest::addColumn<bool>("software");

        using P = DisplayFacts::Platform;
        QTest::newRow("X11 with a GPU") << P::X11 << false << false << true << false;
        QTest::newRow("X11 without direct rendering (Xvfb, remote)")
            << P::X11 << false << false << false << true;
        QTest::newRow("X11, software GL forced") << P::X11 << false << true << true << true;
        QTest::newRow("Wayland with a render node")
            << P::Wayland << false << false << true << false;
        QTest::newRow("Wayland without one") << P::Wayland << false << false << false << true;
        // Without a named backend these facts would give true, as in the Xvfb row above;
        // backendNamed alone turns the answer to false.
        QTest::newRow("a scene graph the user named is kept")
            << P::X11 << true << false << false << false;
        QTest::newRow("named, even with software GL")
            << P::Wayland << true << true << false << false;
        // Forced software GL and missing direct rendering would each be enough on X11, yet the
        // platform decides first here.
        QTest::newRow("other platforms keep Qt's default (Windows, offscreen)")
            << P::Other << false << true << false << false;
    }

    void choice()
    {
        QFETCH(DisplayFacts::Platform, platform);
        QFETCH(bool, backendNamed);
        QFETCH(bool, softwareGlForced);
        QFETCH(bool, directRendering);
        QFETCH(bool, software);
        DisplayFacts facts;
        facts.platform = platform;
        facts.backendNamed = backendNamed;
        facts.softwareGlForced = softwareGlForced;
        facts.directRendering = directRendering;
        QCOMPARE(prefersSoftwareSceneGraph(facts), software);
    }

    void environment_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("forced");

        QTest::newRow("nothing set") << QByteArray() << QByteArray() << false << false;
        QTest::newRow("QT_QUICK_BACKEND")
            << QByteArray("QT_QUICK_BACKEND") << QByteArray("software") << true << false;
        QTest::newRow("QSG_RHI_BACKEND")
            << QByteArray("QSG_RHI_BACKEND") << QByteArray("opengl") << true << false;
        QTest::newRow("LIBGL_ALWAYS_SOFTWARE=1")
            << QByteArray("LIBGL_ALWAYS_SOFTWARE") << QByteArray("1") << false << true;
        // The value is in capitals, unlike the row's name, so the row passes only if TRUE counts
        // as forced too.
        QTest::newRow("LIBGL_ALWAYS_SOFTWARE=true")
            << QByteArray("LIBGL_ALWAYS_SOFTWARE") << QByteArray("TRUE") << false << true;
        QTest::newRow("LIBGL_ALWAYS_SOFTWARE=0")
            << QByteArray("LIBGL_ALWAYS_SOFTWARE") << QByteArray("0") << false << false;
    }

    void environment()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(bool, named);
        QFETCH(bool, forced);
        // QMLSCENE_DEVICE has no row of its own but is cleared with the rest, so that a value
        // inherited from the shell cannot reach the result.
        const QByteArray names[] = {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND",
                                    "LIBGL_ALWAYS_SOFTWARE"};
        QHash<QByteArray, QByteArray> saved;
        for (const QByteArray &name : names) {
            saved.insert(name, qgetenv(name.constData()));
            qunsetenv(name.constData());
        }
        // The "nothing set" row has no variable name and leaves all four unset.
        if (!variable.isEmpty()) {
            qputenv(variable.constData(), value);
        }
        const DisplayFacts facts = currentDisplayFacts();
        // Restoring comes before the comparisons because a failing QCOMPARE returns from the
        // function at once, and the changed environment would leak into the tests that follow.
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            // qgetenv gives an empty array for a variable that was absent, so that one is removed
            // again instead of being set to empty text.
            if (it.value().isEmpty()) {
                qunsetenv(it.key().constData());
            } else {
                qputenv(it.key().constData(), it.value());
            }
        }
        QCOMPARE(facts.backendNamed, named);
        QCOMPARE(facts.softwareGlForced, forced);
    }

    // Run by with_window_manager.sh on Xvfb, which draws OpenGL on the CPU only.
    void xvfbHasNoDirectRendering()
    {
        // "xcb" is the name of Qt's X11 platform plug-in; QSKIP returns, so the checks below run
        // only there.
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server");
        }
        const DisplayFacts facts = currentDisplayFacts();
        QCOMPARE(facts.platform, DisplayFacts::Platform::X11);
        QVERIFY(!facts.directRendering);
    }
};

// A GUI application object is needed here: platformName() reports the plug-in which that object
// loads.
QTEST_MAIN(TestSceneGraph)
#include "tst_scene_graph.moc"
