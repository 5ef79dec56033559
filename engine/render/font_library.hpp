// The fonts texts are drawn with: a fallback chain found through fontconfig and read with FreeType,
// covering Latin (with Turkish letters), Cyrillic, Japanese, Korean and Chinese.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/text_layout.hpp"

namespace engine::text {

// A glyph's coverage picture at one pixel size, with its placement against the pen.
struct GlyphImage {
    int width = 0, height = 0;
    int left = 0;  // pixels from the pen to the picture's left edge
    int top = 0;   // pixels from the baseline up to the picture's top edge
    std::vector<uint8_t> alpha;  // rows from the top
};

class FontLibrary {
public:
    struct Face {
        std::string family;
        std::string file;
        int index = 0;  // face inside a collection file
        FaceRole role = FaceRole::Other;
        bool bold = false;
    };

    // The shared library; its faces are looked up on first use.
    static FontLibrary& shared();
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when no face could be opened; problem() then says what to install.
    bool ready() const;
    const std::string& problem() const;
    const std::vector<Face>& faces() const;

    bool hasGlyph(int face, char32_t cp) const;
    // The face a character of a text in this style is drawn with; when the chain lacks it, fontconfig
    // is asked for any installed font that has it. -1 when no installed font has the character.
    int faceFor(char32_t cp, bool bold, CjkPreference preference);
    // Advance of a character in its face, in ems.
    float advance(int face, char32_t cp) const;
    bool render(int face, char32_t cp, int pixelSize, GlyphImage& out) const;

    // Layout metrics of a style: per-character advances from the face each character is drawn with,
    // vertical metrics from the primary face.
    class StyleMetrics : public Metrics {
    public:
        StyleMetrics(FontLibrary& lib, bool bold, CjkPreference pref) : lib_(lib), bold_(bold), pref_(pref) {}
        float advance(char32_t cp) const override;
        float ascent() const override;
        float descent() const override;
        float lineHeight() const override;

    private:
        FontLibrary& lib_;
        bool bold_;
        CjkPreference pref_;
    };
    StyleMetrics metrics(bool bold, CjkPreference preference) { return StyleMetrics(*this, bold, preference); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::text
