// Text on Linux: fontconfig picks Noto Sans CJK JP (and, for characters it lacks, the fonts it
// would fall back to), HarfBuzz shapes, FreeType draws the glyphs, which are kept for the next
// frame.

#include "text_backend.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvanta_win::camera {

namespace {

// Enough for every character a timer shows; more only costs memory.
constexpr std::size_t kMaxFallbacks = 8;
// On reaching this count render() empties the whole cache, which bounds the memory without
// tracking which glyphs are old.
constexpr std::size_t kMaxCachedGlyphs = 4096;

// `index` selects a face inside a collection file. face() clears `path` when the file cannot be
// opened, and faceFor() skips such entries.
struct FontFile {
    std::string path;
    int index = 0;
};

// `ft` stays null until face() first opens the font. `ftSize` lets render() skip setting a size
// that is already in force.
struct Face {
    FT_Face ft = nullptr;
    hb_font_t *hb = nullptr;
    FT_F26Dot6 ftSize = 0; // the size FreeType is set to, in 26.6 pixels
};

// `face` is an index into the font list of the weight being shaped. `x` includes the width of the
// runs before this one, and `y` grows upwards, unlike surface rows.
struct ShapedGlyph {
    std::uint16_t face = 0;
    std::uint32_t glyph = 0;
    float x = 0; // pen position of the glyph's origin, from the run's start
    float y = 0;
};

// Glyph numbers have meaning just within one font, so the key carries the font too; `size` is in
// 1/64 pixel.
struct GlyphKey {
    std::uint32_t face;
    std::uint32_t glyph;
    std::int32_t size;
    bool operator==(const GlyphKey &) const = default;
};

// Different keys may share a hash; operator== tells them apart, so a collision costs time and not
// correctness.
struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey &k) const
    {
        return (std::size_t(k.face) * 0x9E3779B1u) ^ (std::size_t(k.glyph) << 20) ^
               std::size_t(k.size);
    }
};

// `left` runs from the glyph's origin to the bitmap's left edge and `top` from the baseline up to
// its first row. `coverage` holds `rows` rows of `width` bytes without padding, and is empty for a
// glyph without ink.
struct GlyphImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;
};

