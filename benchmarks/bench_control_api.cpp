// The local control API: the round trip of GET /v1/state over a kept-alive loopback connection
// with a session running (goal: under 1 ms), and the CPU an enabled API takes while nobody calls
// it (goal: nothing measurable), against the same wait with the API off.
//
//   bench_control_api                      the round trip (Google Benchmark)
//   bench_control_api --idle-cpu SECONDS   the idle CPU, printed in milliseconds

#include "features/remote/control_api.h"
#include "features/timer/timer_screen.h"
#include "shell/providers.h"
#include "storage/preferences_store.h"
#include "support/timer_screen_services.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

Q_IMPORT_QML_PLUGIN(QuorvantaPlugin)

namespace {

const TimerConfig config{.id = QStringLiteral("bench"),
                         .name = QStringLiteral("Demo Day"),
                         .tableSize = 8,
                         .appealTimeSec = 180,
                         .questionMode = QuestionMode::shared,
                         .sharedQuestionTimeSec = 120,
                         .bufferTimeSec = 30};

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

std::shared_ptr<ControlApi> enableApi(bool enabled, quint16 port)
{
    const auto store = ProviderContainer::current()->read(sharedPreferencesProvider);
    QCoro::waitFor(store->setString(ControlApi::enabledKey,
                                    enabled ? QStringLiteral("true") : QStringLiteral("false")));
    QCoro::waitFor(store->setString(ControlApi::portKey, QString::number(port)));
    return ProviderContainer::current()->read(controlApiProvider);
}

// One client and the server on one event loop, as a stream deck's requests meet the app: the
// figure includes both sides' work, with no second core to hide either.
void BM_StateRoundTrip(benchmark::State &state)
{
    TimerScreenServices services(config);
    const quint16 port = freePort();
    const auto api = enableApi(true, port);
    TimerScreen screen;
    screen.setConfigId(QStringLiteral("bench"));
    screen.goToTimer();
    screen.startTimer();
    services.clock().tick(1'000);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    while (socket.state() != QAbstractSocket::ConnectedState) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const QByteArray request =
        "GET /v1/state HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
        "\r\nAuthorization: Bearer " + api->token() + "\r\n\r\n";
    QByteArray received;
    qint64 bytes = 0;
    for (auto _ : state) {
        socket.write(request);
        received.clear();
        // A response is complete at its JSON body's closing brace.
        while (!received.endsWith('}')) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            received += socket.readAll();
        }
        bytes += received.size();
    }
    if (!received.startsWith("HTTP/1.1 200")) {
        state.SkipWithError("the state was not served");
    }
    state.counters["response_bytes"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_StateRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

double cpuMillis()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The event loop left alone for `seconds`, with the API on or off.
double idleCpu(bool enabled, int seconds)
{
    TimerScreenServices services(config);
    const auto api = enableApi(enabled, freePort());
    if (enabled && api->status() != ControlApi::Status::Listening) {
        std::fprintf(stderr, "the API did not start\n");
        std::exit(1);
    }
    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(seconds), &loop, &QEventLoop::quit);
    const double before = cpuMillis();
    loop.exec();
    return cpuMillis() - before;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--idle-cpu") == 0) {
        const int seconds = std::atoi(argv[2]);
        const double off = idleCpu(false, seconds);
        const double on = idleCpu(true, seconds);
        std::printf("idle CPU over %d s: API off %.1f ms, API on %.1f ms, difference %.1f ms\n",
                    seconds, off, on, on - off);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
