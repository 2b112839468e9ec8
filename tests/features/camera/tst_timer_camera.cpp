// What the meeting sees of a session: the timer screen's pushes to the virtual camera, read as the
// updateState calls that reach a fake plug-in, for every state of a session and for leaving it.

#include "core/timer_controller.h"
#include "fake_plugin.h"
#include "features/camera/virtual_camera.h"
#include "features/cues/sound_manager.h"
#include "features/timer/timer_screen.h"
#include "platform/quorvanta_win/channel_host.h"
#include "platform/quorvanta_win/quorvanta_win.h"
#include "shell/providers.h"
#include "storage/config_repository.h"
#include "support/fake_clock.h"
#include "support/memory_preferences_store.h"

#include <QCoro/QCoroTask>
#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

using namespace quorvanta::embedding;

namespace {

std::vector<Value> updateStates()
{
    std::vector<Value> states;
    for (const FakePlugin::Call &call : FakePlugin::calls()) {
        if (call.method == "updateState") {
            states.push_back(call.arguments);
        }
    }
    return states;
}

// Lets the pushes in flight reach the plug-in: each one is a message and its reply.
void deliver()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
}

// One presenter and two phases: a 2-second appeal, then a shared question block of 0 seconds.
const TimerConfig config{.id = QStringLiteral("cam"),
                         .name = QStringLiteral("Camera Day"),
                         .tableSize = 1,
                         .appealTimeSec = 2,
                         .questionMode = QuestionMode::shared,
                         .questionerCount = 3,
                         .timePerQuestionerSec = 30,
                         .questionerBufferTimeSec = 5,
                         .sharedQuestionTimeSec = 0,
                         .bufferTimeSec = 0,
                         .recordingEnabled = false};

// The texts of one key in every distinct update, in order.
QStringList texts(const std::vector<Value> &states, std::string_view key)
{
    QStringList seen;
    for (const Value &state : states) {
        const Value *value = state.find(key);
        const std::string *text = value ? value->getIf<std::string>() : nullptr;
        const QString line = text ? QString::fromStdString(*text) : QString();
        if (seen.isEmpty() || seen.last() != line) {
            seen << line;
        }
    }
    return seen;
}

} // namespace

class TestTimerCamera : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChannelHost> host;
    std::unique_ptr<ProviderContainer> container;
    QTemporaryDir sessions; // the records of the sessions run here
    std::shared_ptr<FakeClock> clock;

    void startCamera(bool supported)
    {
        FakePlugin::setSuccess("isSupported", Value(supported));
        FakePlugin::setSuccess("startVirtualCamera", Value(true));
        FakePlugin::setSuccess("updateState", Value(true));
        QCoro::waitFor(VirtualCamera::startIfSupported());
        QCOMPARE(VirtualCamera::isStarted(), supported);
        FakePlugin::clearCalls();
    }

