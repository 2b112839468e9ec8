/*
 * Makes the inputs for the audio tests and reads their outputs back: WAV bytes built in memory,
 * files in a temporary folder, and queued capture packets. Bytes are put together by hand in
 * little-endian order, so what the tests expect does not rest on the code they test. A WAV file
 * grows by adding chunks to a builder, and the RIFF size is worked out when it is built. The fake
 * source keeps packets in a queue until a read drains it in the order they were pushed.
 */
#include "test_support.h"

#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace quorvanta_win::test {
namespace {

void putU16(std::vector<uint8_t> &out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Lowest byte first: 0x7D24 becomes 24 7D 00 00.
void putU32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putTag(std::vector<uint8_t> &out, const std::string &tag)
{
    // Four characters, space-padded as RIFF pads short tags; never past the end of `tag`.
    for (size_t i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(i < tag.size() ? tag[i] : ' '));
}

} // namespace

RiffBuilder &RiffBuilder::chunk(const std::string &tag, const std::vector<uint8_t> &body)
{
    // The declared size leaves out the pad byte. A body of 3 bytes declares 3 but takes 12 in the
    // file: 8 of header, 3 of body and 1 of padding.
    rawChunk(tag, static_cast<uint32_t>(body.size()), body);
    if (body.size() % 2 == 1)
        m_chunks.push_back(0);
    return *this;
}

RiffBuilder &RiffBuilder::rawChunk(const std::string &tag, uint32_t declaredSize,
                                   const std::vector<uint8_t> &body)
{
    putTag(m_chunks, tag);
    putU32(m_chunks, declaredSize);
    m_chunks.insert(m_chunks.end(), body.begin(), body.end());
    return *this;
}

std::vector<uint8_t> RiffBuilder::build() const
{
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    // Counts what follows the size field, "WAVE" and the chunks, so it is the file length less 8.
    putU32(out, static_cast<uint32_t>(4 + m_chunks.size()));
    putTag(out, "WAVE");
    out.insert(out.end(), m_chunks.begin(), m_chunks.end());
    return out;
}

std::vector<uint8_t> fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                             uint16_t blockAlign, size_t size, uint16_t extraSize)
{
    std::vector<uint8_t> out;
    putU16(out, tag);
    putU16(out, channels);
    putU32(out, rate);
    putU32(out, rate * blockAlign);
    putU16(out, blockAlign);
    putU16(out, bits);
    if (size >= 18)
        putU16(out, extraSize);
    // Cuts or zero-fills to the size asked for: 14 loses the bits field, and 40 adds 22 zero bytes
    // after the extra size.
    out.resize(size, 0); // shorter than 16 makes a chunk too small to use
    return out;
}

std::vector<uint8_t> pcm16Wav(uint16_t channels, uint32_t rate, const std::vector<int16_t> &samples)
{
    std::vector<uint8_t> data;
    for (int16_t s : samples)
        putU16(data, static_cast<uint16_t>(s));
    // A 16-byte format body puts the samples at offset 44 (12 + 24 + 8), where samplesOf starts
    // reading.
    return RiffBuilder()
        .chunk("fmt ", fmtBody(1, channels, rate, 16, static_cast<uint16_t>(2 * channels)))
        .chunk("data", data)
        .build();
}

std::vector<uint8_t> readFile(const std::filesystem::path &path)
{
    // A file that cannot be opened reads as an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

uint32_t u32At(const std::vector<uint8_t> &bytes, size_t offset)
{
    // Throws instead of reading past the end, so a file that came out too short fails the test
    // that looks at it.
    if (offset + 4 > bytes.size())
        throw std::out_of_range("u32At");
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes[offset + i];
    return v;
}

std::vector<int16_t> samplesOf(const std::vector<uint8_t> &wav)
{
    std::vector<int16_t> out;
    // A lone last byte is left out, and input of 45 bytes or fewer gives no samples. The bytes FE
    // FF join to 0xFFFE, which is -2.
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        out.push_back(static_cast<int16_t>(wav[i] | (wav[i + 1] << 8)));
    return out;
}

TempDir::TempDir()
{
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() /
             ("quorvanta-audio-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir()
{
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

FakeSource::FakeSource(uint32_t rate, uint16_t channels, SampleKind kind)
    : m_rate(rate)
    , m_channels(channels)
    , m_kind(kind)
{}

void FakeSource::pushFloat(std::initializer_list<float> interleaved)
{
    Packet packet;
    packet.bytes.resize(interleaved.size() * sizeof(float));
    std::memcpy(packet.bytes.data(), interleaved.begin(), packet.bytes.size());
    // Values divided by channels: 4 floats on 2 channels are 2 frames. The channel count must not
    // be 0.
    packet.frames = static_cast<uint32_t>(interleaved.size() / m_channels);
    m_pending.push_back(std::move(packet));
}

void FakeSource::pushFloatFrames(uint32_t frames, float value)
{
    Packet packet;
    // Widening `frames` first keeps the product from wrapping at 32 bits where size_t is wider.
    const std::vector<float> values(size_t{frames} * m_channels, value);
    packet.bytes.resize(values.size() * sizeof(float));
    std::memcpy(packet.bytes.data(), values.data(), packet.bytes.size());
    packet.frames = frames;
    m_pending.push_back(std::move(packet));
}

void FakeSource::pushInt16(std::initializer_list<int16_t> interleaved)
{
    Packet packet;
    packet.bytes.resize(interleaved.size() * sizeof(int16_t));
    std::memcpy(packet.bytes.data(), interleaved.begin(), packet.bytes.size());
    packet.frames = static_cast<uint32_t>(interleaved.size() / m_channels);
    m_pending.push_back(std::move(packet));
}

void FakeSource::pushSilent(uint32_t frames)
{
    Packet packet;
    // The packet has a length but no bytes; readAvailable passes a null data pointer for it.
    packet.frames = frames;
    packet.silent = true;
    m_pending.push_back(std::move(packet));
}

void FakeSource::readAvailable(const std::function<void(const CapturePacket &)> &consume)
{
    while (!m_pending.empty()) {
        // Each packet owns exactly its bytes, so an over-read shows under the sanitizer.
        const Packet packet = std::move(m_pending.front());
        // Removed before the call, so `consume` may queue more packets and they are handed out in
        // this same loop. The data pointer is good only until `consume` returns.
        m_pending.pop_front();
        consume(CapturePacket{packet.silent ? nullptr : packet.bytes.data(), packet.frames,
                              packet.silent});
    }
}

} // namespace quorvanta_win::test
