// Fuzzes what reads files the user picks: the configuration import and the running order reader.
// The first byte chooses the reader; the rest is the file.

#include "features/configs/config_transfer.h"
#include "features/configs/running_order_file.h"

#include <cstddef>
#include <cstdint>

// The fuzzer calls this again and again with changing input. The return value reports no failure;
// a broken rule is reported by crashing through __builtin_trap().
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    // A view into the fuzzer's buffer without a copy, valid only during this call. It may be empty
    // when the input is the choice byte alone.
    const QByteArrayView file(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: {
        const QList<TimerConfig> stored{TimerConfig{.id = QStringLiteral("a"),
                                                    .name = QStringLiteral("Stored"),
                                                    .tableSize = 2,
                                                    .appealTimeSec = 60,
                                                    .questionMode = QuestionMode::none}};
        const auto plan = ConfigTransfer::plan(file, stored);
        if (const auto *p = std::get_if<ConfigTransfer::Plan>(&plan)) {
            // Whatever is taken must come back out of an export whole.
            const QList<TimerConfig> merged = ConfigTransfer::apply(*p, stored, data[0] & 0x80);
            // Planned against an empty list, so nothing stored can clash and every exported
            // configuration has to be accepted.
            const auto again = ConfigTransfer::plan(ConfigTransfer::exportFile(merged), {});
            const auto *q = std::get_if<ConfigTransfer::Plan>(&again);
            if (!q || !q->refused.isEmpty() || q->incoming.size() != merged.size()) {
                __builtin_trap();
            }
        }
        break;
    }
    case 1:
    case 2: {
        const auto format =
            data[0] % 3 == 1 ? RunningOrderFile::Format::csv : RunningOrderFile::Format::text;
        const auto read = RunningOrderFile::read(file, format);
        if (const auto *names = std::get_if<RunningOrderFile::Names>(&read)) {
            // Names that were accepted must already be within the limits of a TimerConfig; a
            // reader that finds the file unusable returns another alternative and is not checked.
            if (names->names.size() > TimerConfig::maxPresenters) {
                __builtin_trap();
            }
            for (const QString &name : names->names) {
                if (name.isEmpty() || name.size() > TimerConfig::maxPresenterNameUnits ||
                    name.contains(u'\n')) {
                    __builtin_trap();
                }
            }
        }
        break;
    }
    }
    return 0;
}
