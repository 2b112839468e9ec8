// The drawing core with the real text backend: colours, layout limits, the icon, the frame
// formats, and redrawing only on change.

#include "camera_frames.h"
#include "camera_picture.h"
#include "camera_test_support.h"
#include "frame_formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

using namespace quorvanta_win::camera;
using namespace quorvanta_win::camera::testing;

namespace {

// Gives each test its own text backend and a short way to make a state. Tests build their picture
// from `*text`, which outlives it because the fixture is destroyed after the test body.
class CameraPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        text = createTextBackend();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use `text`
        // without checking it.
        ASSERT_TRUE(text) << "no fonts: install fonts-noto-cjk";
    }

    CameraState state(CameraMode mode, std::int32_t remaining, std::u16string phase,
                      std::u16string round = {}, std::u16string summary = {})
    {
        CameraState s;
        // Marks the state as if it had been read from a state file, although it is filled in
        // directly here.
        s.fromRecord = true;
        s.mode = mode;
        s.remainingSec = remaining;
        s.phase = std::move(phase);
        s.round = std::move(round);
        s.summary = std::move(summary);
        return s;
    }

    std::unique_ptr<TextBackend> text;
};

TEST_F(CameraPictureTest, BackgroundTurnsGreenAtTenAndAmberAtThreeSeconds)
{
    struct Case {
        CameraMode mode;
        std::int32_t remaining;
        Rgb background;
    };
    // Both sides of each limit: 11 and 10, then 4 and 3. Standby at 3 seconds keeps the plain
    // surface colour, so the change depends on the mode as well as on the time.
    const Case cases[] = {
        {CameraMode::running, 11, colours::surface},
        {CameraMode::running, 10, colours::tenSeconds},
        {CameraMode::running, 4, colours::tenSeconds},
        {CameraMode::running, 3, colours::threeSeconds},
        {CameraMode::running, 0, colours::threeSeconds},
        {CameraMode::standby, 3, colours::surface},
        {CameraMode::finished, 0, colours::surface},
    };
    CameraPicture picture(*text);
    // Reused from case to case, so going back from the three-second colour to the plain one needs
    // a full repaint.
    Surface surface(kFrameWidth, kFrameHeight);
    for (const Case &c : cases) {
        picture.draw(state(c.mode, c.remaining, u"Appeal Time", u"Round 1 / 2"), surface);
        // The whole frame, edges included, so a cropped picture still shows it.
        EXPECT_EQ(surface.rgbAt(0, 0), c.background) << c.remaining;
        EXPECT_EQ(surface.rgbAt(kFrameWidth - 1, kFrameHeight / 2), c.background) << c.remaining;
    }
}

TEST_F(CameraPictureTest, TimeIsMinutesAndSeconds)
{
    // Minutes are not turned into hours and may take three digits: 6000 seconds is 100:00.
    // Negative time shows as zero.
    const std::pair<std::int32_t, std::u16string> cases[] = {
        {0, u"00:00"},   {9, u"00:09"},     {59, u"00:59"}, {75, u"01:15"},
        {600, u"10:00"}, {6000, u"100:00"}, {-3, u"00:00"},
    };
    // `text` here is the expected string and hides the fixture's backend of the same name.
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(CameraPicture::formatTime(seconds), text) << seconds;
}

// Nothing but the background outside the middle 4:3 (less its margin), whatever the texts: the
// longest texts the state file holds must fit inside.
TEST_F(CameraPictureTest, LongestTextsStayInsideTheSafeArea)
{
    const std::u16string latin63(63, u'W');
    std::u16string words63;
    // Whole words of 11 units while they fit: five of them, 55 units, with spaces where a line can
    // break. The strings of 63 equal letters have no such place.
    while (words63.size() + 11 <= 63)
        words63 += u"Presenter  ";
    const std::u16string cjk63(63, u'質');
    std::u16string summary511;
    // 18 rows of 28 units, 504 in all, test how many rows fit; the single line of 511 tests the
    // width.
    while (summary511.size() + 28 <= 511)
        summary511 += u"Between Questioners  90 sec\n";
    const std::u16string oneLine511(511, u'W');
    std::u16string longRows;
    // Label and value are both 60 characters, so neither column leaves room for the other. Four
    // rows come to 492 units, under the 511 of the longest summary.
    for (int i = 0; i < 4; ++i)
        longRows += std::u16string(60, u'長') + u"  " + std::u16string(60, u'値') + u"\n";
    // The order gives the index used in the failure message and the PNG name. The first state has
    // 360000 seconds left, 6000 minutes, for a very wide time.
    const CameraState states[] = {
        state(CameraMode::running, 6000 * 60, latin63, cjk63),
        state(CameraMode::running, 5, cjk63, latin63),
        state(CameraMode::standby, 59, words63, words63),
        state(CameraMode::idle, 0, cjk63, {}, summary511),
        state(CameraMode::idle, 0, latin63, {}, longRows),
        state(CameraMode::idle, 0, latin63, {}, oneLine511),
        state(CameraMode::idle, 0, latin63),
        state(CameraMode::finished, 0, cjk63),
    };
    CameraPicture picture(*text);
    Surface surface(kFrameWidth, kFrameHeight);
    int index = 0;
    for (const CameraState &s : states) {
        picture.draw(s, surface);
        // Taken from the state because it differs between them: the one with 5 seconds left has
        // the ten-second colour.
        const Rgb background = CameraPicture::background(s);
        // Strays are counted and checked once, so a bad layout gives one failure for the picture
        // and not one for each pixel.
        int strays = 0;
        for (int y = 0; y < kFrameHeight; ++y) {
            for (int x = 0; x < kFrameWidth; ++x) {
                const bool inside = x >= SafeArea::left && x < SafeArea::right &&
                                    y >= SafeArea::top && y < SafeArea::bottom;
                if (!inside && surface.rgbAt(x, y) != background)
                    ++strays;
            }
        }
        EXPECT_EQ(strays, 0) << "state " << index;
        // Written whether or not the check above passed, so the picture can be looked at after a
        // failure.
        writePng(screenshotFolder() / ("long-texts-" + std::to_string(index) + ".png"), surface);
        ++index;
    }
}

