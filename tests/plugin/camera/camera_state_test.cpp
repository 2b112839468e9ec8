// The state file as the camera reads it: what keeps the previous picture, what falls back to the
// idle picture, and texts made safe to draw.

#include "camera_state.h"
#include "camera_test_support.h"
#include "state_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace quorvanta_win::camera;
using quorvanta_win::camera::testing::stateRecord;
using quorvanta_win::camera::testing::writeFile;

namespace {

std::vector<std::uint8_t> running(std::uint32_t sequence, std::int32_t remaining)
{
    return stateRecord(sequence, 1, remaining, 0.25f, u"Appeal Time", u"Round 1 / 3", u"");
}

void putU32(std::vector<std::uint8_t> &bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = std::uint8_t(value >> (8 * i));
}

class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        char name[] = "/tmp/quorvanta-camera-XXXXXX";
        m_path = ::mkdtemp(name);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

TEST(StateRecordDecoding, ARecordOfOneWriteIsShown)
{
    const auto state =
        decodeStateRecord(stateRecord(7, 2, 75, 0.0f, u"アピールタイム", u"ラウンド 1 / 3", u""));
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->fromRecord);
    EXPECT_EQ(state->mode, CameraMode::standby);
    EXPECT_EQ(state->remainingSec, 75);
    EXPECT_EQ(state->phase, u"アピールタイム");
    EXPECT_EQ(state->round, u"ラウンド 1 / 3");
}

TEST(StateRecordDecoding, IncompleteReadsKeepThePreviousPicture)
{
    const std::vector<std::uint8_t> whole = running(9, 30);
    EXPECT_FALSE(decodeStateRecord({}));
    EXPECT_FALSE(decodeStateRecord(std::span(whole).first(1307)));
    EXPECT_FALSE(decodeStateRecord(std::span(whole).first(12)));
    std::vector<std::uint8_t> torn = whole;
    putU32(torn, 1304, 8); // the tail of the previous write
    EXPECT_FALSE(decodeStateRecord(torn));
}

TEST(StateRecordDecoding, UnknownRecordsShowTheIdlePicture)
{
    std::vector<std::vector<std::uint8_t>> records;
    std::vector<std::uint8_t> version = running(1, 30);
    putU32(version, 4, 3);
    records.push_back(version);
    std::vector<std::uint8_t> magic = running(1, 30);
    magic[0] = 'X';
    records.push_back(magic);
    for (std::uint32_t mode : {4u, 0xFFFFFFFFu, 0x80000000u}) {
        std::vector<std::uint8_t> r = running(1, 30);
        putU32(r, 20, mode);
        records.push_back(r);
    }
    std::vector<std::uint8_t> longer = running(1, 30);
    longer.push_back(0);
    records.push_back(longer);
    for (const auto &record : records) {
        const auto state = decodeStateRecord(record);
        ASSERT_TRUE(state);
        EXPECT_EQ(*state, CameraState{});
    }
}

TEST(StateRecordDecoding, NumbersAreMadeSafe)
{
    struct Case {
        std::int32_t remaining;
        float progress;
        std::int32_t expectedRemaining;
        float expectedProgress;
    };
    const Case cases[] = {
        {-5, 0.5f, 0, 0.5f},
        {std::numeric_limits<std::int32_t>::min(), -1.0f, 0, 0.0f},
        {std::numeric_limits<std::int32_t>::max(), 7.0f, std::numeric_limits<std::int32_t>::max(),
         1.0f},
        {10, std::numeric_limits<float>::quiet_NaN(), 10, 0.0f},
        {10, std::numeric_limits<float>::infinity(), 10, 1.0f},
    };
    for (const Case &c : cases) {
        const auto state =
            decodeStateRecord(stateRecord(1, 1, c.remaining, c.progress, u"", u"", u""));
        ASSERT_TRUE(state);
        EXPECT_EQ(state->remainingSec, c.expectedRemaining);
        EXPECT_EQ(state->progress, c.expectedProgress);
    }
}

TEST(StateRecordDecoding, TextsAreMadeSafeToDraw)
{
    std::vector<std::uint8_t> record =
        stateRecord(1, 0, 0, 0, u"a\nb\tc", u"x", u"one\r\ntwo\u2028three\x07");
    // An unpaired high surrogate at the end of `round`, a lone low one inside it.
    record[152] = 0x00;
    record[153] = 0xDC;
    record[154] = 'y';
    record[156] = 0x3D;
    record[157] = 0xD8;
    // A phase field with no terminator at all: all 64 units are read, nothing beyond.
    for (std::size_t i = 24; i < 152; i += 2) {
        record[i] = 'p';
        record[i + 1] = 0;
    }
    const auto state = decodeStateRecord(record);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->phase, std::u16string(64, u'p'));
    EXPECT_EQ(state->round, u"\uFFFDy\uFFFD");
    EXPECT_EQ(state->summary, u"one\ntwo\nthree ");

    const auto lines = decodeStateRecord(stateRecord(1, 0, 0, 0, u"a\nb\tc", u"", u"😀"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->phase, u"a b c"); // one-line fields get spaces
    EXPECT_EQ(lines->summary, u"😀");   // a pair stays a pair
}

