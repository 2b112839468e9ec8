// Text on Windows: DirectWrite lays a line out (with the system's font fallback for characters
// the chosen font lacks) and renders its glyph runs as grayscale coverage, which the drawing
// core blends like any other mask.

#include "text_backend.h"

#include "../../windows/com_support.h"

#include <dwrite_2.h>
#include <windows.h>

#include <cmath>
#include <utility>
#include <vector>

namespace quorvanta_win::camera {

namespace {

// `put()` gives the address a DirectWrite call writes its new object to; `get()` lends the raw
// pointer without giving up ownership.
template<typename T>
using Com = windows::ComPtr<T>;

// Yu Gothic UI ships with Windows 8.1 and later and has the Japanese glyphs; the others are for
// systems without it. DirectWrite falls back to other system fonts for anything a family lacks.
constexpr const wchar_t *kFamilies[] = {L"Yu Gothic UI", L"Meiryo UI", L"Meiryo",
                                        L"Segoe UI",     L"Tahoma",    L"Arial"};
// Chinese and Japanese share code points for many Han characters, so the locale steers glyph
// choice and font fallback towards the Japanese forms.
constexpr const wchar_t *kLocale = L"ja-jp";

DWRITE_FONT_WEIGHT weightOf(const TextStyle &style)
{
    return style.weight == FontWeight::bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL;
}

// Draws each glyph run of a layout into the surface as grayscale coverage.
class CoverageRenderer final : public IDWriteTextRenderer
{
public:
    // Holds the factory and the surface without owning them, so both must outlive the renderer;
    // draw() below meets this by using it within a single call.
    CoverageRenderer(IDWriteFactory2 *factory, Surface &surface, Rgb ink)
        : m_factory(factory)
        , m_surface(surface)
        , m_ink(ink)
    {}

    // Lives on the stack for one Draw call: the reference count is never the owner.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **out) override
    {
        // The three interfaces form one inheritance chain, so the same pointer answers for each of
        // them.
        if (id == __uuidof(IUnknown) || id == __uuidof(IDWritePixelSnapping) ||
            id == __uuidof(IDWriteTextRenderer)) {
            *out = static_cast<IDWriteTextRenderer *>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // FALSE leaves snapping on: DirectWrite may move baselines to whole pixels, working from the
    // transform and scale that the next two methods report.
    HRESULT STDMETHODCALLTYPE IsPixelSnappingDisabled(void *, BOOL *disabled) override
    {
        *disabled = FALSE;
        return S_OK;
    }
    // The identity here and the one pixel per DIP below make layout units equal surface pixels,
    // which is why `pixelSize` can serve as the font size unconverted.
    HRESULT STDMETHODCALLTYPE GetCurrentTransform(void *, DWRITE_MATRIX *transform) override
    {
        *transform = DWRITE_MATRIX{1, 0, 0, 1, 0, 0};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelsPerDip(void *, FLOAT *pixelsPerDip) override
    {
        *pixelsPerDip = 1;
        return S_OK;
    }

    // The layout calls this for each stretch of glyphs in one font, so a line that needs a
    // fallback font arrives as several runs, each with its own origin.
    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void *, FLOAT x, FLOAT baseline,
                                           DWRITE_MEASURING_MODE measuringMode,
                                           const DWRITE_GLYPH_RUN *run,
                                           const DWRITE_GLYPH_RUN_DESCRIPTION *,
                                           IUnknown *) override
    {
        Com<IDWriteGlyphRunAnalysis> analysis;
        // The run's origin goes into the analysis, so the bounds it reports are already surface
        // coordinates. Grayscale mode makes the 1x1 texture hold one coverage byte per pixel
        // instead of on/off values.
        HRESULT hr = m_factory->CreateGlyphRunAnalysis(
            run, nullptr, DWRITE_RENDERING_MODE_NATURAL_SYMMETRIC, measuringMode,
            DWRITE_GRID_FIT_MODE_DISABLED, DWRITE_TEXT_ANTIALIAS_MODE_GRAYSCALE, x, baseline,
            analysis.put());
        if (FAILED(hr))
            return hr;
        RECT bounds{};
        hr = analysis->GetAlphaTextureBounds(DWRITE_TEXTURE_ALIASED_1x1, &bounds);
        // A run without ink, such as one of spaces, has empty bounds. `hr` is a success code then,
        // so the layout carries on with the next run.
        if (FAILED(hr) || bounds.right <= bounds.left || bounds.bottom <= bounds.top)
            return hr;
        const int width = bounds.right - bounds.left;
        const int height = bounds.bottom - bounds.top;
        // The texture is packed without row padding: bounds from 10 to 34 across and 5 to 35 down
        // need 24 × 30 = 720 bytes, and the stride given to blendMask is the width itself.
        m_coverage.resize(std::size_t(width) * std::size_t(height));
        hr = analysis->CreateAlphaTexture(DWRITE_TEXTURE_ALIASED_1x1, &bounds, m_coverage.data(),
                                          UINT32(m_coverage.size()));
        if (FAILED(hr))
            return hr;
        m_surface.blendMask(bounds.left, bounds.top, m_coverage.data(), width, height, width,
                            m_ink);
        return S_OK;
    }

    // layoutOf() sets no underline, strikethrough or inline object, so this callback and the next
    // two have nothing to draw and just report success.
    HRESULT STDMETHODCALLTYPE DrawUnderline(void *, FLOAT, FLOAT, const DWRITE_UNDERLINE *,
                                            IUnknown *) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void *, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH *,
                                                IUnknown *) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void *, FLOAT, FLOAT, IDWriteInlineObject *, BOOL,
                                               BOOL, IUnknown *) override
    {
        return S_OK;
    }

private:
    IDWriteFactory2 *m_factory;
    Surface &m_surface;
    Rgb m_ink;
    // A member rather than a local, so that the runs of one line reuse its memory.
    std::vector<std::uint8_t> m_coverage;
};

// loadFonts() has to succeed before the other methods are used, because it sets the family name,
// metrics and typography they read; createTextBackend() keeps that order. Measuring and drawing
// both go through layoutOf(), so a width from advance() matches what draw() puts on the surface.
class DirectWriteTextBackend final : public TextBackend
{
public:
    explicit DirectWriteTextBackend(Com<IDWriteFactory2> factory)
        : m_factory(std::move(factory))
    {}