TEST_F(CameraPictureTest, FitKeepsEveryLineWithinItsWidth)
{
    CameraPicture picture(*text);
    const std::u16string texts[] = {
        std::u16string(63, u'W'),
        u"質問者交代「次は質問 2 / 3」、アピール者交代まで少々お待ちください。",
        u"Question 3 / 5 of a rather long round name that needs two lines",
        u"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀",
    };
    for (const std::u16string &t : texts) {
        // The checks below show the limits: 400 for the advance of a line, 130 for the height of
        // the lines together, and 2 lines at most.
        const TextLayout layout = picture.fit(t, 400, 130, 60, 20, 2, FontWeight::bold);
        // Without lines the loops below would have nothing to check and the test would pass.
        ASSERT_FALSE(layout.lines.empty());
        EXPECT_LE(int(layout.lines.size()), 2);
        EXPECT_LE(float(layout.lines.size()) * layout.lineHeight, 130.0f);
        for (const std::u16string &line : layout.lines) {
            EXPECT_LE(text->advance(line, layout.style), 400.0f);
            // A line never starts or ends inside a surrogate pair.
            EXPECT_FALSE(line.front() >= 0xDC00 && line.front() <= 0xDFFF);
            // An emoji such as U+1F600 is the pair D83D DE00. A line that ends in D83D, or starts
            // with DE00, has cut it in two.
            EXPECT_FALSE(line.back() >= 0xD800 && line.back() <= 0xDBFF);
        }
        // Japanese punctuation never starts a line.
        for (std::size_t i = 1; i < layout.lines.size(); ++i)
            EXPECT_NE(layout.lines[i].front(), u'、');
    }
}

TEST_F(CameraPictureTest, IconMatchesTheProgramsIcon)
{
    int width = 0, height = 0;
    // The reader fills in width and height, which are checked before the pixels are compared.
    const std::vector<std::uint8_t> reference =
        readPngRgba(QUORVANTA_SOURCE_DIR "/resources/icon/png/icon_128.png", width, height);
    ASSERT_EQ(width, 128);
    ASSERT_EQ(height, 128);
    const std::vector<std::uint8_t> drawn = drawIcon(128);
    // The loop below indexes both buffers with the same offset, so their sizes must match first.
    ASSERT_EQ(drawn.size(), reference.size());
    // Compare both over white; edges may differ by the smoothing, shapes may not.
    double difference = 0;
    int badPixels = 0;
    for (std::size_t i = 0; i < drawn.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            // The two buffers hold colour differently. The drawn one is already multiplied by
            // alpha, so only the white share is added; the reference is not, so it is scaled
            // first. White at alpha 128 gives 128 + 127 = 255 either way.
            const double ours = drawn[i + c] + (255 - drawn[i + 3]);
            const double theirs =
                reference[i + c] * reference[i + 3] / 255.0 + (255 - reference[i + 3]);
            difference += std::fabs(ours - theirs);
            // Counted for each colour channel, so one pixel can add up to 3.
            if (std::fabs(ours - theirs) > 128)
                ++badPixels;
        }
    }
    // The divisor is the number of channel values, 128 * 128 * 3 = 49152. The mean allows for soft
    // differences along the edges, while the count below catches a shape that is out of place.
    EXPECT_LT(difference / double(drawn.size() / 4 * 3), 4.0);
    EXPECT_LT(badPixels, 60);
}

