// Draws the camera picture of a state file with the Windows build of the renderer (DirectWrite
// text) and writes it as a PPM picture and as the NV12 frame the camera service would get:
//
//   render_state.exe STATE_FILE OUT.ppm OUT.nv12
//
// Exit code 0 when both were written, 2 when the text backend could not start.

#include "camera_frames.h"
#include "frame_formats.h"
#include "text_backend.h"

#include <cstdio>
#include <string>

using namespace quorvanta_win::camera;

namespace {

bool writeAll(const char *path, const void *data, std::size_t size, const std::string &header = {})
{
    FILE *file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
              std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_state STATE_FILE OUT.ppm OUT.nv12\n");
        return 1;
    }
    const std::unique_ptr<TextBackend> text = createTextBackend();
    if (!text) {
        std::fprintf(stderr, "render_state: DirectWrite did not start\n");
        return 2;
    }
    CameraFrames frames(argv[1], PixelFormat::nv12, *text);
    frames.refresh();
    const Surface &picture = frames.picture();
    std::string rgb;
    rgb.reserve(std::size_t(picture.width()) * picture.height() * 3);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb c = picture.rgbAt(x, y);
            rgb.push_back(char(c.r));
            rgb.push_back(char(c.g));
            rgb.push_back(char(c.b));
        }
    }
    const std::string header =
        "P6 " + std::to_string(picture.width()) + " " + std::to_string(picture.height()) + " 255\n";
    if (!writeAll(argv[2], rgb.data(), rgb.size(), header) ||
        !writeAll(argv[3], frames.frame().data(), frames.frame().size()))
        return 1;
    std::printf("render_state: %s state, %zu-byte NV12 frame\n",
                frames.state().fromRecord ? "a" : "no", frames.frame().size());
    return 0;
}
