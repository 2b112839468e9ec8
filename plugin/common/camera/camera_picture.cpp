/*
 * Paints the whole camera picture for one state: draw fills the background, then picks the timer,
 * the summary or the brand screen. Text of unknown length goes through fit, which tries sizes from
 * large to small and has breakLines wrap the text at each; elide shortens what is still too wide,
 * and drawCentred paints the result. Widths come from the text backend at the very style that is
 * then drawn, so layout and drawing agree. The icons are made once in the constructor and looked
 * up by pixel size.
 */
#include "camera_picture.h"

#include "frame_formats.h"

#include <algorithm>
#include <cmath>

namespace quorvanta_win::camera {

namespace {

constexpr char16_t kEllipsis = u'\u2026';

// Icon sizes of the brand screens and the small mark; drawn once, when the picture is made.
constexpr int kLargeIcon = 176;
constexpr int kMarkIcon = 40;

bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

// The index after the code point that starts at i.
std::size_t nextBoundary(std::u16string_view text, std::size_t i)
{
    // A high surrogate in the last position counts as one unit, so the result never exceeds the
    // size of the text.
    if (i + 1 < text.size() && isHighSurrogate(text[i]))
        return i + 2;
    return i + 1;
}

// Letters of the scripts that break between any two characters (CJK ideographs, kana, Hangul,
// full-width forms).
bool breaksAnywhere(char16_t u)
{
    // These ranges hold no surrogates, so characters outside the 16-bit range do not offer a break
    // of their own.
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

// Japanese line-breaking rules, the common part: these never start a line ...
bool neverStartsLine(char16_t u)
{
    static constexpr std::u16string_view set =
        u"、。，．・：；？！ー）」』】〕〉》〙〗ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
        u"）］｝｡｣､･!),.:;?]}";
    return set.find(u) != std::u16string_view::npos;
}

// ... and these never end one.
bool neverEndsLine(char16_t u)
{
    static constexpr std::u16string_view set = u"（「『【〔〈《〘〖（［｛｢([{";
    return set.find(u) != std::u16string_view::npos;
}

// Whether a line may break before index i (0 < i < size, not inside a surrogate pair).
bool mayBreakBefore(std::u16string_view text, std::size_t i)
{
    // Reads the unit before i, hence the demand that i is above 0.
    const char16_t before = text[i - 1];
    const char16_t after = text[i];
    if (after == u' ')
        return false; // spaces stay at the end of the line they follow
    if (neverStartsLine(after) || neverEndsLine(before))
        return false;
    // In "ab cd" the only break is before the c: the space before it allows it, while the space
    // itself was turned down above.
    return before == u' ' || breaksAnywhere(before) || breaksAnywhere(after);
}

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

// The keys are the same constants that the drawing methods pass to drawIconAt; a size not entered
// here would not be painted.
CameraPicture::CameraPicture(TextBackend &text)
    : m_text(text)
{
    m_icons[kLargeIcon] = drawIcon(kLargeIcon);
    m_icons[kMarkIcon] = drawIcon(kMarkIcon);
}

Rgb CameraPicture::background(const CameraState &state)
{
    // The narrower limit is tested first, since 3 seconds or less also satisfies the next test: 3
    // gives the three-second colour, 4 to 10 the ten-second one. A round in standby keeps the
    // plain surface colour whatever its time.
    if (state.mode == CameraMode::running && state.remainingSec <= 3)
        return colours::threeSeconds;
    if (state.mode == CameraMode::running && state.remainingSec <= 10)
        return colours::tenSeconds;
    return colours::surface;
}

// Minutes are not wrapped into hours: 65 gives 01:05, 6000 gives 100:00, and a negative time gives
// 00:00.
std::u16string CameraPicture::formatTime(std::int32_t seconds)
{
    seconds = std::max(seconds, 0);
    const auto twoDigits = [](std::int32_t value) {
        std::u16string digits;
        // The body runs once even for 0, which yields the digit that is then padded to 00.
        do {
            digits.insert(digits.begin(), char16_t(u'0' + value % 10));
            value /= 10;
        } while (value > 0);
        if (digits.size() < 2)
            digits.insert(digits.begin(), u'0');
        return digits;
    };
    return twoDigits(seconds / 60) + u':' + twoDigits(seconds % 60);
}

float CameraPicture::lineHeightOf(const TextStyle &style)
{
    // Rounded up to whole pixels, so that lines stay on the pixel grid: a size of 48 gives 62.4,
    // hence 63.
    return std::ceil(style.pixelSize * 1.3f);
}

std::u16string CameraPicture::elide(std::u16string_view text, float width, const TextStyle &style)
{
    text = trimmed(text);
    if (m_text.advance(text, style) <= width)
        return std::u16string(text);
    // The longest start (whole code points) that fits with the ellipsis after it.
    std::vector<std::size_t> boundaries;
    for (std::size_t i = 0; i < text.size(); i = nextBoundary(text, i))
        boundaries.push_back(i);
    // Binary search for the cut: low is a start known or taken to fit, high one that does not, or
    // the end of the list, which stands for the whole text already found too wide. It relies on
    // longer starts being wider. If not even one character fits beside the ellipsis, low stays 0
    // and the ellipsis is returned alone.
    std::size_t low = 0, high = boundaries.size(); // boundaries[low] always fits (empty start)
    while (high - low > 1) {
        const std::size_t mid = (low + high) / 2;
        // Trimmed before the ellipsis is added, so that a cut after a word leaves no space in
        // front of it.
        std::u16string candidate(trimmed(text.substr(0, boundaries[mid])));
        candidate.push_back(kEllipsis);
        if (m_text.advance(candidate, style) <= width)
            low = mid;
        else
            high = mid;
    }
    std::u16string result(trimmed(text.substr(0, boundaries[low])));
    result.push_back(kEllipsis);
    return result;
}

// Fills each line with as much text as fits before starting the next. The two flags tell fit what
// the result cost: elided means that text was lost, brokenWord that a word was split between
// letters. Text that is empty or only spaces gives no lines. maxLines must be at least 1, which
// fit sees to; with 0 the test for the last line would never match and the count would be
// unlimited.
std::vector<std::u16string> CameraPicture::breakLines(std::u16string_view text, float width,
                                                      const TextStyle &style, int maxLines,
                                                      bool &elided, bool &brokenWord)
{
    std::vector<std::u16string> lines;
    elided = false;
    brokenWord = false;
    std::size_t start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    while (start < text.size()) {
        // With maxLines at 1 this applies at once, so a single line is never wrapped or split,
        // only shortened.
        if (int(lines.size()) + 1 == maxLines) {
            // The last line allowed takes the rest, shortened if it does not fit.
            const std::u16string_view rest = trimmed(text.substr(start));
            if (m_text.advance(rest, style) > width) {
                elided = true;
                lines.push_back(elide(rest, width, style));
            } else {
                lines.emplace_back(rest);
            }
            return lines;
        }
        // The furthest break (or the end) whose line fits.
        std::size_t fits = 0;
        // Visits the permitted breaks from left to right and stops at the first line that is too
        // wide. The end of the text counts as a break, so the loop ends there at the latest.
        for (std::size_t end = nextBoundary(text, start);; end = nextBoundary(text, end)) {
            if (end < text.size() && !mayBreakBefore(text, end))
                continue;
            // Measured without outer spaces, because the line is stored trimmed too; a space after
            // the last word must not push that word to the next line.
            if (m_text.advance(trimmed(text.substr(start, end - start)), style) > width)
                break;
            fits = end;
            if (end >= text.size())
                break;
        }
        if (fits == 0) {
            // One word wider than the line: break it between letters.
            brokenWord = true;
            // One code point is taken even if it is wider than the line. Without it start would
            // stand still and the outer loop would not end.
            fits = nextBoundary(text, start);
            for (std::size_t end = fits; end < text.size();) {
                const std::size_t next = nextBoundary(text, end);
                if (m_text.advance(text.substr(start, next - start), style) > width)
                    break;
                fits = end = next;
            }
        }
        lines.emplace_back(trimmed(text.substr(start, fits - start)));
        // The spaces at the break belong to neither line; skipping them also keeps trailing spaces
        // from producing an empty last line.
        start = fits;
        while (start < text.size() && text[start] == u' ')
            ++start;
    }
    return lines;
}

// Finds the largest tried size at which the text fits the box. Each step takes about 8 percent
// off, rounded down: 80, 73, 67, 61 and so on, with minSize as the last. The whole range is tried
// without splitting words before the second pass allows it, so a smaller size is preferred to a
// split word.
TextLayout CameraPicture::fit(std::u16string_view text, float width, float height, float maxSize,
                              float minSize, int maxLines, FontWeight weight)
{
    TextLayout layout;
    layout.style.weight = weight;
    maxLines = std::max(maxLines, 1);
    minSize = std::min(minSize, maxSize);
    // First between words only; if no size allows that, a long word may break between letters;
    // only then does the smallest size take an ellipsis.
    for (const bool breakWords : {false, true}) {
        for (float size = maxSize;; size = std::max(minSize, std::floor(size * 0.92f))) {
            layout.style.pixelSize = size;
            layout.lineHeight = lineHeightOf(layout.style);
            // The height limits the lines as well as maxLines does. In a box 124 high, size 80 has
            // lines of 104 and room for one; two fit from size 46, with lines of 60. At least one
            // line is allowed even where the box is lower than that.
            const int linesThatFit = std::max(1, int(height / layout.lineHeight));
            bool elided = false;
            layout.lines = breakLines(text, width, layout.style, std::min(maxLines, linesThatFit),
                                      elided, layout.brokenWord);
            layout.whole = !elided;
            // A layout that lost text is turned down in both passes, one with a split word only in
            // the first.
            if (!elided && (breakWords || !layout.brokenWord))
                return layout;
            if (size <= minSize)
                break;
        }
    }
    // Reached when every size lost text: this is the last attempt, at the smallest size and with
    // an ellipsis, and whole is false.
    return layout;
}

void CameraPicture::drawCentred(const TextLayout &layout, const RectF &box, Rgb ink,
                                Surface &surface)
{
    const FontMetrics m = m_text.metrics(layout.style);
    const float blockHeight = layout.lineHeight * float(layout.lines.size());
    // A block taller than the box sticks out equally above and below.
    float top = box.y + (box.height - blockHeight) / 2;
    for (const std::u16string &line : layout.lines) {
        const float width = m_text.advance(line, layout.style);
        const float x = box.x + (box.width - width) / 2;
        // Capitals and digits sit in the middle of their line.
        const float baseline = std::round(top + layout.lineHeight / 2 + m.capHeight / 2);
        m_text.draw(line, layout.style, std::round(x), baseline, ink, surface);
        top += layout.lineHeight;
    }
}

void CameraPicture::drawIconAt(Surface &surface, int size, float centreX, float top)
{
    const auto icon = m_icons.find(size);
    if (icon == m_icons.end())
        return;
    // The horizontal position is the icon's centre but the vertical one its top edge, so callers
    // that centre an icon vertically subtract half its size themselves.
    surface.blendPremultiplied(int(std::lround(centreX - size / 2.0f)), int(std::lround(top)),
                               icon->second, size, size);
}

void CameraPicture::drawBrandMark(Surface &surface, Rgb background)
{
    // The small product mark of the timer screen, in its bottom-right corner.
    const TextStyle style{28, FontWeight::bold, false};
    const std::u16string_view name = u"quorvanta";
    const float width = m_text.advance(name, style);
    // Laid out from the right: the name ends at the safe edge, and the icon stands 12 pixels to
    // the left of wherever the name begins.
    const float x = SafeArea::right - width;
    const float centreY = SafeArea::bottom - 24;
    const FontMetrics m = m_text.metrics(style);
    // The ink is mixed with the background just painted, so the mark follows the colour changes of
    // the last seconds.
    m_text.draw(name, style, std::round(x), std::round(centreY + m.capHeight / 2),
                mix(background, colours::ink, 0.6f), surface);
    drawIconAt(surface, kMarkIcon, x - 12 - kMarkIcon / 2.0f, centreY - kMarkIcon / 2.0f);
}

void CameraPicture::drawTimer(const CameraState &state, Surface &surface, Rgb background)
{
    constexpr float left = SafeArea::left;
    constexpr float width = SafeArea::right - SafeArea::left;

    // The bands are fixed: phase from 40 to 164, round from 168 to 232, the bar from 584 to 612.
    // An overlong text gets smaller rather than moving its neighbours.
    const TextLayout phase = fit(state.phase, width, 124, 80, 30, 3, FontWeight::bold);
    drawCentred(phase, {left, 40, width, 124}, colours::ink, surface);
    const TextLayout round = fit(state.round, width, 64, 48, 22, 2, FontWeight::regular);
    drawCentred(round, {left, 168, width, 64}, colours::secondaryInk, surface);

    // The time as large as the box allows: its height, unless the text is too wide.
    const RectF digits = kTimeArea;
    const std::u16string time = formatTime(state.remainingSec);
    TextStyle style{100, FontWeight::bold, true};
    const FontMetrics reference = m_text.metrics(style);
    const float referenceWidth = m_text.advance(time, style);
    // Scales up from the measurements at size 100, with the capitals filling nine tenths of the
    // height. If they measure 70 and the box is 200 high, the size is 100 * 200 * 0.9 / 70, about
    // 257; a time 250 wide at size 100 in a box 600 wide then limits it to 240.
    float size = reference.capHeight > 0 ? 100 * digits.height * 0.9f / reference.capHeight : 300;
    if (referenceWidth > 0)
        size = std::min(size, 100 * digits.width / referenceWidth);
    style.pixelSize = std::max(8.0f, std::floor(size));
    // Advances are not exactly proportional to the size: step down until it fits.
    while (style.pixelSize > 8 && m_text.advance(time, style) > digits.width)
        style.pixelSize -= 2;
    const FontMetrics m = m_text.metrics(style);
    const float timeWidth = m_text.advance(time, style);
    m_text.draw(time, style, std::round(digits.x + (digits.width - timeWidth) / 2),
                std::round(digits.y + (digits.height + m.capHeight) / 2), colours::ink, surface);

    // The bar shows the time left, full at the start, as on the timer screen.
    const RectF bar{left, 584, width, 28};
    surface.fillRoundedRect(bar, bar.height / 2, colours::track);
    // Progress counts up while the bar runs down: 0.25 leaves three quarters. The clamp keeps a
    // value outside 0 to 1 from drawing beyond the track.
    const float left01 = std::clamp(1.0f - state.progress, 0.0f, 1.0f);
    // The fill is never narrower than it is high, so its rounded ends keep their shape; at exactly
    // 0 nothing is drawn.
    if (left01 > 0)
        surface.fillRoundedRect(
            {bar.x, bar.y, std::max(bar.height, bar.width * left01), bar.height}, bar.height / 2,
            colours::accent);
    drawBrandMark(surface, background);
}

void CameraPicture::drawSummary(const CameraState &state, Surface &surface, Rgb background)
{
    constexpr float left = SafeArea::left;
    constexpr float width = SafeArea::right - SafeArea::left;

    const TextLayout title = fit(state.phase, width, 124, 68, 28, 3, FontWeight::bold);
    drawCentred(title, {left, 40, width, 124}, colours::ink, surface);

    // One row per line: the label and the value, split where the screen puts two spaces.
    struct Row {
        std::u16string_view label;
        std::u16string_view value;
    };
    // The rows are views into state.summary, not copies, so the state must stay unchanged until
    // they are drawn.
    std::vector<Row> rows;
    std::u16string_view rest = state.summary;
    while (!rest.empty()) {
        const std::size_t end = rest.find(u'\n');
        const std::u16string_view line = rest.substr(0, end);
        rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
        if (trimmed(line).empty())
            continue;
        // The first pair of spaces divides the line: "Rounds  8" becomes the label "Rounds" and
        // the value "8". A line without such a pair is all label.
        const std::size_t gap = line.find(u"  ");
        if (gap == std::u16string_view::npos)
            rows.push_back({trimmed(line), {}});
        else
            rows.push_back({trimmed(line.substr(0, gap)), trimmed(line.substr(gap))});
    }
    // A summary of nothing but line breaks gets this far, because trimmed removes only spaces; the
    // title then stands without a card.
    if (rows.empty())
        return drawBrandMark(surface, background);

    constexpr float padding = 32;
    constexpr float columnGap = 40;
    const RectF area{left, 180, width, 440};
    const float innerWidth = area.width - 2 * padding;
    const float innerHeight = area.height - 2 * padding;
    TextStyle labelStyle{40, FontWeight::regular, false};
    TextStyle valueStyle{40, FontWeight::bold, false};
    float rowHeight = 0;
    // One size serves all rows, and both the total height and the widest row must fit. The inner
    // height is 376: six rows fit at size 40 with 60 each, while seven need 420 and go down to
    // size 33, where they take 350.
    for (float size = 40;; size = std::max(14.0f, std::floor(size * 0.92f))) {
        labelStyle.pixelSize = valueStyle.pixelSize = size;
        rowHeight = std::ceil(size * 1.5f);
        bool fits = float(rows.size()) * rowHeight <= innerHeight;
        for (std::size_t i = 0; fits && i < rows.size(); ++i) {
            const float valueWidth = m_text.advance(rows[i].value, valueStyle);
            fits = m_text.advance(rows[i].label, labelStyle) +
                       (valueWidth > 0 ? columnGap + valueWidth : 0) <=
                   innerWidth;
        }
        if (fits || size <= 14)
            break;
    }

    // Rows that still do not fit end in an ellipsis, and the last row that fits says that more
    // follow.
    std::size_t shown = std::min(rows.size(), std::size_t(std::max(1.0f, innerHeight / rowHeight)));
    // At size 14 a row is 21 high and 17 fit. Of 20 rows, 16 are drawn and the seventeenth place
    // holds the ellipsis.
    const bool cut = shown < rows.size();
    const float cardHeight = float(shown) * rowHeight + 2 * padding;
    const RectF card{area.x, area.y + (area.height - cardHeight) / 2, area.width, cardHeight};
    surface.fillRoundedRect(card, 24, colours::track);
    // The border is the rim of the first rectangle left visible; the inner radius is smaller by
    // the same 3 pixels, which keeps the rim even around the corners.
    surface.fillRoundedRect({card.x + 3, card.y + 3, card.width - 6, card.height - 6}, 21,
                            colours::card);

    // Label and value have the same size and share this baseline, so the two weights line up.
    const FontMetrics m = m_text.metrics(labelStyle);
    for (std::size_t i = 0; i < shown; ++i) {
        const float baseline =
            std::round(card.y + padding + rowHeight * (float(i) + 0.5f) + m.capHeight / 2);
        const float x = card.x + padding;
        if (cut && i + 1 == shown) {
            m_text.draw(std::u16string(1, kEllipsis), labelStyle, x, baseline,
                        colours::secondaryInk, surface);
            break;
        }
        // The value keeps what the label leaves, at least half the row.
        const float labelNatural = m_text.advance(rows[i].label, labelStyle);
        const float valueRoom =
            rows[i].label.empty() ? innerWidth
                                  : innerWidth - columnGap - std::min(labelNatural, innerWidth / 2);
        std::u16string value = elide(rows[i].value, valueRoom, valueStyle);
        const float valueWidth = m_text.advance(value, valueStyle);
        // The label is measured against the value as actually cut, so unused room returns to it.
        // With 1000 inside, a label of 700 first leaves the value 460; if the value needs only
        // 100, the label may take 860 and stays whole.
        const float labelWidth = innerWidth - (valueWidth > 0 ? valueWidth + columnGap : 0);
        const std::u16string label = elide(rows[i].label, labelWidth, labelStyle);
        m_text.draw(label, labelStyle, x, baseline, colours::secondaryInk, surface);
        m_text.draw(value, valueStyle, std::round(card.right() - padding - valueWidth), baseline,
                    colours::ink, surface);
    }
    drawBrandMark(surface, background);
}

void CameraPicture::drawBrandScreen(const CameraState &state, Surface &surface, Rgb background)
{
    (void)background;
    constexpr float left = SafeArea::left;
    constexpr float width = SafeArea::right - SafeArea::left;
    constexpr float centreX = (SafeArea::left + SafeArea::right) / 2;
    const TextStyle nameStyle{48, FontWeight::bold, false};
    const FontMetrics nameMetrics = m_text.metrics(nameStyle);
    const std::u16string_view name = u"quorvanta";
    const float nameWidth = m_text.advance(name, nameStyle);

    if (!state.fromRecord || trimmed(state.phase).empty()) {
        // Nothing to say but who is here: the icon and the name, in the middle.
        const float top = 360 - (kLargeIcon + 96) / 2.0f;
        drawIconAt(surface, kLargeIcon, centreX, top);
        m_text.draw(name, nameStyle, std::round(centreX - nameWidth / 2),
                    std::round(top + kLargeIcon + 48 + nameMetrics.capHeight / 2), colours::ink,
                    surface);
        return;
    }
    // The end ("Finished!") in display size, the idle text a little smaller.
    const bool finished = state.mode == CameraMode::finished;
    // Here the icon moves up to 56 and the name to 276, which frees the band from 330 to 640 for
    // the message.
    drawIconAt(surface, kLargeIcon, centreX, 56);
    m_text.draw(name, nameStyle, std::round(centreX - nameWidth / 2),
                std::round(56 + kLargeIcon + 44 + nameMetrics.capHeight / 2), colours::secondaryInk,
                surface);
    const TextLayout message =
        fit(state.phase, width, 300, finished ? 120 : 76, 30, 3, FontWeight::bold);
    drawCentred(message, {left, 330, width, 310}, colours::ink, surface);
}

void CameraPicture::draw(const CameraState &state, Surface &surface)
{
    // The class name is needed: the new variable already hides the method of the same name in its
    // own initializer.
    const Rgb background = CameraPicture::background(state);
    // Covers the whole surface first, because it is reused and still holds the previous picture.
    surface.fill(background);
    // Without a record the mode is not consulted at all.
    if (!state.fromRecord)
        return drawBrandScreen(state, surface, background);
    switch (state.mode) {
    case CameraMode::running:
    case CameraMode::standby:
        return drawTimer(state, surface, background);
    case CameraMode::idle:
        if (!trimmed(state.summary).empty())
            return drawSummary(state, surface, background);
        return drawBrandScreen(state, surface, background);
    case CameraMode::finished:
        return drawBrandScreen(state, surface, background);
    }
}

} // namespace quorvanta_win::camera
