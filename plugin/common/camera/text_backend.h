#pragma once

#include "surface.h"

#include <memory>
#include <string_view>

namespace quorvanta_win::camera {

enum class FontWeight {
    regular,
    bold,
};

/// How a run of text is set: size in pixels (the em), weight, and tabular figures for the time,
/// so that the digits do not shift as they count down.
struct TextStyle {
    float pixelSize = 16;
    FontWeight weight = FontWeight::regular;
    bool tabularFigures = false;
};

/// Vertical measures of the font at a style's size, in pixels, all positive.
struct FontMetrics {
    float ascent = 0;
    float descent = 0;
    /// Height of capital letters and digits above the baseline: what centres the time.
    float capHeight = 0;
};

/// What the drawing core needs from a text library: the measures of one line of text and its
/// drawing. The core does all layout (sizes, line breaks, ellipses) itself, so every backend
/// places text the same way. Implementations: FreeType with HarfBuzz and fontconfig on Linux,
/// DirectWrite on Windows.
class TextBackend
{
public:
    virtual ~TextBackend() = default;

    virtual FontMetrics metrics(const TextStyle &style) = 0;
    /// The advance width of one line of text, shaped as a whole.
    virtual float advance(std::u16string_view text, const TextStyle &style) = 0;
    /// Draws one line of text with its baseline starting at (x, baseline).
    virtual void draw(std::u16string_view text, const TextStyle &style, float x, float baseline,
                      Rgb ink, Surface &surface) = 0;
};

/// The platform's text backend, or nothing when its fonts cannot be loaded.
std::unique_ptr<TextBackend> createTextBackend();

} // namespace quorvanta_win::camera
