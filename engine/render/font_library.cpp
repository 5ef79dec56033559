// FreeType faces found through fontconfig (in the browser: a fixed list of files packed with the page):
// the fallback chain, advances and glyph pictures.
#include "engine/render/font_library.hpp"

#if !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/app/asset_root.hpp"
#include "engine/app/log.hpp"

namespace engine::text {

namespace {
// One place in the fallback chain: the family to ask for and the role it plays there.
struct Wanted {
    const char* family;
    FaceRole role;
};
// Latin with Turkish letters and Cyrillic come from the primary face; the CJK faces share most Han
// characters but draw them the way each language expects.
constexpr Wanted kChain[] = {
    {"DejaVu Sans", FaceRole::Primary},
    {"Noto Sans CJK JP", FaceRole::Japanese},
    {"Noto Sans CJK KR", FaceRole::Korean},
    {"Noto Sans CJK SC", FaceRole::Chinese},
};

#if defined(__EMSCRIPTEN__)
// The faces packed with the page under assets/fonts (scripts/web cuts the CJK ones down to the
// characters the game's texts use).
struct PackedFace {
    const char* file;
    const char* family;
    FaceRole role;
    bool bold;
};
// Faces are numbered in the order they open, which is the order of this table.
constexpr PackedFace kPacked[] = {
    {"DejaVuSans.ttf", "DejaVu Sans", FaceRole::Primary, false},
    {"DejaVuSans-Bold.ttf", "DejaVu Sans", FaceRole::Primary, true},
    {"NotoSansCJKjp-game.otf", "Noto Sans CJK JP", FaceRole::Japanese, false},
    {"NotoSansCJKjp-game-bold.otf", "Noto Sans CJK JP", FaceRole::Japanese, true},
    {"NotoSansCJKkr-game.otf", "Noto Sans CJK KR", FaceRole::Korean, false},
    {"NotoSansCJKkr-game-bold.otf", "Noto Sans CJK KR", FaceRole::Korean, true},
    {"NotoSansCJKsc-game.otf", "Noto Sans CJK SC", FaceRole::Chinese, false},
    {"NotoSansCJKsc-game-bold.otf", "Noto Sans CJK SC", FaceRole::Chinese, true},
};
#else
// Returns a copy, because the string fontconfig points to belongs to the pattern and goes with it.
// A missing property gives empty text, which open() refuses as a file name.
std::string fcString(FcPattern* p, const char* key) {
    FcChar8* v = nullptr;
    return FcPatternGetString(p, key, 0, &v) == FcResultMatch && v ? reinterpret_cast<const char*>(v) : "";
}
#endif
}  // namespace

// faces, ftFaces and advances run in parallel: a face's number is its index in all three, so they
// must grow together, as they do in open().
struct FontLibrary::Impl {
    FT_Library ft = nullptr;
    bool fcReady = false;
    std::vector<Face> faces;
    std::vector<FT_Face> ftFaces;
    std::string problem;
    mutable std::vector<std::unordered_map<char32_t, float>> advances;
    std::unordered_set<char32_t> missing;  // characters no installed font has; asked once
    int primaryRegular = -1;
    // Vertical metrics of the primary face, in ems.
    float ascent = 0.93f, descent = 0.24f, lineHeight = 1.17f;
    // Try orders per weight and preference, and the face chosen per character; both are dropped
    // when a discovered face joins the chain.
    std::unordered_map<int, std::vector<int>> orders;
    std::unordered_map<uint64_t, int> chosen;

