// Feeds arbitrary bytes to the camera's state reader and draws whatever it accepts with the real
// fonts. The first byte chooses how: as they are, or made into a record that passes the
// reader's checks (magic, version, equal sequence copies), so that the drawing sees every mode,
// number and text. What the reader gives must be safe to draw; the drawing must stay in bounds.

#include "camera_picture.h"
#include "camera_state.h"
#include "frame_formats.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace quorvanta_win::camera;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkText(const std::u16string &text, bool multiline)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        check(u >= 0x20 || (multiline && u == u'\n'));
        if (u >= 0xD800 && u <= 0xDBFF) {
            check(i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF);
            ++i;
        } else {
            check(!(u >= 0xDC00 && u <= 0xDFFF));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1) {
        bytes.resize(kStateRecordSize);
        std::memcpy(bytes.data(), "QRVA\x02\x00\x00\x00", 8);
        std::memcpy(bytes.data() + kStateRecordSize - 4, bytes.data() + 8, 4);
        if (data[0] & 2) {
            // A known mode.
            bytes[20] &= 3;
            bytes[21] = bytes[22] = bytes[23] = 0;
        }
    }
    const std::optional<CameraState> state = decodeStateRecord(bytes);
    if (!state)
        return 0;
    check(state->remainingSec >= 0);
    check(state->progress >= 0.0f && state->progress <= 1.0f);
    checkText(state->phase, false);
    checkText(state->round, false);
    checkText(state->summary, true);
    check(state->phase.size() <= 64 && state->round.size() <= 64 && state->summary.size() <= 512);

    static const std::unique_ptr<TextBackend> text = createTextBackend();
    static CameraPicture picture(*text);
    static Surface surface(kFrameWidth, kFrameHeight);
    static std::vector<std::uint8_t> frame(
        frameBytes(PixelFormat::nv12, kFrameWidth, kFrameHeight));
    picture.draw(*state, surface);
    check(convertFrame(surface, PixelFormat::nv12, frame));
    return 0;
}