    bool loadFonts()
    {
        Com<IDWriteFontCollection> fonts;
        if (FAILED(m_factory->GetSystemFontCollection(fonts.put(), FALSE)))
            return false;
        UINT32 index = 0;
        BOOL exists = FALSE;
        for (const wchar_t *name : kFamilies) {
            // A family that is not installed is reported through `exists`, not as a failed call,
            // so both are tested. `exists` also tells the code after the loop whether a name
            // matched.
            if (SUCCEEDED(fonts->FindFamilyName(name, &index, &exists)) && exists) {
                m_familyName = name;
                break;
            }
        }
        if (!exists)
            index = 0; // the first family of the system: still a font, and fallback does the rest
        Com<IDWriteFontFamily> family;
        if (FAILED(fonts->GetFontFamily(index, family.put())))
            return false;
        // Index 0 is regular and 1 is bold, the order metrics() relies on. A family without a bold
        // face still yields its closest font here.
        for (int w = 0; w < 2; ++w) {
            Com<IDWriteFont> font;
            const DWRITE_FONT_WEIGHT weight =
                w ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL;
            if (FAILED(family->GetFirstMatchingFont(weight, DWRITE_FONT_STRETCH_NORMAL,
                                                    DWRITE_FONT_STYLE_NORMAL, font.put())))
                return false;
            font->GetMetrics(&m_metrics[w]);
        }
        // Text formats are created by family name, so the substitute family's name has to be
        // looked up. The reported length leaves out the terminator that GetString writes: a name
        // of 5 characters needs a buffer of 6, cut back to 5 afterwards.
        if (!exists) {
            Com<IDWriteLocalizedStrings> names;
            UINT32 length = 0;
            if (SUCCEEDED(family->GetFamilyNames(names.put())) &&
                SUCCEEDED(names->GetStringLength(0, &length))) {
                m_familyName.resize(length + 1);
                names->GetString(0, m_familyName.data(), length + 1);
                m_familyName.resize(length);
            }
        }
        // Tabular figures give the digits one common width, so a running time does not shift
        // sideways as its digits change.
        return SUCCEEDED(m_factory->CreateTypography(m_tabular.put())) &&
               SUCCEEDED(m_tabular->AddFontFeature({DWRITE_FONT_FEATURE_TAG_TABULAR_FIGURES, 1}));
    }

