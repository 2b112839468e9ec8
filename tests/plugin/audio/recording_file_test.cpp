/*
 * Checks the WAV header function by its bytes, then the file writer by reading back what it left
 * on disk. The header cases need no file; the file cases append samples, rewrite the header or
 * finish, and compare the size fields at offsets 4 and 40 with the samples given. The Linux part
 * starts a real child process and looks through its open files for the recording.
 */
#include "audio/recording_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;
#endif

namespace quorvanta_win {
namespace {

TEST(RecordingWavHeader, BytesForOneSecond)
{
    // 16000 samples of 2 bytes are 32000 data bytes, 0x7D00, stored low byte first as 00 7D. The
    // RIFF size adds the 36 header bytes that follow it: 0x7D24.
    const std::vector<uint8_t> expected = {
        'R', 'I', 'F', 'F', 0x24, 0x7D, 0,   0,   'W', 'A',  'V',  'E',  'f', 'm',  't',
        ' ', 16,  0,   0,   0,    1,    0,   1,   0,   0x80, 0x3E, 0,    0,   0x00, 0x7D,
        0,   0,   2,   0,   16,   0,    'd', 'a', 't', 'a',  0x00, 0x7D, 0,   0};
    const auto header = recordingWavHeader(16000);
    EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.end()), expected);
}

TEST(RecordingWavHeader, SizesSaturateInsteadOfWrapping)
{
    struct Case {
        uint64_t samples;
        uint32_t dataBytes;
    };
    // 0x7FFFFFED samples make 0xFFFFFFDA bytes, and 36 more give 0xFFFFFFFE. One more sample would
    // carry the RIFF size to 2^32, which wraps to 0.
    const Case cases[] = {
        {0, 0},
        {0x7FFFFFED, 0xFFFFFFDA}, // the last count that fits exactly
        {0x80000000, 0xFFFFFFDA}, // would wrap to 0 in 32 bits
        {uint64_t{3} << 32, 0xFFFFFFDA},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.samples);
        const auto h = recordingWavHeader(c.samples);
        const std::vector<uint8_t> bytes(h.begin(), h.end());
        EXPECT_EQ(test::u32At(bytes, 40), c.dataBytes);
        EXPECT_EQ(test::u32At(bytes, 4), c.dataBytes + 36);
    }
}

TEST(RecordingFile, WritesLittleEndianSamplesAndKeepsAppendingAfterAHeaderRewrite)
{
    test::TempDir dir;
    const auto path = dir / "r.wav";
    auto file = RecordingFile::create(path);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->append(std::vector<int16_t>{1, -2, 32767}));
    ASSERT_TRUE(file->rewriteHeader());
    // Read while the recording is still open, so the rewritten header must already have reached
    // the file.
    auto mid = test::readFile(path);
    EXPECT_EQ(test::u32At(mid, 40), 6u);
    ASSERT_TRUE(file->append(std::vector<int16_t>{-32768}));
    ASSERT_TRUE(file->finish());

    const auto bytes = test::readFile(path);
    // 44 header bytes and four 2-byte samples; an append that landed at the header after the
    // rewrite would change this size.
    ASSERT_EQ(bytes.size(), 52u);
    EXPECT_EQ(test::u32At(bytes, 40), 8u);
    EXPECT_EQ(test::u32At(bytes, 4), 44u);
    EXPECT_EQ(test::samplesOf(bytes), (std::vector<int16_t>{1, -2, 32767, -32768}));
}

TEST(RecordingFile, FailuresAreReported)
{
    test::TempDir dir;
    EXPECT_FALSE(RecordingFile::create(dir / "missing-folder" / "r.wav"));

    // A full disk: writes are buffered, so the failure shows at the flush or the close.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "/dev/full is not available";
    auto file = RecordingFile::create("/dev/full");
    ASSERT_TRUE(file);
    // The result is not checked: these 200 bytes may still sit in a buffer, where no error shows
    // yet.
    file->append(std::vector<int16_t>(100, 5));
    EXPECT_FALSE(file->rewriteHeader());
    EXPECT_TRUE(file->failed());
    EXPECT_FALSE(file->finish());
}

} // namespace
} // namespace quorvanta_win

#ifdef __linux__
namespace quorvanta_win {
namespace {

TEST(RecordingFile, ChildProcessesDoNotInheritIt)
{
    // A meeting browser started while a set is recorded must not hold the file open: look at
    // what a child started now has open.
    test::TempDir dir;
    const auto path = dir / "set.wav";
    auto file = RecordingFile::create(path);
    ASSERT_TRUE(file);

    char sleepProgram[] = "sleep";
    char seconds[] = "10";
    char *argv[] = {sleepProgram, seconds, nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    std::vector<std::filesystem::path> open;
    std::error_code error;
    for (const auto &entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/fd", error))
        open.push_back(std::filesystem::read_symlink(entry.path(), error));
    // Killed and reaped before the checks, so a failing ASSERT cannot leave the child behind.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    // An empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(open.empty()) << "the child's open files could not be read";
    for (const auto &target : open)
        EXPECT_NE(target, std::filesystem::canonical(path)) << "the child holds the recording";
    EXPECT_TRUE(file->finish());
}
} // namespace
} // namespace quorvanta_win
#endif
