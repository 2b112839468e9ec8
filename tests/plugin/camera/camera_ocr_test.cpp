// Every picture the camera shows, in English and Japanese, written to PNG and read back with
// tesseract: the time, the labels and the summary are what the state says. The PNGs stay in the
// build folder's screenshots/camera for a person to look at.

#include "camera_picture.h"
#include "camera_state.h"
#include "camera_test_support.h"
#include "frame_formats.h"

#include <gtest/gtest.h>

using namespace quorvanta_win::camera;
using namespace quorvanta_win::camera::testing;

namespace {

// One picture to draw: the fields that go into the state record, then what must be read back from
// the image.
struct Shot {
    // Names the PNG file and the trace, and is passed to the reading of the time.
    std::string name;
    // The raw number stored in the record, not an enum, so that a value such as 9, which no mode
    // uses, can be tried.
    std::int32_t mode;
    std::int32_t remaining;
    float progress;
    std::u16string phase;
    std::u16string round;
    // One row to a line, with two spaces between label and value.
    std::u16string summary;
    std::string language;           // tesseract's name for the texts' language
    std::vector<std::string> texts; // read with `language`, spaces ignored
    std::string time;               // the big time, read with "eng"; empty when none is shown
};

// The expected texts are written without spaces, since they are looked up in text that has had its
// spaces removed. Some rows expect only part of a label: the "Time’s up" row looks for "Time" and
// "up" and leaves the apostrophe out. Expected times follow from the seconds, so 75 is "01:15" and
// 180 is "03:00". The running rows at 11, 10 and 3 seconds cover each background colour.
std::vector<Shot> shots()
{
    return {
        {"en-summary",
         0,
         0,
         0,
         u"Morning pitches",
         u"",
         u"Appeal Time  180 sec\nQuestioners  3\nEach  60 sec\nSets  5×",
         "eng",
         {"Morningpitches", "AppealTime", "180sec", "Questioners", "Each", "60sec", "Sets"},
         ""},
        {"ja-summary",
         0,
         0,
         0,
         u"朝のピッチ",
         u"",
         u"アピール時間  180秒\n質問者数  3人\n1人あたり  60秒\nセット数  5回",
         "jpn",
         {"朝のピッチ", "アピール時間", "180秒", "質問者数", "3人", "60秒", "セット数", "5回"},
         ""},
        {"en-standby",
         2,
         180,
         0,
         u"Appeal Time",
         u"Round 1 / 5",
         u"",
         "eng",
         {"AppealTime", "Round1/5"},
         "03:00"},
        {"ja-standby",
         2,
         180,
         0,
         u"アピールタイム",
         u"ラウンド 1 / 5",
         u"",
         "jpn",
         {"アピールタイム", "ラウンド"},
         "03:00"},
        {"en-running",
         1,
         75,
         0.58f,
         u"Question 2 / 3",
         u"Round 2 / 5",
         u"",
         "eng",
         {"Question2/3", "Round2/5"},
         "01:15"},
        {"ja-running",
         1,
         75,
         0.58f,
         u"質問 2 / 3",
         u"ラウンド 2 / 5",
         u"",
         "jpn",
         {"質問", "ラウンド"},
         "01:15"},
        {"en-running-11s",
         1,
         11,
         0.9f,
         u"Next Questioner",
         u"Questioner 2 / 3 is next",
         u"",
         "eng",
         {"NextQuestioner", "Questioner2/3isnext"},
         "00:11"},
        {"en-running-10s",
         1,
         10,
         0.92f,
         u"Appeal Time",
         u"Round 3 / 5",
         u"",
         "eng",
         {"AppealTime", "Round3/5"},
         "00:10"},
        {"ja-running-3s",
         1,
         3,
         0.97f,
         u"アピール者交代",
         u"次のラウンドまで",
         u"",
         "jpn",
         {"アピール者交代", "次のラウンドまで"},
         "00:03"},
        {"en-times-up",
         1,
         0,
         1.0f,
         u"Time’s up",
         u"Round 5 / 5",
         u"",
         "eng",
         {"Time", "up", "Round5/5"},
         "00:00"},
        {"ja-times-up",
         1,
         0,
         1.0f,
         u"時間です",
         u"ラウンド 5 / 5",
         u"",
         "jpn",
         {"時間です"},
         "00:00"},
        {"en-finished", 3, 0, 0, u"Finished!", u"", u"", "eng", {"Finished!", "quorvanta"}, ""},
        {"ja-finished", 3, 0, 0, u"終了！", u"", u"", "jpn", {"終了"}, ""},
        {"en-idle", 0, 0, 0, u"Waiting to start", u"", u"", "eng", {"Waitingtostart"}, ""},
        {"ja-idle", 0, 0, 0, u"待機中", u"", u"", "jpn", {"待機中"}, ""},
        {"unknown-version", 9, 0, 0, u"Appeal Time", u"", u"", "eng", {"quorvanta"}, ""},
    };
}

TEST(CameraPictureOcr, EveryModeReadsAsItsState)
{
    // Declared before the picture that is built on it, so it is destroyed after it.
    const std::unique_ptr<TextBackend> text = createTextBackend();
    ASSERT_TRUE(text) << "no fonts: install fonts-noto-cjk";
    CameraPicture picture(*text);
    // One surface serves all the shots, so anything a draw fails to paint over would still be
    // there in the next picture.
    Surface surface(kFrameWidth, kFrameHeight);
    for (const Shot &shot : shots()) {
        SCOPED_TRACE(shot.name);
        // Goes through the binary record instead of filling a state directly, so encoding,
        // decoding and drawing are tested together.
        const auto state = decodeStateRecord(stateRecord(
            1, shot.mode, shot.remaining, shot.progress, shot.phase, shot.round, shot.summary));
        ASSERT_TRUE(state);
        picture.draw(*state, surface);
        const auto png = screenshotFolder() / (shot.name + ".png");
        // Must succeed before the next step, which reads the picture back from this file.
        ASSERT_TRUE(writePng(png, surface));

        // Recognised text can have spaces between characters, in Japanese above all, so they are
        // taken out before the search.
        const std::string read = withoutSpaces(ocr(png, shot.language));
        for (const std::string &expected : shot.texts)
            EXPECT_NE(read.find(expected), std::string::npos)
                << "expected \"" << expected << "\" in \"" << read << "\"";
        if (!shot.time.empty()) {
            // The time is read from the surface in a pass of its own. A search instead of an exact
            // match allows for stray characters around it.
            const std::string digits = readTime(surface, shot.name);
            EXPECT_NE(digits.find(shot.time), std::string::npos)
                << "expected " << shot.time << " in \"" << digits << "\"";
        }
        // Labels that belong to no other mode stay off the picture.
        if (shot.mode == 9) {
            // The record for mode 9 does carry the phase "Appeal Time", so this shows that the
            // phase is not drawn for an unknown mode.
            EXPECT_EQ(read.find("Appeal"), std::string::npos);
        }
    }
}

} // namespace