TEST(StateFileReader, FollowsTheFileAndIgnoresRewritesOfTheSameState)
{
    TemporaryFolder folder;
    const auto path = folder.path() / "state.bin";
    StateFileReader reader(path);
    EXPECT_FALSE(reader.poll()); // no file yet: the idle picture stays
    EXPECT_FALSE(reader.state().fromRecord);

    writeFile(path, running(1, 30));
    EXPECT_TRUE(reader.poll());
    EXPECT_EQ(reader.state().remainingSec, 30);
    writeFile(path, running(2, 30)); // the next tick: a new sequence, the same picture
    EXPECT_FALSE(reader.poll());
    writeFile(path, running(3, 29));
    EXPECT_TRUE(reader.poll());
    EXPECT_EQ(reader.state().remainingSec, 29);

    // A write caught half-way, then the file gone: the last picture stays.
    const auto next = running(4, 28);
    writeFile(path, std::span(next).first(600));
    EXPECT_FALSE(reader.poll());
    std::filesystem::remove(path);
    EXPECT_FALSE(reader.poll());
    EXPECT_EQ(reader.state().remainingSec, 29);
}

TEST(StateFileReader, ReadsOnlyARegularFile)
{
    TemporaryFolder folder;
    const auto real = folder.path() / "elsewhere.bin";
    writeFile(real, running(1, 42));

    // A link in the shared folder is not followed.
    const auto link = folder.path() / "link.bin";
    std::filesystem::create_symlink(real, link);
    StateFileReader linked(link);
    EXPECT_FALSE(linked.poll());

    // A FIFO put in its place never blocks the camera.
    const auto fifo = folder.path() / "fifo.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    StateFileReader piped(fifo);
    std::thread reader([&] { EXPECT_FALSE(piped.poll()); });
    reader.join();

    // Nor does a folder.
    StateFileReader folderReader(folder.path());
    EXPECT_FALSE(folderReader.poll());
}

// Whatever the plug-in's writer refuses to rewrite in the shared folder, the camera refuses to
// show: the picture goes back to idle instead of drawing what someone else planted.
TEST(StateFileReader, RefusesWhatTheWriterRefuses)
{
    struct Planted {
        const char *what;
        std::function<void(const std::filesystem::path &path, const std::vector<std::uint8_t> &)>
            plant;
    };
    std::vector<Planted> cases = {
        {"a link to a record",
         [](const auto &path, const auto &record) {
             const auto target = path.parent_path() / "target.bin";
             writeFile(target, record);
             std::filesystem::create_symlink(target, path);
         }},
        {"a record with a second name",
         [](const auto &path, const auto &record) {
             const auto other = path.parent_path() / "other-name.bin";
             writeFile(other, record);
             std::filesystem::create_hard_link(other, path);
         }},
        {"a FIFO",
         [](const auto &path, const auto &) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }},
        {"a folder",
         [](const auto &path, const auto &) { std::filesystem::create_directory(path); }},
    };
    // Only root can give a file to another account.
    if (::geteuid() == 0)
        cases.push_back({"a record of another account", [](const auto &path, const auto &record) {
                             writeFile(path, record);
                             ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
                         }});

    for (const Planted &planted : cases) {
        SCOPED_TRACE(planted.what);
        TemporaryFolder folder;
        const auto path = folder.path() / "state.bin";
        StateFileReader reader(path);

        // Our own record is shown first; then someone replaces it.
        writeFile(path, running(1, 30));
        ASSERT_TRUE(reader.poll());
        ASSERT_TRUE(reader.state().fromRecord);
        std::filesystem::remove(path);
        planted.plant(path, stateRecord(9, 1, 5, 0.5f, u"PLANTED", u"", u""));

        const auto record = running(2, 29);
        EXPECT_FALSE(quorvanta_win::writeStateFile(path, record));
        EXPECT_TRUE(reader.poll()); // the picture changes: to idle
        EXPECT_TRUE(reader.state() == CameraState{})
            << "shows " << reader.state().remainingSec << " s, from a record "
            << reader.state().fromRecord;
        EXPECT_FALSE(reader.poll());
    }
}

} // namespace
