// The Linux camera end to end: a session runs on a fake clock, the timer screen pushes its
// states through the presenter and the real plug-in into the state file, and the plug-in's camera
// feeds frames into a FIFO named as the camera device. The frames read from the FIFO must show,
// to tesseract, the time that was current.

#include "camera_picture.h"
#include "camera_test_support.h"
#include "features/camera/virtual_camera.h"
#include "features/timer/timer_screen.h"
#include "platform/quorvanta_win/channel_host.h"
#include "platform/quorvanta_win/quorvanta_win.h"
#include "quorvanta_win/quorvanta_win_plugin_c_api.h"
#include "support/timer_screen_services.h"

#include <QCoro/QCoroTask>
#include <QQmlExtensionPlugin>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

using namespace quorvanta_win::camera::testing;

namespace {

// What a consumer of the camera sees now: a fresh frame (one written after the state reached
// the file), as a picture.
quorvanta_win::camera::Surface currentPicture(FifoReader &reader)
{
    // The pushes travel through the event loop; the feeder picks the file up within a frame.
    QTest::qWait(150);
    const std::vector<std::uint8_t> frame = reader.waitFrames(3);
    return surfaceFromYuyv(frame, 1280, 720);
}

// The labels and, read on their own, the digits of what the camera shows.
QString readPicture(const quorvanta_win::camera::Surface &picture, const QString &name)
{
    const std::string file = "feed-" + name.toStdString();
    const std::filesystem::path png = screenshotFolder() / (file + ".png");
    if (!writePng(png, picture))
        return {};
    return QString::fromStdString(withoutSpaces(ocr(png, "eng")) + " " + readTime(picture, file));
}

bool near(quorvanta_win::camera::Rgb a, quorvanta_win::camera::Rgb b)
{
    return std::abs(a.r - b.r) <= 4 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 4;
}

} // namespace

class TestCameraFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSessionReachesTheCameraAsFrames()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray fifo = QFile::encodeName(folder.filePath(QStringLiteral("camera.fifo")));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        qputenv("PUBLIC", QFile::encodeName(folder.path()));
        qputenv("QUORVANTA_CAMERA_DEVICE", fifo);

        const TimerConfig config{.id = QStringLiteral("feed"),
                                 .name = QStringLiteral("Camera feed"),
                                 .tableSize = 2,
                                 .appealTimeSec = 30,
                                 .questionMode = QuestionMode::none,
                                 .questionerCount = 0,
                                 .timePerQuestionerSec = 0,
                                 .questionerBufferTimeSec = 0,
                                 .sharedQuestionTimeSec = 0,
                                 .bufferTimeSec = 0,
                                 .recordingEnabled = false};
        TimerScreenServices services(config);
        FakeClock &clock = services.clock();

        auto host = std::make_unique<ChannelHost>();
        QVERIFY(host->registerPlugin(&QuorvantaWinPluginCApiRegisterWithRegistrar));
        QuorvantaWin::setChannelHost(host.get());
        VirtualCamera::reset();
        QCoro::waitFor(VirtualCamera::startIfSupported());
        QVERIFY(VirtualCamera::isStarted());

        FifoReader reader(std::filesystem::path(fifo.toStdString()));
        QString text;
        {
            TimerScreen screen;
            screen.setConfigId(QStringLiteral("feed"));
            text = readPicture(currentPicture(reader), QStringLiteral("summary"));
            QVERIFY2(text.contains(QStringLiteral("Camerafeed")), qPrintable(text));

            screen.goToTimer();
            screen.startTimer();
            for (int t = 0; t < 13'000; t += 100)
                clock.tick(100);
            QCOMPARE(screen.timeText(), QStringLiteral("00:17"));
            auto picture = currentPicture(reader);
            text = readPicture(picture, QStringLiteral("running"));
            QVERIFY2(text.contains(QStringLiteral("00:17")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("AppealTime")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Round1/2")), qPrintable(text));

            for (int t = 0; t < 14'000; t += 100)
                clock.tick(100);
            QCOMPARE(screen.timeText(), QStringLiteral("00:03"));
            picture = currentPicture(reader);
            QVERIFY(near(picture.rgbAt(8, 8), quorvanta_win::camera::colours::threeSeconds));
            text = readPicture(picture, QStringLiteral("amber"));
            QVERIFY2(text.contains(QStringLiteral("00:03")), qPrintable(text));
        }
        // Leaving the screen shows the idle display again.
        text = readPicture(currentPicture(reader), QStringLiteral("idle"));
        QVERIFY2(text.contains(QStringLiteral("Waiting")), qPrintable(text));

        // Unloading the plug-in stops the camera: the FIFO sees its writer go.
        QuorvantaWin::setChannelHost(nullptr);
        host.reset();
        QVERIFY(reader.waitFrames(1, 1).empty());
        VirtualCamera::reset();
        qunsetenv("QUORVANTA_CAMERA_DEVICE");
    }
};

QTEST_GUILESS_MAIN(TestCameraFeed)
#include "tst_camera_feed.moc"
