#pragma once

#include "camera_state.h"
#include "surface.h"
#include "text_backend.h"

#include <map>
#include <string>
#include <vector>

namespace quorvanta_win::camera {

/// The picture's colours: the timer screen's light scheme, whose dark ink reads on every
/// background the timer uses.
namespace colours {
inline constexpr Rgb surface = Rgb::fromHex(0xFAFAFA);
inline constexpr Rgb ink = Rgb::fromHex(0x1D1B20);
inline constexpr Rgb secondaryInk = Rgb::fromHex(0x49454E);
inline constexpr Rgb accent = Rgb::fromHex(0x6650A4);
inline constexpr Rgb track = Rgb::fromHex(0xE6E0E9);
inline constexpr Rgb card = Rgb::fromHex(0xFFFFFF);
inline constexpr Rgb tenSeconds = Rgb::fromHex(0xA5D6A7);
inline constexpr Rgb threeSeconds = Rgb::fromHex(0xFFD54F);
} // namespace colours

/// Where everything that must be seen stays: the middle 4:3 of the frame (what a meeting app's
/// crop of a 16:9 picture keeps) less a margin.
struct SafeArea {
    static constexpr float left = 176;
    static constexpr float right = 1104;
    static constexpr float top = 40;
    static constexpr float bottom = 680;
};

/// Where the big time is drawn in the timer's picture.
inline constexpr RectF kTimeArea{SafeArea::left, 240, SafeArea::right - SafeArea::left, 320};

/// One block of text laid out to fit a box: its size and its lines.
struct TextLayout {
    TextStyle style;
    std::vector<std::u16string> lines;
    float lineHeight = 0;
    /// False when even the smallest size needed an ellipsis.
    bool whole = true;
    /// A word longer than a line was broken between its letters.
    bool brokenWord = false;
};

/// Draws the camera picture of a state: the elements of the timer screen (phase and round, the
/// big time, the progress bar, the summary card, the end and idle displays with the program's
/// icon), large and with high contrast, laid out for a frame that meeting apps may crop.
class CameraPicture
{
public:
    explicit CameraPicture(TextBackend &text);

    /// Draws the whole picture; `surface` is a frame of kFrameWidth × kFrameHeight.
    void draw(const CameraState &state, Surface &surface);

    /// The background behind a state: light green from 10 seconds, amber from 3, while running.
    static Rgb background(const CameraState &state);
    /// Minutes and seconds, each at least two digits: 75 gives "01:15", 6000 "100:00".
    static std::u16string formatTime(std::int32_t seconds);

    /// Lays `text` out in at most `maxLines` lines of `width`, in the largest size from `maxSize`
    /// down to `minSize` whose lines fit `height`, breaking between words (or CJK characters);
    /// a word too long for any line is broken between letters, as large as that allows; at the
    /// smallest size the last line ends in an ellipsis if the text is still too long.
    TextLayout fit(std::u16string_view text, float width, float height, float maxSize,
                   float minSize, int maxLines, FontWeight weight);

private:
    void drawTimer(const CameraState &state, Surface &surface, Rgb background);
    void drawSummary(const CameraState &state, Surface &surface, Rgb background);
    void drawBrandScreen(const CameraState &state, Surface &surface, Rgb background);
    void drawBrandMark(Surface &surface, Rgb background);
    void drawIconAt(Surface &surface, int size, float centreX, float top);
    /// Draws the lines centred in the box, the block centred vertically.
    void drawCentred(const TextLayout &layout, const RectF &box, Rgb ink, Surface &surface);

    std::vector<std::u16string> breakLines(std::u16string_view text, float width,
                                           const TextStyle &style, int maxLines, bool &elided,
                                           bool &brokenWord);
    std::u16string elide(std::u16string_view text, float width, const TextStyle &style);
    float lineHeightOf(const TextStyle &style);

    TextBackend &m_text;
    std::map<int, std::vector<std::uint8_t>> m_icons;
};

} // namespace quorvanta_win::camera