    const std::vector<int>& orderFor(bool bold, CjkPreference pref) {
        // The weight takes bit 3, so keys stay distinct as long as the preference's value is below
        // 8.
        const int key = (bold ? 8 : 0) | static_cast<int>(pref);
        auto it = orders.find(key);
        if (it != orders.end()) return it->second;
        // Faces of the asked weight first, then the other weight, so a missing bold face still draws.
        std::vector<int> order;
        for (bool weight : {bold, !bold}) {
            std::vector<FaceRole> roles;
            std::vector<int> indices;
            for (size_t i = 0; i < faces.size(); ++i)
                if (faces[i].bold == weight) {
                    roles.push_back(faces[i].role);
                    indices.push_back(static_cast<int>(i));
                }
            // faceOrder answers with positions in `roles`, which holds one weight's faces only;
            // `indices` maps them back to face numbers. With regular faces 0 to 3 and bold ones 4
            // to 7, position 1 of the bold group is face 5.
            for (int k : faceOrder(roles, pref)) order.push_back(indices[static_cast<size_t>(k)]);
        }
        return orders[key] = std::move(order);
    }

    ~Impl() {
        // Faces go before the library: closing the library frees the faces it still has, and these
        // handles would then dangle.
        for (FT_Face f : ftFaces) FT_Done_Face(f);
        if (ft) FT_Done_FreeType(ft);
    }

    // Opens a face, unless the same file and index is open already.
    int open(const std::string& file, int index, const std::string& family, FaceRole role, bool bold) {
        // Returns the face's number, or -1 when there is no file or FreeType cannot open it.
        if (file.empty()) return -1;
        // The index counts because one collection file can hold several faces, and the weight
        // because the same file may answer for both. A face found again keeps the role it was
        // first opened with.
        for (size_t i = 0; i < faces.size(); ++i)
            if (faces[i].file == file && faces[i].index == index && faces[i].bold == bold) return static_cast<int>(i);
        FT_Face face = nullptr;
        if (FT_New_Face(ft, file.c_str(), index, &face) != 0) {
            log::warn("fonts: cannot open " + file + " (face " + std::to_string(index) + ")");
            return -1;
        }
        // Glyph lookups elsewhere pass Unicode code points, so that character map has to be the
        // active one.
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        faces.push_back({family, file, index, role, bold});
        ftFaces.push_back(face);
        advances.emplace_back();
        // The cached orders do not list the new face, and cached choices may be -1 for characters
        // it has. Clearing also ends the life of a reference returned by orderFor.
        orders.clear();
        chosen.clear();
        return static_cast<int>(faces.size()) - 1;
    }

#if defined(__EMSCRIPTEN__)
    void findFaces() {
        for (const PackedFace& p : kPacked) {
            const int idx = open(assetPath(std::string("fonts/") + p.file).string(), 0, p.family, p.role, p.bold);
            if (idx >= 0 && !p.bold && p.role == FaceRole::Primary) primaryRegular = idx;
        }
    }
    int discover(char32_t, bool) { return -1; }
#else
    int open(FcPattern* match, FaceRole role, bool bold) {
        // Stays 0, the first face in the file, when the pattern names no index.
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        return open(fcString(match, FC_FILE), index, fcString(match, FC_FAMILY), role, bold);
    }

    // Takes over the pattern and destroys it, whatever the outcome. The caller owns the result and
    // must destroy it. Both substitutions have to come first, because FcFontMatch expects a
    // pattern already completed by them.
    FcPattern* match(FcPattern* pattern) {
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* m = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        return result == FcResultMatch ? m : nullptr;
    }

    void findFaces() {
        fcReady = FcInit();
        if (!fcReady) {
            problem = "fontconfig could not start";
            return;
        }
        // Regular faces are opened before bold ones.
        for (bool bold : {false, true})
            for (const Wanted& w : kChain) {
                FcPattern* p = FcPatternCreate();
                FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(w.family));
                FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
                FcPatternAddBool(p, FC_SCALABLE, FcTrue);
                FcPattern* m = match(p);
                if (!m) continue;
                // fontconfig answers with its nearest font when the family is missing; only the real
                // family belongs in its place in the chain, anything else comes in as a late fallback.
                std::string family = fcString(m, FC_FAMILY);
                FaceRole role = family == w.family ? w.role : FaceRole::Other;
                int idx = open(m, role, bold);
                // Tests the wanted role and not the one given, so a font that stands in for a
                // missing primary family still supplies the line metrics.
                if (idx >= 0 && !bold && w.role == FaceRole::Primary) primaryRegular = idx;
                FcPatternDestroy(m);
            }
    }
#endif

