/*
 * Draws into an in-memory picture of packed pixels and separately computes the program's icon.
 * Rounded rectangles and masks cut their loops to the picture, then hand each remaining pixel and
 * its 0 to 255 coverage to blendPixel, which checks no bounds itself. Premultiplied pictures take
 * a path of their own, because their colours are already scaled by alpha. drawIcon touches no
 * Surface: it samples the shapes and returns bytes in the layout that blendPremultiplied takes.
 */
#include "surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvanta_win::camera {

namespace {

std::uint32_t pack(Rgb c)
{
    return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
}

std::uint8_t lerp(std::uint8_t from, std::uint8_t to, unsigned alpha)
{
    // Adding 127, half the divisor, rounds to nearest: 10 to 20 at alpha 150 is 4050 / 255 = 15.88
    // and gives 16, not 15. alpha must not exceed 255, or the unsigned 255 - alpha wraps.
    return std::uint8_t((from * (255 - alpha) + to * alpha + 127) / 255);
}

} // namespace

Rgb mix(Rgb a, Rgb b, float amount)
{
    const unsigned alpha = unsigned(std::lround(std::clamp(amount, 0.0f, 1.0f) * 255));
    return {lerp(a.r, b.r, alpha), lerp(a.g, b.g, alpha), lerp(a.b, b.b, alpha)};
}

// Negative sizes become 0 and the pixels start out black. m_pixels is sized from the clamped
// members, so they must stay declared before it.
Surface::Surface(int width, int height)
    : m_width(std::max(0, width))
    , m_height(std::max(0, height))
    , m_pixels(std::size_t(m_width) * std::size_t(m_height))
{}

void Surface::fill(Rgb colour)
{
    std::fill(m_pixels.begin(), m_pixels.end(), pack(colour));
}

// The caller must have clipped (x, y) to the picture already; a point outside would index the
// wrong pixel or leave the vector.
void Surface::blendPixel(int x, int y, Rgb colour, unsigned alpha)
{
    if (alpha == 0)
        return;
    std::uint32_t &p = m_pixels[std::size_t(y) * m_width + x];
    if (alpha >= 255) {
        p = pack(colour);
        return;
    }
    const Rgb under = Rgb::fromHex(p);
    p = pack({lerp(under.r, colour.r, alpha), lerp(under.g, colour.g, alpha),
              lerp(under.b, colour.b, alpha)});
}

void Surface::fillRoundedRect(const RectF &rect, float radius, Rgb colour)
{
    // Written as negated comparisons so that NaN sizes are turned away too.
    if (!(rect.width > 0) || !(rect.height > 0))
        return;
    // Limiting the radius to half the shorter side keeps hx and hy from going negative: a 100 × 20
    // box asked for radius 50 gets 10, so hx is 40 and hy is 0, a pill shape.
    radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) / 2);
    const int x0 = std::max(0, int(std::floor(rect.x)));
    const int y0 = std::max(0, int(std::floor(rect.y)));
    const int x1 = std::min(m_width, int(std::ceil(rect.right())));
    const int y1 = std::min(m_height, int(std::ceil(rect.bottom())));
    const float cx = rect.x + rect.width / 2;
    const float cy = rect.y + rect.height / 2;
    const float hx = rect.width / 2 - radius;
    const float hy = rect.height / 2 - radius;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Signed distance from the pixel's centre to the rounded box; half a pixel of ramp
            // either side gives smooth edges and corners.
            const float qx = std::fabs(x + 0.5f - cx) - hx;
            const float qy = std::fabs(y + 0.5f - cy) - hy;
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            const float distance = outside + std::min(std::max(qx, qy), 0.0f) - radius;
            // A pixel centre right on the edge gets 0.5. With a straight left edge at x = 10.25,
            // pixel 10 has its centre 0.25 inside, so its cover is 0.75 and its alpha 191.
            const float cover = std::clamp(0.5f - distance, 0.0f, 1.0f);
            blendPixel(x, y, colour, unsigned(std::lround(cover * 255)));
        }
    }
}

void Surface::blendMask(int x, int y, const std::uint8_t *coverage, int width, int height,
                        int pitch, Rgb colour)
{
    if (!coverage || width <= 0 || height <= 0)
        return;
    // The loops run in mask coordinates: at x = -3 they start at column 3, which lands on picture
    // column 0. A mask wholly outside ends up with an empty range.
    const int fromX = std::max(0, -x);
    const int fromY = std::max(0, -y);
    const int toX = std::min(width, m_width - x);
    const int toY = std::min(height, m_height - y);
    for (int my = fromY; my < toY; ++my) {
        // pitch is the byte distance between mask rows and may differ from width.
        const std::uint8_t *line = coverage + std::ptrdiff_t(my) * pitch;
        for (int mx = fromX; mx < toX; ++mx)
            blendPixel(x + mx, y + my, colour, line[mx]);
    }
}

