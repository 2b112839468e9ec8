// The camera's figures: the time to draw and convert a frame whose state changed (goal: under
// 5 ms), the bytes allocated per frame while the state stays the same (goal: none), and the CPU
// the Linux feeder thread uses at 30 frames a second while a session runs (goal: at most 2 % of
// one core), writing into a FIFO that a reader drains.

#include "camera_feeder.h"
#include "camera_frames.h"
#include "camera_picture.h"
#include "frame_formats.h"
#include "frame_sink.h"
#include "text_backend.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quorvanta_win::camera;

// Counting allocations: malloc and its relatives, replaced for this program (not under the
// sanitizers, which replace them themselves).
#if defined(__SANITIZE_ADDRESS__)
#define QUORVANTA_COUNTS_ALLOCATIONS 0
#else
#define QUORVANTA_COUNTS_ALLOCATIONS 1
#endif

namespace {
std::atomic<std::uint64_t> allocatedBytes{0};
std::atomic<std::uint64_t> allocations{0};
} // namespace

#if QUORVANTA_COUNTS_ALLOCATIONS
extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *__libc_memalign(std::size_t, std::size_t);
void __libc_free(void *);

void *malloc(std::size_t size)
{
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void *calloc(std::size_t count, std::size_t size)
{
    allocatedBytes.fetch_add(count * size, std::memory_order_relaxed);
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void *realloc(void *pointer, std::size_t size)
{
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
void *memalign(std::size_t alignment, std::size_t size)
{
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
void *aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}
int posix_memalign(void **out, std::size_t alignment, std::size_t size)
{
    *out = memalign(alignment, size);
    return *out ? 0 : ENOMEM;
}
void free(void *pointer)
{
    __libc_free(pointer);
}
}
#endif

namespace {

std::vector<std::uint8_t> record(std::uint32_t sequence, std::int32_t remaining, float progress)
{
    std::vector<std::uint8_t> bytes(1308, 0);
    const auto u32 = [&](std::size_t offset, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = std::uint8_t(v >> (8 * i));
    };
    std::memcpy(bytes.data(), "QRVA", 4);
    u32(4, 2);
    u32(8, sequence);
    u32(12, std::uint32_t(remaining));
    std::uint32_t bits;
    std::memcpy(&bits, &progress, 4);
    u32(16, bits);
    u32(20, 1);
    const std::u16string phase = u"アピールタイム";
    const std::u16string round = u"ラウンド 3 / 8";
    for (std::size_t i = 0; i < phase.size(); ++i) {
        bytes[24 + 2 * i] = std::uint8_t(phase[i]);
        bytes[25 + 2 * i] = std::uint8_t(phase[i] >> 8);
    }
    for (std::size_t i = 0; i < round.size(); ++i) {
        bytes[152 + 2 * i] = std::uint8_t(round[i]);
        bytes[153 + 2 * i] = std::uint8_t(round[i] >> 8);
    }
    u32(1304, sequence);
    return bytes;
}

// Rewrites the state file in place, as the plug-in does.
void writeState(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::write(fd, bytes.data(), bytes.size()) < 0) {
    }
    ::close(fd);
}

std::filesystem::path scratchFolder()
{
    char name[] = "/tmp/quorvanta-bench-camera-XXXXXX";
    return ::mkdtemp(name);
}

// A state that changes every frame: each iteration draws and converts a whole new frame.
void changedFrame(benchmark::State &state, PixelFormat format)
{
    const std::unique_ptr<TextBackend> text = createTextBackend();
    if (!text) {
        state.SkipWithError("no fonts");
        return;
    }
    const std::filesystem::path folder = scratchFolder();
    const std::filesystem::path path = folder / "state.bin";
    CameraFrames frames(path, format, *text);
    std::uint32_t sequence = 0;
    std::int32_t remaining = 600;
    for (auto _ : state) {
        state.PauseTiming();
        ++sequence;
        remaining = remaining > 0 ? remaining - 1 : 600;
        writeState(path, record(sequence, remaining, float(600 - remaining) / 600));
        state.ResumeTiming();
        if (!frames.refresh()) {
            state.SkipWithError("the frame was not redrawn");
            break;
        }
        benchmark::DoNotOptimize(frames.frame().data());
    }
    std::filesystem::remove_all(folder);
}

// The steady state: the file is rewritten with a new sequence number and the same state, as
// ten times a second during a phase; each frame reads it and hands out the same frame.
void unchangedFrame(benchmark::State &state)
{
    const std::unique_ptr<TextBackend> text = createTextBackend();
    const std::filesystem::path folder = scratchFolder();
    const std::filesystem::path path = folder / "state.bin";
    CameraFrames frames(path, PixelFormat::yuyv, *text);
    writeState(path, record(1, 75, 0.5f));
    frames.refresh();
    std::uint32_t sequence = 1;
    std::uint64_t bytes = 0, count = 0, frameCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeState(path, record(++sequence, 75, 0.5f));
        const std::uint64_t bytesBefore = allocatedBytes.load();
        const std::uint64_t countBefore = allocations.load();
        state.ResumeTiming();
        if (frames.refresh()) {
            state.SkipWithError("an unchanged state was redrawn");
            break;
        }
        benchmark::DoNotOptimize(frames.frame().data());
        state.PauseTiming();
        bytes += allocatedBytes.load() - bytesBefore;
        count += allocations.load() - countBefore;
        ++frameCount;
        state.ResumeTiming();
    }
    if (QUORVANTA_COUNTS_ALLOCATIONS && frameCount > 0) {
        state.counters["bytes_per_frame"] = double(bytes) / double(frameCount);
        state.counters["allocations_per_frame"] = double(count) / double(frameCount);
    }
    std::filesystem::remove_all(folder);
}

// Ten seconds of a running session at 30 frames a second into a FIFO: the feeder thread's CPU
// time over the wall time.
void feederCpu(benchmark::State &state)
{
    const std::filesystem::path folder = scratchFolder();
    const std::filesystem::path statePath = folder / "state.bin";
    const std::filesystem::path fifo = folder / "camera.fifo";
    ::mkfifo(fifo.c_str(), 0600);
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<std::uint64_t> bytesRead{0};
        std::thread reader([&] {
            const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            std::vector<char> buffer(1 << 20);
            while (!stop) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                const ssize_t n = ::read(fd, buffer.data(), buffer.size());
                if (n > 0)
                    bytesRead += std::uint64_t(n);
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ::close(fd);
        });
        int error = 0;
        CameraFeeder feeder(statePath, openFrameSink(fifo, error));
        writeState(statePath, record(1, 120, 0));
        const auto started = std::chrono::steady_clock::now();
        feeder.start();
        // The plug-in's side: a write every 100 ms, the time going down once a second.
        std::uint32_t sequence = 1;
        for (int tick = 0; tick < 100; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const int remaining = 120 - tick / 10;
            writeState(statePath, record(++sequence, remaining, float(120 - remaining) / 120));
        }
        const auto cpu = feeder.threadCpuTime();
        const auto wall = std::chrono::steady_clock::now() - started;
        const std::uint64_t written = feeder.framesWritten();
        const std::uint64_t drawn = feeder.framesDrawn();
        feeder.stop();
        stop = true;
        reader.join();
        const double seconds = std::chrono::duration<double>(wall).count();
        state.SetIterationTime(seconds);
        state.counters["cpu_percent_of_one_core"] =
            100.0 * std::chrono::duration<double>(cpu).count() / seconds;
        state.counters["frames_per_second"] = double(written) / seconds;
        state.counters["frames_drawn"] = double(drawn);
        state.counters["megabytes_read"] = double(bytesRead.load()) / 1e6;
    }
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK_CAPTURE(changedFrame, yuyv, PixelFormat::yuyv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(changedFrame, nv12, PixelFormat::nv12)->Unit(benchmark::kMillisecond);
BENCHMARK(unchangedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(feederCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