// fontconfig's choice for the family and weight, best first: the font itself, then the fonts it
// would use for characters the first lacks. Colour and bitmap-only fonts cannot be drawn into
// the coverage masks used here and are left out.
std::vector<FontFile> sortedFonts(int weight)
{
    std::vector<FontFile> files;
    FcPattern *pattern = FcPatternCreate();
    // Families are tried in the order they are added, so the generic sans-serif counts where the
    // Noto font is absent.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>("Noto Sans CJK JP"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>("ja"));
    // Both substitutions must come before the sort: they apply the system's font rules and fill in
    // the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The first FcTrue trims the list: fonts that add no characters to those before them are left
    // out.
    FcFontSet *set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    if (set) {
        // `<=` admits one file more than kMaxFallbacks: the main font and up to eight fallbacks.
        for (int i = 0; i < set->nfont && files.size() <= kMaxFallbacks; ++i) {
            FcPattern *font = set->fonts[i];
            FcChar8 *file = nullptr;
            int index = 0;
            FcBool scalable = FcFalse;
            FcBool colour = FcFalse;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
                continue;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
            FcPatternGetBool(font, FC_COLOR, 0, &colour);
            if (!scalable || colour)
                continue;
            // `file` points into the font's pattern, so the path is copied before the set is
            // destroyed.
            files.push_back({reinterpret_cast<const char *>(file), index});
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    return files;
}

// shape() splits a line into runs by font and fills m_glyphs; draw() then fetches each glyph's
// image from render() and blends it. Those calls share m_glyphs, the HarfBuzz buffer and the
// cache, so one backend must not be used by two threads at once. Face pointers stay valid because
// the lists are sized in the constructor and not resized later.
class FreeTypeTextBackend final : public TextBackend
{
public:
    // Takes over `library`, which the destructor closes. The face lists match the file lists entry
    // by entry, with nothing opened yet.
    FreeTypeTextBackend(FT_Library library, std::vector<FontFile> regular,
                        std::vector<FontFile> bold)
        : m_library(library)
        , m_buffer(hb_buffer_create())
    {
        m_files[0] = std::move(regular);
        m_files[1] = std::move(bold);
        for (int w = 0; w < 2; ++w)
            m_faces[w].resize(m_files[w].size());
    }

    // Release runs from user to used: each HarfBuzz font, which holds a reference to its FreeType
    // face, then that face, and the library last.
    ~FreeTypeTextBackend() override
    {
        hb_buffer_destroy(m_buffer);
        for (auto &faces : m_faces) {
            for (Face &face : faces) {
                if (face.hb)
                    hb_font_destroy(face.hb);
                if (face.ft)
                    FT_Done_Face(face.ft);
            }
        }
        FT_Done_FreeType(m_library);
    }

    // The first font of both weights must open: metrics() reads it, shape() gives up without it,
    // and faceFor() falls back to it.
    bool loadPrimaryFaces() { return face(0, 0) && face(1, 0); }

    FontMetrics metrics(const TextStyle &style) override
    {
        Face *f = face(weightIndex(style), 0);
        FontMetrics m;
        if (!f)
            return m;
        const float scale = style.pixelSize / float(f->ft->units_per_EM);
        const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(f->ft, FT_SFNT_OS2));
        // FreeType marks a missing OS/2 table with version 0xFFFF; the general ascender and
        // descender serve then. Descenders are negative in the font and are negated: -120 in an em
        // of 1000 at 50 pixels is a descent of 6.
        if (os2 && os2->version != 0xFFFF && os2->sTypoAscender > 0) {
            m.ascent = float(os2->sTypoAscender) * scale;
            m.descent = float(-os2->sTypoDescender) * scale;
        } else {
            m.ascent = float(f->ft->ascender) * scale;
            m.descent = float(-f->ft->descender) * scale;
        }
        // The cap height field exists from table version 2 on; for older tables 0.7 of the size
        // stands in.
        m.capHeight = os2 && os2->version >= 2 && os2->sCapHeight > 0
                          ? float(os2->sCapHeight) * scale
                          : 0.7f * style.pixelSize;
        return m;
    }

    float advance(std::u16string_view text, const TextStyle &style) override
    {
        return shape(text, style);
    }

    void draw(std::u16string_view text, const TextStyle &style, float x, float baseline, Rgb ink,
              Surface &surface) override
    {
        shape(text, style);
        const int w = weightIndex(style);
        // In 1/64 pixel, rounded the same way as the scale in shape(), so that images and advances
        // belong to the same size: 48.5 pixels is 3104.
        const auto size = std::int32_t(std::lround(style.pixelSize * 64));
        for (const ShapedGlyph &g : m_glyphs) {
            const GlyphImage *image = render(w, g.face, g.glyph, size);
            if (!image || image->coverage.empty())
                continue;
            // Glyphs land on whole pixels, so one cached image serves every position. `top` counts
            // upwards and is subtracted: a baseline of 400 and a top of 35 start the bitmap at row
            // 365.
            const int gx = int(std::lround(x + g.x)) + image->left;
            const int gy = int(std::lround(baseline - g.y)) - image->top;
            surface.blendMask(gx, gy, image->coverage.data(), image->width, image->rows,
                              image->width, ink);
        }
    }

private:
    static int weightIndex(const TextStyle &style)
    {
        return style.weight == FontWeight::bold ? 1 : 0;
    }

    // The face at `index` of a weight's list, opened on first use; nothing if it cannot be.
    Face *face(int weight, std::size_t index)
    {
        if (index >= m_faces[weight].size())
            return nullptr;
        Face &f = m_faces[weight][index];
        if (f.ft)
            return &f;
        const FontFile &file = m_files[weight][index];
        if (FT_New_Face(m_library, file.path.c_str(), file.index, &f.ft) != 0) {
            f.ft = nullptr;
            // The cleared path makes faceFor() pass over this font from now on.
            m_files[weight][index].path.clear();
            return nullptr;
        }
        // HarfBuzz reads the font's tables itself and scales exactly: the layout is the same at
        // every size, with no hinting.
        hb_face_t *hbFace = hb_ft_face_create_referenced(f.ft);
        f.hb = hb_font_create(hbFace);
        // The font keeps its own reference to the HarfBuzz face, so this drops just the local one.
        hb_face_destroy(hbFace);
        return &f;
    }

    // The face that draws the code point: the first font of the list that has it.
    std::uint16_t faceFor(int weight, char32_t codePoint)
    {
        for (std::size_t i = 0; i < m_faces[weight].size(); ++i) {
            if (m_files[weight][i].path.empty())
                continue;
            Face *f = face(weight, i);
            // Glyph 0 means the font lacks the character. Fonts are opened as the search reaches
            // them, so rarely needed fallbacks stay closed.
            if (f && FT_Get_Char_Index(f->ft, codePoint) != 0)
                return std::uint16_t(i);
        }
        // No font has the character: the main font is used and shows its missing-glyph shape.
        return 0;
    }

    // Shapes the line into m_glyphs and returns its advance width.
    float shape(std::u16string_view text, const TextStyle &style)
    {
        // Cleared before the early return, so that draw() on empty text does not repeat the
        // previous line's glyphs.
        m_glyphs.clear();
        const int w = weightIndex(style);
        if (text.empty() || !face(w, 0))
            return 0;
        const int scale = int(std::lround(style.pixelSize * 64));
        const hb_feature_t tnum{HB_TAG('t', 'n', 'u', 'm'), 1, HB_FEATURE_GLOBAL_START,
                                HB_FEATURE_GLOBAL_END};
        float pen = 0;
        std::size_t runStart = 0;
        std::uint16_t runFace = 0;
        // The loop makes one extra pass at `i == text.size()` to shape the last run. With two
        // characters from different fonts, the first run is shaped at i = 1 and the second at i =
        // 2.
        for (std::size_t i = 0; i <= text.size();) {
            std::uint16_t f = runFace;
            std::size_t next = i;
            if (i < text.size()) {
                char32_t cp = text[i];
                next = i + 1;
                if (cp >= 0xD800 && cp <= 0xDBFF && next < text.size() && text[next] >= 0xDC00 &&
                    text[next] <= 0xDFFF) {
                    // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (text[next] - 0xDC00);
                    ++next;
                }
                // Spaces and marks stay with the run they are in.
                const bool neutral =
                    cp == U' ' || (cp >= 0x300 && cp <= 0x36F) || (cp >= 0xFE00 && cp <= 0xFE0F);
                // At the start of the text there is no run to join, so even a space picks its font
                // there.
                f = (neutral && i > 0) ? runFace : faceFor(w, cp);
                if (i == 0)
                    runFace = f;
            }
            if (i == text.size() || f != runFace) {
                pen += shapeRun(text, runStart, i - runStart, w, runFace, scale,
                                style.tabularFigures ? &tnum : nullptr, pen);
                runStart = i;
                runFace = f;
            }
            if (i == text.size())
                break;
            i = next;
        }
        return pen;
    }

    float shapeRun(std::u16string_view text, std::size_t start, std::size_t length, int weight,
                   std::uint16_t faceIndex, int scale, const hb_feature_t *feature, float pen)
    {
        Face *f = face(weight, faceIndex);
        if (!f || length == 0)
            return 0;
        // A font object is shared by all sizes, so the scale is set for every run. Being in 1/64
        // pixel, it makes HarfBuzz return positions in that unit, hence the divisions by 64 below.
        hb_font_set_scale(f->hb, scale, scale);
        hb_buffer_clear_contents(m_buffer);
        // HarfBuzz gets the whole text with the run marked by start and length, so it can take the
        // neighbouring characters into account.
        hb_buffer_add_utf16(m_buffer, reinterpret_cast<const std::uint16_t *>(text.data()),
                            int(text.size()), unsigned(start), int(length));
        hb_buffer_guess_segment_properties(m_buffer);
        hb_shape(f->hb, m_buffer, feature, feature ? 1 : 0);
        unsigned count = 0;
        const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(m_buffer, &count);
        const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(m_buffer, &count);
        float x = 0;
        for (unsigned i = 0; i < count; ++i) {
            // After shaping, `codepoint` holds a glyph number of this font and no longer a
            // character.
            m_glyphs.push_back({faceIndex, info[i].codepoint, pen + x + pos[i].x_offset / 64.0f,
                                pos[i].y_offset / 64.0f});
            x += pos[i].x_advance / 64.0f;
        }
        return x;
    }

    // Returns null when the glyph cannot be loaded or rendered. The pointer is into the cache and
    // may be lost when a later call empties it, so it must be used before the next call.
    const GlyphImage *render(int weight, std::uint16_t faceIndex, std::uint32_t glyph,
                             std::int32_t size)
    {
        // The weight sits above the 16 bits of the face index, so they cannot overlap: bold with
        // face 2 is 0x10002.
        const GlyphKey key{std::uint32_t(weight) << 16 | faceIndex, glyph, size};
        if (const auto it = m_cache.find(key); it != m_cache.end())
            return &it->second;
        Face *f = face(weight, faceIndex);
        if (!f)
            return nullptr;
        if (f->ftSize != size) {
            // At 72 dpi a point is a pixel, so `size` means 1/64 pixels; the width of 0 means the
            // same as the height.
            if (FT_Set_Char_Size(f->ft, 0, size, 72, 72) != 0)
                return nullptr;
            f->ftSize = size;
        }
        // Hinting would change the shapes that HarfBuzz's unhinted advances were computed for.
        if (FT_Load_Glyph(f->ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            FT_Render_Glyph(f->ft->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return nullptr;
        const FT_Bitmap &bitmap = f->ft->glyph->bitmap;
        // Emptying has to come before the new entry is made, or the reference to it would dangle.
        if (m_cache.size() >= kMaxCachedGlyphs)
            m_cache.clear();
        GlyphImage &image = m_cache[key];
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < 0)
            return &image; // nothing this backend can draw: an empty glyph
        image.left = f->ft->glyph->bitmap_left;
        image.top = f->ft->glyph->bitmap_top;
        image.width = int(bitmap.width);
        image.rows = int(bitmap.rows);
        image.coverage.resize(std::size_t(image.width) * image.rows);
        // FreeType's rows may be padded, with `pitch` larger than the width, so they are copied
        // one at a time. The bitmap belongs to the face and the next glyph loaded overwrites it.
        for (int y = 0; y < image.rows; ++y)
            std::copy_n(bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch, image.width,
                        image.coverage.data() + std::size_t(y) * image.width);
        return &image;
    }

    FT_Library m_library;
    std::vector<FontFile> m_files[2];
    std::vector<Face> m_faces[2];
    hb_buffer_t *m_buffer;
    std::vector<ShapedGlyph> m_glyphs;
    std::unordered_map<GlyphKey, GlyphImage, GlyphKeyHash> m_cache;
};

} // namespace

// Returns null when fontconfig or FreeType does not start, or a weight has no usable font.
std::unique_ptr<TextBackend> createTextBackend()
{
    if (!FcInit())
        return nullptr;
    std::vector<FontFile> regular = sortedFonts(FC_WEIGHT_REGULAR);
    std::vector<FontFile> bold = sortedFonts(FC_WEIGHT_BOLD);
    if (regular.empty() || bold.empty())
        return nullptr;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    // The backend owns the library from here on, so the early return below releases it through the
    // destructor.
    auto backend =
        std::make_unique<FreeTypeTextBackend>(library, std::move(regular), std::move(bold));
    if (!backend->loadPrimaryFaces())
        return nullptr;
    return backend;
}

} // namespace quorvanta_win::camera
