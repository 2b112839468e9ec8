// What the worst file within the limits costs the GUI thread: one case per process, so that the
// peak memory is that case's own. Prints one line: the case, the file's size, what came of it,
// the time and the peak resident memory. No pass or fail; measure_input_limits.sh runs the cases.
//
//   measure_input_limits CASE BYTES
//
// Cases: "order-line-breaks" (a running order file of nothing but line breaks, the costliest
// text per byte), "order-names" (numbered CSV rows of the longest names), "import-small-records"
// (an export of the smallest valid records, all beyond the record limit but the first),
// "import-zeros" (a list of 0s: the smallest elements that are refused).

#include "features/configs/config_transfer.h"
#include "features/configs/running_order_file.h"

#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QByteArray fill(qsizetype bytes, const QByteArray &head, const QByteArray &unit,
                const QByteArray &separator, const QByteArray &tail)
{
    QByteArray file = head;
    file.reserve(bytes);
    while (file.size() + separator.size() + unit.size() + tail.size() <= bytes) {
        if (file.size() > head.size()) {
            file += separator;
        }
        file += unit;
    }
    return file + tail;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The rows the import preview lists: one per record taken or refused, and one for the refusals
// left unlisted where the plan counts them.
template<typename Plan>
qsizetype previewRows(const Plan &plan)
{
    qsizetype rows = plan.incoming.size() + plan.refused.size();
    if constexpr (requires { plan.moreRefused; }) {
        rows += plan.moreRefused > 0 ? 1 : 0;
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CASE BYTES\n", argv[0]);
        return 2;
    }
    const char *name = argv[1];
    const qsizetype bytes = std::strtoll(argv[2], nullptr, 10);
    QByteArray file;
    const bool order = std::strncmp(name, "order-", 6) == 0;
    if (std::strcmp(name, "order-line-breaks") == 0) {
        file = QByteArray(bytes, '\n');
    } else if (std::strcmp(name, "order-names") == 0) {
        const QByteArray longest = QString(TimerConfig::maxPresenterNameUnits, u'名').toUtf8();
        file = fill(bytes, "No.,Team\r\n", "1," + longest + "\r\n", {}, {});
    } else if (std::strcmp(name, "import-small-records") == 0) {
        const QByteArray record = R"({"id":"x","name":"n","tableSize":1,"appealTimeSec":1,)"
                                  R"("questionMode":"none","questionerCount":1,)"
                                  R"("timePerQuestionerSec":1,"questionerBufferTimeSec":0,)"
                                  R"("sharedQuestionTimeSec":1,"bufferTimeSec":0})";
        file = fill(bytes, "[", record, ",", "]");
    } else if (std::strcmp(name, "import-zeros") == 0) {
        file = fill(bytes, "[", "0", ",", "]");
    } else {
        std::fprintf(stderr, "unknown case %s\n", name);
        return 2;
    }

    const double before = peakMegabytes();
    QElapsedTimer timer;
    timer.start();
    QByteArray outcome;
    if (order) {
        const auto read = RunningOrderFile::read(
            file, RunningOrderFile::formatForFileName(QStringLiteral("order.csv")));
        if (const auto *names = std::get_if<RunningOrderFile::Names>(&read)) {
            outcome = QByteArray::number(names->names.size()) + " names";
        } else {
            outcome = "refused (" +
                      QByteArray::number(int(std::get<RunningOrderFile::Error>(read))) + ")";
        }
    } else {
        const auto plan = ConfigTransfer::plan(file, {});
        if (const auto *p = std::get_if<ConfigTransfer::Plan>(&plan)) {
            outcome = QByteArray::number(p->incoming.size()) + " in, " +
                      QByteArray::number(previewRows(*p)) + " rows listed";
        } else {
            outcome = "refused (" +
                      QByteArray::number(int(std::get<ConfigTransfer::FileError>(plan))) + ")";
        }
    }
    const qint64 ms = timer.elapsed();
    std::printf("%-22s %10lld bytes  %-28s %6lld ms  %7.1f MB peak (%.1f MB before reading)\n",
                name, static_cast<long long>(file.size()), outcome.constData(),
                static_cast<long long>(ms), peakMegabytes(), before);
    return 0;
}
