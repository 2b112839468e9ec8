/*
 * Feeds WAV bytes to the cue parser and checks which files give a cue and which sample bytes it
 * holds. The inputs are built chunk by chunk, so a size, an order or a missing part can be wrong
 * in just one way. A table covers the chunk walk, separate tests cover the format record and
 * truncated input, and the last one goes through real files to reach the limits of the loader.
 */
#include "audio/wav_cue.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quorvanta_win {
namespace {

using test::fmtBody;
using test::RiffBuilder;

// Four frames in the mono 16-bit format most rows use, so no remainder is dropped from it.
const std::vector<uint8_t> eightBytes = {1, 2, 3, 4, 5, 6, 7, 8};

// One row of the table: a file, whether it should give a cue, and the bytes that cue should hold.
struct WalkCase {
    const char *name;
    std::vector<uint8_t> file;
    bool playable;
    std::vector<uint8_t> data; // expected sample bytes when playable
};

// Builds the table. A sound file here is 52 bytes: 12 of RIFF header, 24 of format chunk and 16 of
// data chunk. The rows with a JUNK chunk run to 60 bytes or more, so their refusal cannot be put
// down to a short file. Partial frames are rounded down: 9 bytes at 2 per frame keep 8, while 3
// bytes at 4 per frame leave nothing to play.
std::vector<WalkCase> walkCases()
{
    const auto mono16 = fmtBody(1, 1, 22050, 16, 2);
    std::vector<uint8_t> notWave =
        RiffBuilder().chunk("fmt ", mono16).chunk("data", eightBytes).build();
    // Offset 8 is the first letter of "WAVE"; offset 0, changed below, is the first of "RIFF".
    notWave[8] = 'X';
    std::vector<uint8_t> notRiff =
        RiffBuilder().chunk("fmt ", mono16).chunk("data", eightBytes).build();
    notRiff[0] = 'X';
    return {
        {"plain", RiffBuilder().chunk("fmt ", mono16).chunk("data", eightBytes).build(), true,
         eightBytes},
        {"odd chunk and its pad byte skipped",
         RiffBuilder()
             .chunk("fmt ", mono16)
             .chunk("LIST", {9, 9, 9})
             .chunk("data", eightBytes)
             .build(),
         true, eightBytes},
        {"data before fmt", RiffBuilder().chunk("data", eightBytes).chunk("fmt ", mono16).build(),
         true, eightBytes},
        {"later data replaces earlier",
         RiffBuilder()
             .chunk("fmt ", mono16)
             .chunk("data", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7})
             .chunk("data", eightBytes)
             .build(),
         true, eightBytes},
        {"trailing half frame dropped",
         RiffBuilder().chunk("fmt ", mono16).chunk("data", {1, 2, 3, 4, 5, 6, 7, 8, 9}).build(),
         true, eightBytes},
        {"data longer than the file",
         RiffBuilder().chunk("fmt ", mono16).rawChunk("data", 9, eightBytes).build(),
         false,
         {}},
        {"data size near 4 GiB",
         RiffBuilder().chunk("fmt ", mono16).rawChunk("data", 0xFFFFFFFF, eightBytes).build(),
         false,
         {}},
        {"chunk header cut short",
         [&] {
             auto f = RiffBuilder().chunk("fmt ", mono16).chunk("data", eightBytes).build();
             // Five bytes, a tag and a quarter of its size field, are too few for the 8-byte chunk
             // header. The walk has to stop there and keep the data chunk it already found.
             f.insert(f.end(), {'d', 'a', 't', 'a', 4});
             return f;
         }(),
         true, eightBytes},
        {"block alignment 0",
         RiffBuilder().chunk("fmt ", fmtBody(1, 1, 22050, 16, 0)).chunk("data", eightBytes).build(),
         false,
         {}},
        {"fmt shorter than 16 bytes",
         RiffBuilder()
             .chunk("fmt ", fmtBody(1, 1, 22050, 16, 2, 14))
             .chunk("data", eightBytes)
             .chunk("JUNK", std::vector<uint8_t>(20, 0))
             .build(),
         false,
         {}},
        {"no fmt",
         RiffBuilder().chunk("data", eightBytes).chunk("JUNK", std::vector<uint8_t>(24, 0)).build(),
         false,
         {}},
        {"empty data",
         RiffBuilder()
             .chunk("fmt ", mono16)
             .chunk("data", {})
             .chunk("JUNK", std::vector<uint8_t>(8, 0))
             .build(),
         false,
         {}},
        {"data shorter than one frame",
         RiffBuilder()
             .chunk("fmt ", fmtBody(1, 2, 22050, 16, 4))
             .chunk("data", {1, 2, 3})
             .chunk("JUNK", std::vector<uint8_t>(8, 0))
             .build(),
         false,
         {}},
        {"not WAVE", notWave, false, {}},
        {"not RIFF", notRiff, false, {}},
    };
}