TEST(FrameFormats, KnownColoursConvertToBt601LimitedRange)
{
    struct Case {
        Rgb colour;
        std::uint8_t y, u, v;
    };
    // Limited range puts black at luma 16 and white at 235. Greys have both chroma values at 128.
    const Case cases[] = {
        {Rgb::fromHex(0xFFFFFF), 235, 128, 128}, {Rgb::fromHex(0x000000), 16, 128, 128},
        {Rgb::fromHex(0xFF0000), 82, 90, 240},   {Rgb::fromHex(0x00FF00), 144, 54, 34},
        {Rgb::fromHex(0x0000FF), 41, 240, 110},
    };
    for (const Case &c : cases) {
        Surface surface(4, 2);
        surface.fill(c.colour);
        std::vector<std::uint8_t> yuyv(frameBytes(PixelFormat::yuyv, 4, 2));
        ASSERT_TRUE(convertFrame(surface, PixelFormat::yuyv, yuyv));
        // Two pixels share four bytes in the order Y, U, Y, V.
        EXPECT_EQ((std::vector<std::uint8_t>{yuyv[0], yuyv[1], yuyv[2], yuyv[3]}),
                  (std::vector<std::uint8_t>{c.y, c.u, c.y, c.v}));
        std::vector<std::uint8_t> nv12(frameBytes(PixelFormat::nv12, 4, 2));
        // Eight luma bytes for 4 by 2 pixels, then one U and V pair for each of the two 2 by 2
        // blocks. Byte 7 is the last luma, and 8 and 9 are the first pair.
        ASSERT_EQ(nv12.size(), 12u);
        ASSERT_TRUE(convertFrame(surface, PixelFormat::nv12, nv12));
        EXPECT_EQ(nv12[0], c.y);
        EXPECT_EQ(nv12[7], c.y);
        EXPECT_EQ(nv12[8], c.u);
        EXPECT_EQ(nv12[9], c.v);
    }
}

TEST(FrameFormats, ChromaIsSharedByThePixelsItCovers)
{
    // Left pixel black, right pixel white: YUYV keeps both lumas and averages the chroma; NV12
    // does the same over two by two.
    Surface surface(2, 2);
    surface.fill(Rgb::fromHex(0xFFFFFF));
    // The top left pixel is red and the other three are white, so each average below mixes 240
    // with 128.
    surface.setPixel(0, 0, Rgb::fromHex(0xFF0000));
    std::vector<std::uint8_t> yuyv(frameBytes(PixelFormat::yuyv, 2, 2));
    ASSERT_TRUE(convertFrame(surface, PixelFormat::yuyv, yuyv));
    EXPECT_EQ(yuyv[0], 82);
    EXPECT_EQ(yuyv[2], 235);
    // The added 1 rounds a half up: 369 / 2 gives 184.
    EXPECT_EQ(yuyv[3], (240 + 128 + 1) / 2);
    EXPECT_EQ(yuyv[6], 235);
    // The second row is white throughout, so its chroma shows that YUYV does not average between
    // rows.
    EXPECT_EQ(yuyv[7], 128);
    std::vector<std::uint8_t> nv12(frameBytes(PixelFormat::nv12, 2, 2));
    ASSERT_TRUE(convertFrame(surface, PixelFormat::nv12, nv12));
    // After four luma bytes come U at 4 and V at 5. One red and three white pixels give 626 / 4 =
    // 156.
    EXPECT_EQ(nv12[5], (240 + 3 * 128 + 2) / 4);
    // A buffer of the wrong size is refused and left alone.
    std::vector<std::uint8_t> small(3, 7);
    // A 2 by 2 NV12 frame needs 6 bytes, and this buffer has 3.
    EXPECT_FALSE(convertFrame(surface, PixelFormat::nv12, small));
    EXPECT_EQ(small, std::vector<std::uint8_t>(3, 7));
}

TEST_F(CameraPictureTest, FramesAreRedrawnOnlyWhenTheStateChanges)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char name[] = "/tmp/quorvanta-frames-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(name);
    const auto path = folder / "state.bin";
    // The state file does not exist yet, so the first refresh has to do without one.
    CameraFrames frames(path, PixelFormat::yuyv, *text);
    ASSERT_EQ(frames.frame().size(), 1280u * 720 * 2);
    EXPECT_TRUE(frames.refresh()); // the first frame: the idle picture
    EXPECT_FALSE(frames.refresh());

    writeFile(path, stateRecord(1, 1, 12, 0.2f, u"Appeal Time", u"Round 1 / 2", u""));
    EXPECT_TRUE(frames.refresh());
    // A copy, because later refreshes can change the buffer that frame() shows.
    const std::vector<std::uint8_t> first(frames.frame().begin(), frames.frame().end());
    // Only the first value of the record differs, 2 in place of 1. Nothing visible has changed, so
    // there is no redraw and the pixels stay as they were.
    writeFile(path, stateRecord(2, 1, 12, 0.2f, u"Appeal Time", u"Round 1 / 2", u""));
    EXPECT_FALSE(frames.refresh());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), frames.frame().begin()));
    // One second less and more progress do change the picture.
    writeFile(path, stateRecord(3, 1, 11, 0.3f, u"Appeal Time", u"Round 1 / 2", u""));
    EXPECT_TRUE(frames.refresh());
    EXPECT_FALSE(std::equal(first.begin(), first.end(), frames.frame().begin()));
    std::filesystem::remove_all(folder);
}

} // namespace