private Q_SLOTS:
    void init()
    {
        VirtualCamera::reset();
        FakePlugin::reset();
        host = std::make_unique<ChannelHost>();
        QVERIFY(host->registerPlugin(&FakePlugin::registerWithRegistrar));
        QuorvantaWin::setChannelHost(host.get());

        auto store = std::make_shared<MemoryPreferencesStore>();
        QCoro::waitFor(store->setString(QStringLiteral("language_code"), QStringLiteral("en")));
        clock = std::make_shared<FakeClock>();
        container = std::make_unique<ProviderContainer>();
        container->overrideWith(sharedPreferencesProvider,
                                std::shared_ptr<PreferencesStore>(store));
        container->overrideWith(clockProvider, std::shared_ptr<Clock>(clock));
        container->overrideWith(sessionsFolderProvider, std::make_shared<QString>(sessions.path()));
        container->makeCurrent();
        QCoro::waitFor(container->read(configRepositoryProvider)->save(config));
    }

    void cleanup()
    {
        container.reset();
        QuorvantaWin::setChannelHost(nullptr);
        host.reset();
    }

    void pushesEveryStateOfASession()
    {
        startCamera(true);
        auto screen = std::make_unique<TimerScreen>();
        screen->setConfigId(QStringLiteral("cam"));
        deliver(); // the summary goes out once the first frame could be drawn

        screen->goToTimer();
        deliver();
        screen->startTimer();
        deliver();
        clock->tick(100); // 1.9 s left: shows 1
        deliver();
        screen->pauseResume(); // paused: the frozen time is pushed like a running one
        deliver();
        clock->advanceMs(5000);
        screen->pauseResume(); // resumed: nothing until the next tick
        deliver();
        const auto beforeTick = updateStates().size();
        clock->tick(100);
        deliver();
        QCOMPARE(updateStates().size(), beforeTick + 1);
        while (screen->view() == TimerScreen::Running) {
            clock->tick(100);
        }
        deliver();
        QCOMPARE(screen->view(), TimerScreen::Finished);
        const auto finished = updateStates().size();
        screen.reset(); // leaving
        deliver();

        std::vector<Value> states = updateStates();
        QVERIFY(states.size() > finished);
        // The running states of the count-down, each distinct one once, in order.
        states.erase(std::unique(states.begin(), states.end()), states.end());
        const std::vector<Value> expected{
            stateMap(0, "Camera Day", 0, {}, 0.0,
                     "Appeal Time  2 sec\nQuestion Time  0 sec\nSets  1\u00d7"),
            stateMap(2, "Appeal Time", 2, "Round 1 / 1"),
            stateMap(1, "Appeal Time", 2, "Round 1 / 1", 0.0),
            stateMap(1, "Appeal Time", 1, "Round 1 / 1", 0.5),
            // Paused: the main line says so, then the phase again once it runs on.
            stateMap(1, "Paused \u00b7 Appeal Time", 1, "Round 1 / 1", 0.5),
            stateMap(1, "Appeal Time", 1, "Round 1 / 1", 0.5),
            // Below one second the main line is the time-up text, also for the phase of 0 s,
            // which counts as fully elapsed.
            stateMap(1, "Time\u2019s up", 0, "Round 1 / 1", 1.0),
            stateMap(3, "Finished!"),
            stateMap(0, "Waiting to start"),
        };
        QCOMPARE(states, expected);
    }

    // A running order on the camera: the summary, the rounds and the pause before each
    // presenter name them, cut to what the state file holds without splitting a character.
    void namesPresentersOnTheCamera()
    {
        // 59 units of name and one character outside the basic plane: 61 units.
        const QString longName = QString(59, u'L') + QStringLiteral("\U0001F680");
        TimerConfig named = config;
        named.id = QStringLiteral("named");
        named.tableSize = 2;
        named.appealTimeSec = 1;
        named.questionMode = QuestionMode::none;
        named.bufferTimeSec = 1;
        named.presenters = {QStringLiteral("Team Alpha"), longName};
        QCOMPARE(QCoro::waitFor(container->read(configRepositoryProvider)->save(named)),
                 PreferencesStore::WriteStatus::ok);

        startCamera(true);
        {
            TimerScreen screen;
            screen.setConfigId(QStringLiteral("named"));
            deliver();
            screen.goToTimer();
            QCOMPARE(screen.roundText(), QStringLiteral("Team Alpha \u00b7 1/2"));
            screen.startTimer();
            deliver();
            while (screen.view() == TimerScreen::Running) {
                clock->tick(100);
                deliver();
            }
        }
        deliver();

        const std::vector<Value> states = updateStates();
        QVERIFY(!states.empty());
        QVERIFY(texts(states, "summary")
                    .first()
                    .startsWith(
                        QStringLiteral("Presenter  Team Alpha \u00b7 1/2\nAppeal Time  1 sec")));
        // The stored name was cut to 60 units, so its last character went whole; on the camera
        // the name gives way to the round.
        const QString cameraName = QString(56, u'L') + u'\u2026';
        QCOMPARE(texts(states, "round"),
                 (QStringList{QString(), QStringLiteral("Team Alpha \u00b7 1/2"),
                              QString(QStringLiteral("Next: ") + QString(56, u'L') + u'\u2026'),
                              QString(cameraName + QStringLiteral(" \u00b7 2/2")), QString()}));
    }

    void pausedStateIsPushed()
    {
        startCamera(true);
        TimerScreen screen;
        screen.setConfigId(QStringLiteral("cam"));
        screen.goToTimer();
        screen.startTimer();
        clock->tick(100);
        deliver();
        FakePlugin::clearCalls();
        screen.pauseResume();
        deliver();
        // The picture has no field for a pause: the main line says it.
        QCOMPARE(updateStates(), (std::vector<Value>{stateMap(1, "Paused \u00b7 Appeal Time", 1,
                                                              "Round 1 / 1", 0.5)}));
        // Nothing more while paused: no tick runs.
        clock->tick(100);
        clock->tick(100);
        deliver();
        QCOMPARE(updateStates().size(), size_t(1));
    }

    void leavingMidSessionStopsTicksAndCues()
    {
        startCamera(true);
        auto screen = std::make_unique<TimerScreen>();
        screen->setConfigId(QStringLiteral("cam"));
        screen->goToTimer();
        screen->startTimer();
        clock->tick(100);
        QCOMPARE(clock->activeTimers(), 1);
        QSignalSpy cues(screen->sound(), &SoundManager::cuePlayed);
        deliver();

        screen.reset();
        QCOMPARE(clock->activeTimers(), 0);
        for (int i = 0; i < 30; ++i) {
            clock->tick(100); // would run the phase out and raise the alarm
        }
        deliver();
        QCOMPARE(cues.count(), 0);
        const std::vector<Value> states = updateStates();
        QVERIFY(!states.empty());
        QCOMPARE(states.back(), stateMap(0, "Waiting to start"));
    }

    void noPushes_data()
    {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("configId");
        QTest::newRow("camera not supported") << false << QStringLiteral("cam");
        QTest::newRow("configuration missing") << true << QStringLiteral("gone");
    }

    void noPushes()
    {
        QFETCH(bool, supported);
        QFETCH(QString, configId);
        startCamera(supported);
        {
            TimerScreen screen;
            screen.setConfigId(configId);
            deliver();
            screen.goToTimer();
            screen.startTimer();
            for (int i = 0; i < 30; ++i) {
                clock->tick(100);
            }
            deliver();
        }
        deliver();
        QCOMPARE(updateStates(), std::vector<Value>{});
    }
};

QTEST_MAIN(TestTimerCamera)
#include "tst_timer_camera.moc"