TEST(WavCueWalk, ChunkWalkTable)
{
    for (const WalkCase &c : walkCases()) {
        SCOPED_TRACE(c.name);
        const auto cue = parseWavCue(c.file);
        // A mismatch ends the whole table here, and the trace names the row.
        ASSERT_EQ(cue.has_value(), c.playable);
        if (cue) {
            EXPECT_EQ(cue->data, c.data);
            EXPECT_EQ(cue->format.samplesPerSec, 22050u);
        }
    }
}

TEST(WavCueWalk, KeepsEighteenByteFormatRecordWithoutItsExtension)
{
    // An extensible-format chunk: 40 bytes, extra size 22. Only the record is kept.
    const auto file = RiffBuilder()
                          .chunk("fmt ", fmtBody(0xFFFE, 2, 48000, 16, 4, 40, 22))
                          .chunk("fmt ", fmtBody(3, 2, 44100, 32, 8, 18, 22))
                          .chunk("data", eightBytes)
                          .build();
    const auto cue = parseWavCue(file);
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->format.formatTag, 3); // the later fmt chunk wins
    EXPECT_EQ(cue->format.channels, 2);
    EXPECT_EQ(cue->format.samplesPerSec, 44100u);
    EXPECT_EQ(cue->format.avgBytesPerSec, 44100u * 8);
    EXPECT_EQ(cue->format.blockAlign, 8);
    EXPECT_EQ(cue->format.bitsPerSample, 32);
    EXPECT_EQ(cue->format.extraSize, 0);
    // Eight data bytes at a block alignment of 8 are one frame.
    EXPECT_EQ(cue->frameCount(), 1u);
}

TEST(WavCueWalk, EveryTruncationIsSafeAndNeverPlaysPartOfAChunk)
{
    // Each prefix is its own exact-size buffer, so any read past its end trips the sanitizer.
    const auto whole = RiffBuilder()
                           .chunk("fmt ", fmtBody(1, 1, 22050, 16, 2, 18))
                           .chunk("LIST", {1, 2, 3, 4, 5})
                           .chunk("data", std::vector<uint8_t>(40, 3))
                           .build();
    // The full length is included, as the one size that must give a cue. At 99 bytes the data
    // chunk declares 40 bytes and has 39, so it is refused, not shortened.
    for (size_t size = 0; size <= whole.size(); ++size) {
        const std::vector<uint8_t> prefix(whole.begin(), whole.begin() + size);
        const auto cue = parseWavCue(prefix);
        EXPECT_EQ(cue.has_value(), size == whole.size()) << "prefix of " << size << " bytes";
    }
}

TEST(WavCueFile, LoadsWholeFilesWithinTheBoundsOnly)
{
    test::TempDir dir;
    const auto good = dir / "good.wav";
    test::writeFile(good, test::pcm16Wav(1, 22050, {1, -1, 2, -2, 3, -3, 4, -4, 5}));
    const auto cue = loadWavCue(good);
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->frameCount(), 9u);

    EXPECT_FALSE(loadWavCue(dir / "missing.wav"));
    EXPECT_FALSE(loadWavCue(dir.path())); // a folder

    // Over 16 MiB: dropped unread (a sparse file, so the test writes almost nothing).
    const auto huge = dir / "huge.wav";
    test::writeFile(huge, test::pcm16Wav(1, 22050, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // One byte over the limit. The front of the file is still a valid cue of 10 samples, so its
    // content gives no reason to refuse it.
    std::filesystem::resize_file(huge, maxCueFileBytes + 1);
    EXPECT_FALSE(loadWavCue(huge));
}

} // namespace
} // namespace quorvanta_win