    void load() {
        if (FT_Init_FreeType(&ft) != 0) {
            problem = "FreeType could not start";
            return;
        }
        findFaces();
        // Returning here leaves faces empty, so ready() is false and problem() tells why.
        if (!problem.empty()) return;
        if (faces.empty()) {
            problem = "no font found; install fonts-dejavu-core and fonts-noto-cjk (scripts/setup lists them)";
            return;
        }
        // The regular primary may have failed to open; the first face that did open takes its
        // part.
        if (primaryRegular < 0) primaryRegular = 0;
        FT_Face primary = ftFaces[static_cast<size_t>(primaryRegular)];
        // Fonts without outlines can have no em size; the default metrics then stay.
        if (primary->units_per_EM > 0) {
            const float u = static_cast<float>(primary->units_per_EM);
            ascent = static_cast<float>(primary->ascender) / u;
            // FreeType's descender is negative below the baseline, hence the sign.
            descent = -static_cast<float>(primary->descender) / u;
            // The line is never shorter than ascent plus descent. With 2000 units per em, ascender
            // 1800, descender -400 and height 2000, that is max(1.0, 0.9 + 0.2) = 1.1 ems.
            lineHeight = std::max(static_cast<float>(primary->height) / u, ascent + descent);
        }
        for (const Wanted& w : kChain) {
            bool found = std::any_of(faces.begin(), faces.end(), [&](const Face& f) { return f.role == w.role; });
            if (!found) log::warn(std::string("fonts: '") + w.family + "' is not installed; texts in its script may show boxes");
        }
    }

#if !defined(__EMSCRIPTEN__)
    // Asks fontconfig for any font with the character and adds it to the chain.
    int discover(char32_t cp, bool bold) {
        // The missing set ignores weight: a character not found in regular is not asked for again
        // in bold.
        if (!fcReady || missing.count(cp)) return -1;
        FcPattern* p = FcPatternCreate();
        FcCharSet* cs = FcCharSetCreate();
        FcCharSetAddChar(cs, static_cast<FcChar32>(cp));
        FcPatternAddCharSet(p, FC_CHARSET, cs);
        FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddBool(p, FC_SCALABLE, FcTrue);
        // The pattern keeps its own reference to the set, so ours can go.
        FcCharSetDestroy(cs);
        FcPattern* m = match(p);
        int idx = -1;
        if (m) {
            idx = open(m, FaceRole::Other, bold);
            FcPatternDestroy(m);
        }
        // fontconfig returns its nearest font even when that lacks the character, so the glyph
        // itself is checked. A face that fails the check still stays open in the chain.
        if (idx >= 0 && FT_Get_Char_Index(ftFaces[static_cast<size_t>(idx)], cp) != 0) return idx;
        missing.insert(cp);
        return -1;
    }
#endif
};

FontLibrary& FontLibrary::shared() {
    // Built on first use, so the first caller pays for finding and opening the fonts.
    static FontLibrary lib;
    return lib;
}

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) { impl_->load(); }
FontLibrary::~FontLibrary() = default;

bool FontLibrary::ready() const { return !impl_->faces.empty(); }
const std::string& FontLibrary::problem() const { return impl_->problem; }
const std::vector<FontLibrary::Face>& FontLibrary::faces() const { return impl_->faces; }

bool FontLibrary::hasGlyph(int face, char32_t cp) const {
    if (face < 0 || face >= static_cast<int>(impl_->ftFaces.size())) return false;
    // Glyph 0 is the font's "missing character" picture, so it counts as not having one.
    return FT_Get_Char_Index(impl_->ftFaces[static_cast<size_t>(face)], cp) != 0;
}

