// One updateState round trip as the host makes it ten times a second while a phase runs: the
// call encoded, delivered through the registrar C API to the built plug-in library, the 1308-byte
// state file written, and the reply decoded. The state file goes to a fresh folder (PUBLIC), once
// on a memory file system (where XDG_RUNTIME_DIR usually is on a desktop) and once in the temp
// folder on disk.

#include "embedding/channel_test_support.h"

#include "quorvanta/embedding/host_messenger.h"
#include "quorvanta_win/quorvanta_win_plugin_c_api.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace quorvanta::embedding;

namespace {

constexpr std::uintmax_t stateFileBytes = 1308;

Value stateArguments(int remaining)
{
    return Value(ValueMap{
        {"remainingSec", remaining},
        {"running", true},
        {"mode", 1},
        {"progress", 0.42},
        {"phase", "質疑応答"},
        {"round", "Round 3 / 8"},
        {"summary", "Pitch 3:00 → Q&A 2:00\nNext: team Aurora"},
    });
}

void updateStateRoundTrip(benchmark::State &state, const std::filesystem::path &folder)
{
    ::setenv("PUBLIC", folder.c_str(), 1);
    testing::PostQueue queue;
    HostMessenger messenger(queue.poster());
    auto registrar = std::make_unique<HostRegistrar>(messenger);
    QuorvantaWinPluginCApiRegisterWithRegistrar(registrar->handle());

    int remaining = 180;
    for (auto _ : state) {
        std::vector<std::uint8_t> replyBytes;
        messenger.send(
            "quorvanta_win", encodeMethodCall("updateState", stateArguments(remaining)),
            [&replyBytes](std::vector<std::uint8_t> bytes) { replyBytes = std::move(bytes); });
        queue.runAll();
        MethodReply reply;
        if (decodeMethodReply(replyBytes, reply) != DecodeError::none ||
            reply.kind != MethodReply::Kind::success || reply.result != Value(true)) {
            state.SkipWithError("updateState did not reply true");
            break;
        }
        benchmark::DoNotOptimize(reply);
        remaining = remaining > 0 ? remaining - 1 : 180;
    }

    std::error_code error;
    if (std::filesystem::file_size(folder / "quorvanta_vcam_state_v2.bin", error) != stateFileBytes)
        state.SkipWithError("the state file is not 1308 bytes");
}

} // namespace

int main(int argc, char **argv)
{
    const std::string name = "quorvanta-bench-state-" + std::to_string(::getpid());
    std::vector<std::pair<std::string, std::filesystem::path>> folders;
    if (std::filesystem::is_directory("/dev/shm"))
        folders.emplace_back("memory", std::filesystem::path("/dev/shm") / name);
    folders.emplace_back("temp", std::filesystem::temp_directory_path() / name);
    for (const auto &[label, folder] : folders) {
        std::filesystem::create_directories(folder);
        benchmark::RegisterBenchmark(("updateStateRoundTrip/" + label).c_str(),
                                     updateStateRoundTrip, folder)
            ->Unit(benchmark::kMicrosecond);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const auto &entry : folders) {
        std::error_code ignored;
        std::filesystem::remove_all(entry.second, ignored);
    }
    return 0;
}