    FontMetrics metrics(const TextStyle &style) override
    {
        // Font metrics come in design units: an ascent of 1800 in an em of 2048 is 56.25 pixels at
        // size 64. They describe the chosen family, even for text that a fallback font draws.
        const DWRITE_FONT_METRICS &m = m_metrics[style.weight == FontWeight::bold ? 1 : 0];
        const float scale = style.pixelSize / float(m.designUnitsPerEm ? m.designUnitsPerEm : 1);
        return {float(m.ascent) * scale, float(m.descent) * scale,
                m.capHeight ? float(m.capHeight) * scale : 0.7f * style.pixelSize};
    }

    float advance(std::u16string_view text, const TextStyle &style) override
    {
        Com<IDWriteTextLayout> layout = layoutOf(text, style);
        DWRITE_TEXT_METRICS metrics{};
        if (!layout || FAILED(layout->GetMetrics(&metrics)))
            return 0;
        // The plain `width` metric would drop spaces at the end, making "ab " measure the same as
        // "ab".
        return metrics.widthIncludingTrailingWhitespace;
    }

    void draw(std::u16string_view text, const TextStyle &style, float x, float baseline, Rgb ink,
              Surface &surface) override
    {
        Com<IDWriteTextLayout> layout = layoutOf(text, style);
        if (!layout)
            return;
        // The layout is placed by its top; its first line's baseline is where the core wants it.
        DWRITE_LINE_METRICS line{};
        UINT32 lines = 0;
        // There is room for one line's metrics, so `text` must be a single line: with a line break
        // in it the call fails and nothing is drawn.
        if (FAILED(layout->GetLineMetrics(&line, 1, &lines)) || lines == 0)
            return;
        CoverageRenderer renderer(m_factory.get(), surface, ink);
        // With the baseline wanted at 400 and the line's own baseline 52.5 below its top, the
        // layout is placed at 347.5.
        layout->Draw(nullptr, &renderer, x, baseline - line.baseline);
    }

private:
    // Returns a null pointer for empty text or a failed call; advance() turns that into 0 and
    // draw() into no drawing.
    Com<IDWriteTextLayout> layoutOf(std::u16string_view text, const TextStyle &style)
    {
        Com<IDWriteTextLayout> layout;
        if (text.empty())
            return layout;
        Com<IDWriteTextFormat> format;
        if (FAILED(m_factory->CreateTextFormat(m_familyName.c_str(), nullptr, weightOf(style),
                                               DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL,
                                               style.pixelSize, kLocale, format.put())))
            return layout;
        // Lines are broken by the caller. Without wrapping, the huge layout box below is just a
        // formality.
        format->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
        // char16_t and wchar_t are both UTF-16 units on Windows.
        if (FAILED(m_factory->CreateTextLayout(reinterpret_cast<const wchar_t *>(text.data()),
                                               UINT32(text.size()), format.get(), 1.0e6f, 1.0e6f,
                                               layout.put())))
            return Com<IDWriteTextLayout>();
        if (style.tabularFigures && m_tabular)
            layout->SetTypography(m_tabular.get(), DWRITE_TEXT_RANGE{0, UINT32(text.size())});
        return layout;
    }

    Com<IDWriteFactory2> m_factory;
    Com<IDWriteTypography> m_tabular;
    // Indexed by weight: 0 regular, 1 bold.
    DWRITE_FONT_METRICS m_metrics[2]{};
    std::wstring m_familyName;
};

} // namespace

// Returns null when DirectWrite or a usable font is unavailable. The FreeType file defines the
// same function, so a build can link just one of the two.
std::unique_ptr<TextBackend> createTextBackend()
{
    Com<IDWriteFactory2> factory;
    // An isolated factory keeps its font state apart from other DirectWrite users in the process.
    // IDWriteFactory2, needed for the grayscale glyph analysis, exists from Windows 8.1 on; on
    // older systems this fails.
    if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_ISOLATED, __uuidof(IDWriteFactory2),
                                   reinterpret_cast<IUnknown **>(factory.put()))))
        return nullptr;
    auto backend = std::make_unique<DirectWriteTextBackend>(std::move(factory));
    if (!backend->loadFonts())
        return nullptr;
    return backend;
}

} // namespace quorvanta_win::camera
