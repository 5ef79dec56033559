// The installed fonts through fontconfig and FreeType: every letter the game's eleven languages use
// has a face and a picture, and each CJK text takes the face drawn for its language.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/font_library.hpp"
#include "engine/render/text_layout.hpp"

namespace {

namespace tx = engine::text;

// One language's sample text, with the code that names it in failure messages.
struct LanguageLetters {
    const char* code;
    const char* letters;  // every letter beyond ASCII in that language's interface texts
};

// Some rows end in a sample word that brings ASCII letters and a space along, so those letters are
// checked too.
const LanguageLetters kLanguages[] = {
    {"tr", "Üçüİış Türkçe"},
    {"es", "Úáéñóú Español"},
    {"pt", "Úáãçéêíóõú Português"},
    {"de", "Üäöü ß"},
    {"ru", "ВИКМНОабвгдежзийклмнопрстуфцчшыья русский"},
    {"fr", "Àçé Français"},
    {"it", "àù italiano"},
    {"ja", "あいくさしすただちてなにのはびまをアィイクグゲコシジスタチッテトバフプムョラロンー中低利品定後得択指日最本楽点用私約規言設語質遊選関音高"},
    {"ko", "가간개게고관구국그근낮놀높둔드득락래러롤리매비사서선성소손수스악약어언운은음의이임장점제조종질최치컨택터트품픽한회"},
    {"zh", "中乐于介们低你关分制务后器国图声定形得戏我手择指控摸最服杆条款游玩的私节触言设语调质选量隐音高"},
};

// Fixture over the process-wide font library. What one test loads may still be there for the next,
// so no test may count on a fresh library.
class FontLibraryTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a machine without usable fonts
    // reports the library's own reason instead of a string of lookup errors.
    void SetUp() override {
        if (!lib.ready()) FAIL() << lib.problem();
    }
    tx::FontLibrary& lib = tx::FontLibrary::shared();
};

TEST_F(FontLibraryTest, EveryLetterOfEveryLanguageHasAFaceAndAPicture) {
    for (const LanguageLetters& lang : kLanguages) {
        const std::u32string letters = tx::decodeUtf8(lang.letters);
        // The preference is worked out from the whole letter list, not letter by letter, so a Han
        // character is looked up with the same preference as the kana or hangul beside it.
        const tx::CjkPreference pref = tx::cjkPreference(letters);
        for (bool bold : {false, true})
            for (char32_t cp : letters) {
                // A space has no ink, so the check for a picture with an area would fail on it.
                if (cp == U' ') continue;
                const int face = lib.faceFor(cp, bold, pref);
                // A negative index means that no face has the letter. The assertion stops the test
                // before such an index reaches render or advance.
                ASSERT_GE(face, 0) << lang.code << ": no installed font has U+" << std::hex << static_cast<uint32_t>(cp)
                                   << "; install fonts-dejavu-core and fonts-noto-cjk";
                tx::GlyphImage g;
                ASSERT_TRUE(lib.render(face, cp, 24, g)) << lang.code << " U+" << std::hex << static_cast<uint32_t>(cp);
                EXPECT_GT(g.width * g.height, 0) << lang.code << " U+" << std::hex << static_cast<uint32_t>(cp);
                // The advance is checked apart from the picture: a letter with a picture but no
                // advance would be drawn over by the next one.
                EXPECT_GT(lib.advance(face, cp), 0.1f);
            }
    }
}

// The dotted İ and dotless ı stand beside Cyrillic here, so a primary face lacking either script
// fails instead of passing the work to a fallback face.
TEST_F(FontLibraryTest, LatinAndCyrillicComeFromThePrimaryFace) {
    for (char32_t cp : tx::decodeUtf8("AzİışЖя")) {
        const int face = lib.faceFor(cp, false, tx::CjkPreference::None);
        ASSERT_GE(face, 0);
        EXPECT_EQ(lib.faces()[static_cast<size_t>(face)].role, tx::FaceRole::Primary);
    }
}

TEST_F(FontLibraryTest, SharedHanCharactersTakeTheFaceOfTheTextsLanguage) {
    // 音 appears in Japanese and Chinese texts alike; each draws it its own way.
    const char32_t han = U'音';
    // Only the preference differs between the two calls, so a different face can come from nothing
    // else.
    const int ja = lib.faceFor(han, false, tx::CjkPreference::Japanese);
    const int zh = lib.faceFor(han, false, tx::CjkPreference::Chinese);
    ASSERT_GE(ja, 0);
    ASSERT_GE(zh, 0);
    EXPECT_EQ(lib.faces()[static_cast<size_t>(ja)].role, tx::FaceRole::Japanese);
    EXPECT_EQ(lib.faces()[static_cast<size_t>(zh)].role, tx::FaceRole::Chinese);
    // Hangul is asked for with its own preference and must land on the Korean face, not on another
    // CJK face that happens to hold the syllable.
    const int ko = lib.faceFor(U'한', false, tx::CjkPreference::Korean);
    ASSERT_GE(ko, 0);
    EXPECT_EQ(lib.faces()[static_cast<size_t>(ko)].role, tx::FaceRole::Korean);
}

// Checks the face's own bold flag, so a regular face returned for a bold request does not pass.
TEST_F(FontLibraryTest, BoldTextPrefersBoldFaces) {
    const int face = lib.faceFor(U'A', true, tx::CjkPreference::None);
    ASSERT_GE(face, 0);
    EXPECT_TRUE(lib.faces()[static_cast<size_t>(face)].bold);
}

TEST_F(FontLibraryTest, LaysOutRealTextWithinItsBox) {
    auto metrics = lib.metrics(false, tx::CjkPreference::Japanese);
    // Nineteen full-width characters need about 760 units on one line at size 40, far more than
    // the 300 the box offers. The text has no spaces, so the breaks must fall between characters.
    const std::u32string text = tx::decodeUtf8("あなたのコントローラを選択してください");
    tx::Layout l = tx::fit(text, metrics, 40, 300, 120, engine::Text::Align::Center);
    EXPECT_TRUE(l.fits);
    // The extra 0.01 allows for rounding in the summed advances.
    for (const auto& line : l.lines) EXPECT_LE(line.width, 300.01f);
    EXPECT_GT(l.lines.size(), 1u);
}

}  // namespace
