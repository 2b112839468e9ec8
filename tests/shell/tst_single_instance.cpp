#include "shell/single_instance.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

// One running copy per user, with the real program started as a user would start it twice: in a
// private home, on the offscreen platform.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    // One started copy of the program and everything it has written to its console.
    struct Copy {
        QProcess process;
        QByteArray output;

        bool running() const { return process.state() != QProcess::NotRunning; }
        bool said(const QByteArray &text) const { return output.contains(text); }
    };

    static constexpr int kStartTimeoutMs = 60000;
    // The first screen is up: a copy has started completely.
    static constexpr QByteArrayView kStarted{"-> \"LanguageSelectScreen\""};
    static constexpr QByteArrayView kListening{"listening for later starts"};

    std::unique_ptr<QTemporaryDir> home;
    std::vector<std::unique_ptr<Copy>> copies;

    QString runtimeFolder() const { return home->filePath(QStringLiteral("runtime")); }

    Copy &start(const QStringList &arguments = {})
    {
        auto copy = std::make_unique<Copy>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home->filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home->filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("quorvanta.shell.debug=true"));
        // Nothing of the user's own session: no camera state file in PUBLIC, no desktop portal.
        environment.remove(QStringLiteral("PUBLIC"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        copy->process.setProcessEnvironment(environment);
        copy->process.setProcessChannelMode(QProcess::MergedChannels);
        Copy *raw = copy.get();
        connect(&copy->process, &QProcess::readyReadStandardOutput, this,
                [raw] { raw->output += raw->process.readAllStandardOutput(); });
        copy->process.start(QStringLiteral(QUORVANTA_PROGRAM), arguments);
        copies.push_back(std::move(copy));
        return *raw;
    }

    // Starts a copy while `running` is up, and checks that it hands over and ends with success.
    void startAgain(Copy &running, const QStringList &arguments)
    {
        QElapsedTimer clock;
        clock.start();
        Copy &later = start(arguments);
        QVERIFY2(later.process.waitForFinished(kStartTimeoutMs), later.output.constData());
        later.output += later.process.readAllStandardOutput();
        qInfo("the later start ended after %lld ms", clock.elapsed());
        QCOMPARE(later.process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(later.process.exitCode() == 0, later.output.constData());
        QVERIFY2(!later.said(kStarted.toByteArray()), later.output.constData());

        // The running copy took the request, with the arguments exactly as given.
        QString expected;
        QDebug(&expected) << "a later start asked to come to the front, with arguments"
                          << arguments;
        QTRY_VERIFY2_WITH_TIMEOUT(running.said(expected.trimmed().toUtf8()),
                                  running.output.constData(), kStartTimeoutMs);
        QVERIFY(running.running());
    }

private Q_SLOTS:
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        // As the session manager makes it: the user's own, closed to everyone else.
        QVERIFY(QDir().mkpath(runtimeFolder()));
        QVERIFY(QFile::setPermissions(runtimeFolder(), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner));
    }

    void cleanup()
    {
        for (const auto &copy : copies) {
            copy->process.kill();
            copy->process.waitForFinished();
        }
        copies.clear();
    }

    void secondStartBringsTheFirstToTheFront()
    {
        Copy &first = start();
        QTRY_VERIFY2_WITH_TIMEOUT(first.said(kStarted.toByteArray()), first.output.constData(),
                                  kStartTimeoutMs);
        startAgain(first, {QStringLiteral("--flag"), QStringLiteral("日本語の 引数"), QString()});
        if (QTest::currentTestFailed()) {
            return;
        }
        // Again, without arguments: the running copy keeps answering.
        startAgain(first, {});
    }

#ifdef Q_OS_UNIX
    // A copy killed outright leaves its lock and its socket behind; neither stops the next one.
    void killedCopyDoesNotBlockTheNext()
    {
        Copy &crashed = start();
        QTRY_VERIFY2_WITH_TIMEOUT(crashed.said(kStarted.toByteArray()), crashed.output.constData(),
                                  kStartTimeoutMs);
        crashed.process.kill();
        QVERIFY(crashed.process.waitForFinished());
        QVERIFY(QFile::exists(runtimeFolder() + QStringLiteral("/quorvanta.lock")));
        QVERIFY(QFile::exists(runtimeFolder() + QStringLiteral("/quorvanta.socket")));

        Copy &next = start();
        QTRY_VERIFY2_WITH_TIMEOUT(next.said(kStarted.toByteArray()), next.output.constData(),
                                  kStartTimeoutMs);
        QVERIFY2(next.said(kListening.toByteArray()), next.output.constData());
        startAgain(next, {QStringLiteral("again")});
    }
#endif

    void bringToFrontRestoresAndActivates()
    {
        QWindow window;
        window.resize(200, 100);
        window.setWindowStates(Qt::WindowMinimized | Qt::WindowMaximized);
        bringToFront(window);
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowStates(), Qt::WindowMaximized);
        QTRY_VERIFY(window.isActive());
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