void Surface::blendPremultiplied(int x, int y, std::span<const std::uint8_t> rgba, int width,
                                 int height)
{
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4)
        return;
    const int fromX = std::max(0, -x);
    const int fromY = std::max(0, -y);
    const int toX = std::min(width, m_width - x);
    const int toY = std::min(height, m_height - y);
    for (int my = fromY; my < toY; ++my) {
        for (int mx = fromX; mx < toX; ++mx) {
            const std::uint8_t *s = rgba.data() + (std::size_t(my) * width + mx) * 4;
            if (s[3] == 0)
                continue;
            std::uint32_t &p = m_pixels[std::size_t(y + my) * m_width + (x + mx)];
            const Rgb under = Rgb::fromHex(p);
            // Only the pixel underneath is scaled. Red 128 at alpha 128 over white keeps 127 of
            // 255, giving red 255 and green 127. No source colour byte may exceed its alpha, or
            // the sum can pass 255 and wrap.
            const unsigned keep = 255 - s[3];
            p = pack({std::uint8_t(s[0] + (under.r * keep + 127) / 255),
                      std::uint8_t(s[1] + (under.g * keep + 127) / 255),
                      std::uint8_t(s[2] + (under.b * keep + 127) / 255)});
        }
    }
}

namespace {

// The icon's shapes on its 256-unit grid (resources/icon/icon.svg).
constexpr Rgb kIconPurple = Rgb::fromHex(0x6650A4);
constexpr Rgb kIconWhite = Rgb::fromHex(0xFFFFFF);

bool inRoundedRect(float px, float py, float x, float y, float w, float h, float r)
{
    if (px < x || py < y || px > x + w || py > y + h)
        return false;
    // The nearest point of the box shrunk by r; the corner is round because the distance to it
    // must be at most r. With r = 0 that point is (px, py) itself, leaving a plain rectangle.
    const float cx = std::clamp(px, x + r, x + w - r);
    const float cy = std::clamp(py, y + r, y + h - r);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

bool inCircle(float px, float py, float cx, float cy, float r)
{
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

// The colour of one point of the icon, or nothing where it is transparent; later shapes paint
// over earlier ones, as in the drawing.
const Rgb *iconColourAt(float px, float py)
{
    const Rgb *colour = nullptr;
    if (inRoundedRect(px, py, 96, 0, 64, 16, 4) || inRoundedRect(px, py, 112, 12, 32, 32, 0))
        colour = &kIconPurple;
    // The lap button, turned 45° about (213, 56): test the point turned back.
    constexpr float turn = -std::numbers::pi_v<float> / 4;
    const float dx = px - 213;
    const float dy = py - 56;
    // Turning the point by -45° lets the upright 26 × 40 box be tested instead of a tilted one:
    // about (227.1, 41.9) turns back to (213, 36), the middle of the button's top edge.
    const float bx = 213 + dx * std::cos(turn) - dy * std::sin(turn);
    const float by = 56 + dx * std::sin(turn) + dy * std::cos(turn);
    if (inRoundedRect(bx, by, 200, 36, 26, 40, 6))
        colour = &kIconPurple;
    if (inCircle(px, py, 128, 144, 112))
        colour = &kIconPurple;
    if (inCircle(px, py, 128, 144, 80))
        colour = &kIconWhite;
    // The time used: the sector from twelve o'clock clockwise to four o'clock.
    if (inCircle(px, py, 128, 144, 64)) {
        const float angle = std::atan2(py - 144, px - 128); // clockwise from three o'clock
        // y grows downwards, so angles run clockwise: -90° to 30°. The jump of atan2 between 180°
        // and -180° lies outside this range and needs no handling.
        if (angle >= -std::numbers::pi_v<float> / 2 && angle <= std::numbers::pi_v<float> / 6)
            colour = &kIconPurple;
    }
    if (inCircle(px, py, 128, 144, 12))
        colour = &kIconPurple;
    return colour;
}

} // namespace

std::vector<std::uint8_t> drawIcon(int size)
{
    // A size of zero or less returns an empty vector.
    size = std::clamp(size, 0, 1024);
    std::vector<std::uint8_t> rgba(std::size_t(size) * std::size_t(size) * 4);
    constexpr int samples = 4; // per axis
    const float unit = 256.0f / std::max(size, 1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            unsigned r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const float px = (x + (sx + 0.5f) / samples) * unit;
                    const float py = (y + (sy + 0.5f) / samples) * unit;
                    // Transparent samples add nothing, yet the sums are divided by all 16, which
                    // premultiplies the colour: 8 purple samples give red 51 and alpha 128.
                    if (const Rgb *c = iconColourAt(px, py)) {
                        r += c->r;
                        g += c->g;
                        b += c->b;
                        a += 255;
                    }
                }
            }
            constexpr unsigned n = samples * samples;
            std::uint8_t *out = rgba.data() + (std::size_t(y) * size + x) * 4;
            out[0] = std::uint8_t((r + n / 2) / n);
            out[1] = std::uint8_t((g + n / 2) / n);
            out[2] = std::uint8_t((b + n / 2) / n);
            out[3] = std::uint8_t((a + n / 2) / n);
        }
    }
    return rgba;
}

} // namespace quorvanta_win::camera
