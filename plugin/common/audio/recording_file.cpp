#include "recording_file.h"

#include <bit>
#include <cstring>
#include <vector>

namespace quorvanta_win {
namespace {

void putU16(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void putU32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::FILE *openForWriting(const std::filesystem::path &path)
{
    // Not inherited by child processes: a browser started during a recording must not keep the
    // file open ("N": a handle that is not inheritable; "e": O_CLOEXEC).
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbN");
#else
    return std::fopen(path.c_str(), "wbe");
#endif
}

} // namespace

std::array<uint8_t, wavHeaderBytes> recordingWavHeader(uint64_t samples)
{
    // The largest even data size whose RIFF size (data + 36) still fits 32 bits.
    constexpr uint64_t maxDataBytes = (0xFFFFFFFFull - 36) & ~1ull;
    const uint32_t dataBytes =
        static_cast<uint32_t>(samples > maxDataBytes / 2 ? maxDataBytes : samples * 2);

    std::array<uint8_t, wavHeaderBytes> h{};
    std::memcpy(h.data(), "RIFF", 4);
    putU32(h.data() + 4, dataBytes + 36);
    std::memcpy(h.data() + 8, "WAVE", 4);
    std::memcpy(h.data() + 12, "fmt ", 4);
    putU32(h.data() + 16, 16);
    putU16(h.data() + 20, 1);
    putU16(h.data() + 22, 1);
    putU32(h.data() + 24, recordingRate);
    putU32(h.data() + 28, recordingRate * 2);
    putU16(h.data() + 32, 2);
    putU16(h.data() + 34, 16);
    std::memcpy(h.data() + 36, "data", 4);
    putU32(h.data() + 40, dataBytes);
    return h;
}

RecordingFile::RecordingFile(std::FILE *file)
    : m_file(file)
{}

RecordingFile::~RecordingFile()
{
    if (m_file)
        std::fclose(m_file);
}

std::unique_ptr<RecordingFile> RecordingFile::create(const std::filesystem::path &path)
{
    std::FILE *file = openForWriting(path);
    if (!file)
        return nullptr;
    // Room for more than the five seconds between two header rewrites, so that samples reach
    // the disk only together with the header that declares them: a process that dies leaves a
    // file whose data ends where its header says (players refuse trailing bytes), and the
    // recording costs one write every five seconds.
    // (glibc ignores the size unless it is given the buffer too.)
    std::unique_ptr<RecordingFile> result(new RecordingFile(file));
    result->m_buffer = std::make_unique<char[]>(fileBufferBytes);
    std::setvbuf(file, result->m_buffer.get(), _IOFBF, fileBufferBytes);
    // The header of an empty recording, on disk at once: until the first rewrite, a process
    // that dies leaves a valid file without samples rather than one a player refuses.
    const std::array<uint8_t, wavHeaderBytes> empty = recordingWavHeader(0);
    result->check(std::fwrite(empty.data(), 1, empty.size(), file) == empty.size() &&
                  std::fflush(file) == 0);
    return result;
}

bool RecordingFile::check(bool stepOk)
{
    if (!stepOk)
        m_failed = true;
    return stepOk;
}

bool RecordingFile::append(std::span<const int16_t> samples)
{
    if (samples.empty())
        return !m_failed;
    const void *data = samples.data();
    if constexpr (std::endian::native != std::endian::little) {
        m_bytes.resize(samples.size() * 2);
        for (size_t i = 0; i < samples.size(); ++i)
            putU16(m_bytes.data() + 2 * i, static_cast<uint16_t>(samples[i]));
        data = m_bytes.data();
    }
    const size_t bytes = samples.size() * 2;
    if (!check(std::fwrite(data, 1, bytes, m_file) == bytes))
        return false;
    m_samples += samples.size();
    return !m_failed;
}

bool RecordingFile::rewriteHeader()
{
    // Samples are only ever appended, so the position to return to is the end of the file
    // (a SEEK_END needs no offset, which a 32-bit long could not hold past 2 GiB).
    const auto header = recordingWavHeader(m_samples);
    check(std::fseek(m_file, 0, SEEK_SET) == 0 &&
          std::fwrite(header.data(), 1, header.size(), m_file) == header.size());
    check(std::fseek(m_file, 0, SEEK_END) == 0);
    check(std::fflush(m_file) == 0);
    return !m_failed;
}

bool RecordingFile::finish()
{
    if (!m_file)
        return false;
    rewriteHeader();
    check(std::fclose(m_file) == 0);
    m_file = nullptr;
    return !m_failed;
}

} // namespace quorvanta_win