int FontLibrary::faceFor(char32_t cp, bool bold, CjkPreference preference) {
    // The code point sits above the low 8 bits, which hold weight and preference: U+0041 in bold
    // with a preference value of 1 gives 0x4111.
    const uint64_t key = (static_cast<uint64_t>(cp) << 8) | (bold ? 0x10u : 0u) | static_cast<uint64_t>(preference);
    if (auto it = impl_->chosen.find(key); it != impl_->chosen.end()) return it->second;
    const std::vector<int>& order = impl_->orderFor(bold, preference);
    int f = chooseFace(cp, order, [this](int face, char32_t c) { return hasGlyph(face, c); });
    // May open a face and so clear both caches; `order` must not be used after this line. For the
    // same reason the result is stored afterwards.
    if (f < 0) f = impl_->discover(cp, bold);
    // A result of -1 is stored too, so a character without a font is not searched for again until
    // a new face clears the cache.
    impl_->chosen[key] = f;
    return f;
}

float FontLibrary::advance(int face, char32_t cp) const {
    // faceFor's -1 ends up here, so a character no font has is measured with the primary face's
    // missing-character glyph.
    if (face < 0 || face >= static_cast<int>(impl_->ftFaces.size())) face = impl_->primaryRegular;
    if (face < 0) return 0.5f;
    auto& cache = impl_->advances[static_cast<size_t>(face)];
    if (auto it = cache.find(cp); it != cache.end()) return it->second;
    FT_Face f = impl_->ftFaces[static_cast<size_t>(face)];
    float em = 0.5f;
    // Unscaled loading gives font units, so the result is in ems and does not depend on the pixel
    // size render() last set: 1200 units of 2000 is 0.6. If loading fails, 0.5 is used and cached
    // as well.
    if (FT_Load_Glyph(f, FT_Get_Char_Index(f, cp), FT_LOAD_NO_SCALE) == 0 && f->units_per_EM > 0)
        em = static_cast<float>(f->glyph->advance.x) / static_cast<float>(f->units_per_EM);
    cache[cp] = em;
    return em;
}

bool FontLibrary::render(int face, char32_t cp, int pixelSize, GlyphImage& out) const {
    if (face < 0 || face >= static_cast<int>(impl_->ftFaces.size())) face = impl_->primaryRegular;
    if (face < 0 || pixelSize <= 0) return false;
    FT_Face f = impl_->ftFaces[static_cast<size_t>(face)];
    // A width of 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    if (FT_Load_Glyph(f, FT_Get_Char_Index(f, cp), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
    // The bitmap belongs to the face and is overwritten by its next glyph, so the pixels are
    // copied out below.
    const FT_Bitmap& bm = f->glyph->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = f->glyph->bitmap_left;
    out.top = f->glyph->bitmap_top;
    // A blank glyph such as a space gives 0 x 0 and empty alpha, yet render() still returns true.
    out.alpha.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    for (int y = 0; y < out.height; ++y) {
        // Rows are pitch bytes apart, which may be more than the width.
        const unsigned char* row = bm.buffer + static_cast<long>(y) * bm.pitch;
        for (int x = 0; x < out.width; ++x) {
            // One-bit bitmaps pack eight pixels to a byte, leftmost in the highest bit: x = 10 is
            // byte 1, bit 5. A set bit becomes 255, to match the grey levels of the other case.
            uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
            out.alpha[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] = v;
        }
    }
    return true;
}

float FontLibrary::StyleMetrics::advance(char32_t cp) const {
    // The face is chosen per character, so one text can mix the advances of several faces.
    return lib_.advance(lib_.faceFor(cp, bold_, pref_), cp);
}
// The vertical metrics come from the primary face whatever the style, so line spacing does not
// change with bold text or fallback fonts.
float FontLibrary::StyleMetrics::ascent() const { return lib_.impl_->ascent; }
float FontLibrary::StyleMetrics::descent() const { return lib_.impl_->descent; }
float FontLibrary::StyleMetrics::lineHeight() const { return lib_.impl_->lineHeight; }

}  // namespace engine::text
