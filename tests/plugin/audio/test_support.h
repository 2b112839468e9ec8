#pragma once

#include "audio/capture_source.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace quorvanta_win::test {

/// Builds RIFF/WAVE files chunk by chunk, including chunks that lie about their size.
class RiffBuilder
{
public:
    RiffBuilder &chunk(const std::string &tag, const std::vector<uint8_t> &body);
    /// A chunk whose size field says `declaredSize` whatever the body holds (no pad byte).
    RiffBuilder &rawChunk(const std::string &tag, uint32_t declaredSize,
                          const std::vector<uint8_t> &body);
    std::vector<uint8_t> build() const;

private:
    std::vector<uint8_t> m_chunks;
};

/// The body of a "fmt " chunk; `size` 16 drops the extra-size field.
std::vector<uint8_t> fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                             uint16_t blockAlign, size_t size = 16, uint16_t extraSize = 0);
/// A 16-bit PCM WAV file of the given interleaved samples.
std::vector<uint8_t> pcm16Wav(uint16_t channels, uint32_t rate,
                              const std::vector<int16_t> &samples);

std::vector<uint8_t> readFile(const std::filesystem::path &path);
void writeFile(const std::filesystem::path &path, const std::vector<uint8_t> &bytes);
uint32_t u32At(const std::vector<uint8_t> &bytes, size_t offset);
/// The 16-bit samples after a 44-byte header.
std::vector<int16_t> samplesOf(const std::vector<uint8_t> &wav);

/// A fresh folder under the temp folder, removed with everything in it at the end.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path operator/(const std::string &name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

/// A capture source that hands out exactly the packets queued on it.
class FakeSource final : public CaptureSource
{
public:
    FakeSource(uint32_t rate, uint16_t channels, SampleKind kind = SampleKind::float32);

    void pushFloat(std::initializer_list<float> interleaved);
    void pushFloatFrames(uint32_t frames, float value); // every channel at `value`
    void pushInt16(std::initializer_list<int16_t> interleaved);
    void pushSilent(uint32_t frames);

    SampleKind sampleKind() const override { return m_kind; }
    uint32_t rate() const override { return m_rate; }
    uint16_t channels() const override { return m_channels; }
    void readAvailable(const std::function<void(const CapturePacket &)> &consume) override;

private:
    struct Packet {
        std::vector<std::byte> bytes;
        uint32_t frames = 0;
        bool silent = false;
    };
    uint32_t m_rate;
    uint16_t m_channels;
    SampleKind m_kind;
    std::deque<Packet> m_pending;
};

/// A clock that moves only when told to.
class FakeClock final : public MonotonicClock
{
public:
    double seconds() override { return now; }
    double now = 100.0;
};

} // namespace quorvanta_win::test
