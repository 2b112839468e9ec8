/*
 * Turns a finished RGB surface into the YCbCr bytes of a camera frame. convertFrame() checks the
 * buffer against frameBytes() before it writes, then walks the surface in pixel pairs for yuyv or
 * in 2 × 2 blocks for nv12. Luma is computed per pixel, while chroma comes from the summed
 * components of the pair or block, which is why both dimensions must be even.
 */
#include "frame_formats.h"

namespace quorvanta_win::camera {

namespace {

// BT.601, limited range, in 8-bit fixed point.
inline std::uint8_t lumaOf(std::uint32_t p)
{
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    // White gives (220 * 255 + 128) >> 8 = 219, plus 16 = 235; black gives 16. These are the ends
    // of the limited range.
    return std::uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}

// Chroma of the sums of `n` pixels' components (n = 2 or 4), rounded.
inline void chromaOf(int r, int g, int b, int n, std::uint8_t &u, std::uint8_t &v)
{
    // The offset of 128 goes in before the division, so that it never divides a negative number
    // (which would round towards zero instead of to nearest).
    const int bias = (128 * 256 + 128) * n;
    // The weights of each line add up to 0, so greys land on 128. Pure blue gives a U of 240 and
    // pure yellow 16, so the result fits a byte.
    u = std::uint8_t((-38 * r - 74 * g + 112 * b + bias) / (256 * n));
    v = std::uint8_t((112 * r - 94 * g - 18 * b + bias) / (256 * n));
}

inline void add(std::uint32_t p, int &r, int &g, int &b)
{
    r += int(p >> 16 & 0xFF);
    g += int(p >> 8 & 0xFF);
    b += int(p & 0xFF);
}

} // namespace

// 0 stands for a size that cannot be converted. 1280 × 720 takes 1843200 bytes as yuyv and 1382400
// as nv12.
std::size_t frameBytes(PixelFormat format, int width, int height)
{
    if (width <= 0 || height <= 0 || width % 2 || height % 2)
        return 0;
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    return format == PixelFormat::yuyv ? pixels * 2 : pixels * 3 / 2;
}

bool convertFrame(const Surface &surface, PixelFormat format, std::span<std::uint8_t> out)
{
    const int w = surface.width();
    const int h = surface.height();
    const std::size_t needed = frameBytes(format, w, h);
    if (needed == 0 || out.size() != needed)
        return false;

    if (format == PixelFormat::yuyv) {
        std::uint8_t *o = out.data();
        for (int y = 0; y < h; ++y) {
            const std::uint32_t *row = surface.row(y).data();
            for (int x = 0; x < w; x += 2) {
                int r = 0, g = 0, b = 0;
                add(row[x], r, g, b);
                add(row[x + 1], r, g, b);
                std::uint8_t u, v;
                chromaOf(r, g, b, 2, u, v);
                *o++ = lumaOf(row[x]);
                *o++ = u;
                *o++ = lumaOf(row[x + 1]);
                *o++ = v;
            }
        }
        return true;
    }

    std::uint8_t *luma = out.data();
    std::uint8_t *chroma = out.data() + std::size_t(w) * h;
    for (int y = 0; y < h; y += 2) {
        const std::uint32_t *top = surface.row(y).data();
        const std::uint32_t *bottom = surface.row(y + 1).data();
        std::uint8_t *lumaTop = luma + std::size_t(y) * w;
        std::uint8_t *lumaBottom = lumaTop + w;
        // One chroma row serves two luma rows and is also `w` bytes long: w / 2 pairs of U and V.
        std::uint8_t *uv = chroma + std::size_t(y / 2) * w;
        for (int x = 0; x < w; x += 2) {
            lumaTop[x] = lumaOf(top[x]);
            lumaTop[x + 1] = lumaOf(top[x + 1]);
            lumaBottom[x] = lumaOf(bottom[x]);
            lumaBottom[x + 1] = lumaOf(bottom[x + 1]);
            int r = 0, g = 0, b = 0;
            add(top[x], r, g, b);
            add(top[x + 1], r, g, b);
            add(bottom[x], r, g, b);
            add(bottom[x + 1], r, g, b);
            // `x` is even, so U falls on even offsets and V on odd ones.
            chromaOf(r, g, b, 4, uv[x], uv[x + 1]);
        }
    }
    return true;
}

} // namespace quorvanta_win::camera
