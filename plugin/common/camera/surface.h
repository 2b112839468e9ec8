#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quorvanta_win::camera {

/// An opaque colour.
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    static constexpr Rgb fromHex(std::uint32_t rgb)
    {
        return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
    }
    bool operator==(const Rgb &) const = default;
};

/// `a` with `amount` (0 … 1) of `b` mixed in.
Rgb mix(Rgb a, Rgb b, float amount);

/// A rectangle in pixels, fractional where edges are smoothed.
struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
};

/// An opaque picture of 0x00RRGGBB pixels that the camera picture is drawn into. Every drawing
/// call clips to the picture, whatever its arguments.
class Surface
{
public:
    Surface(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint32_t pixel(int x, int y) const { return m_pixels[std::size_t(y) * m_width + x]; }
    Rgb rgbAt(int x, int y) const { return Rgb::fromHex(pixel(x, y)); }
    std::span<const std::uint32_t> row(int y) const
    {
        return {m_pixels.data() + std::size_t(y) * m_width, std::size_t(m_width)};
    }

    void fill(Rgb colour);
    void setPixel(int x, int y, Rgb colour)
    {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            m_pixels[std::size_t(y) * m_width + x] =
                std::uint32_t(colour.r) << 16 | std::uint32_t(colour.g) << 8 | colour.b;
    }
    /// A rectangle with corners of `radius`, its edges smoothed.
    void fillRoundedRect(const RectF &rect, float radius, Rgb colour);
    /// Paints `colour` where `coverage` (one byte per pixel, 255 = fully covered) says, with the
    /// mask's top-left corner at (x, y).
    void blendMask(int x, int y, const std::uint8_t *coverage, int width, int height, int pitch,
                   Rgb colour);
    /// Paints premultiplied RGBA pixels (R, G, B, A bytes) with their top-left corner at (x, y).
    void blendPremultiplied(int x, int y, std::span<const std::uint8_t> rgba, int width,
                            int height);

private:
    void blendPixel(int x, int y, Rgb colour, unsigned alpha);

    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
};

/// The program's icon (a stopwatch whose dial shows the time used), drawn from its shapes at
/// `size` × `size` pixels as premultiplied RGBA, so the camera needs no image file.
std::vector<std::uint8_t> drawIcon(int size);

} // namespace quorvanta_win::camera
