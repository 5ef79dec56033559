// Building the interface's triangles from canvases: images, fills, texts, draw order and scale.
#include <gtest/gtest.h>

#include "engine/app/log.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/glyph_cache.hpp"
#include "engine/render/image_geometry.hpp"
#include "engine/render/sprite_atlas.hpp"
#include "engine/render/ui_draw_list.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Paints a small live canvas through UiPainter and measures the resulting vertex list: covered
// area, position bounds, colours and the counters for images, texts and glyphs. The fixture sets
// an 800 x 600 screen with an equal reference resolution, so the scale starts at 1 and canvas
// units equal pixels. Tests hang elements under the canvas, set up their components and call
// build(), which fills a fresh list. The painter and glyph cache last for the whole test, so what
// they remember carries over from one build() to the next.
class UiDrawListTest : public testing_support::WorldTest {
protected:
    UiDrawListTest() {
        input.state.screenWidth = 800;
        input.state.screenHeight = 600;
        canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        scaler = canvas->addComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {800, 600};
        // The screen size is read when a frame samples the input, so one frame must pass before
        // layout can use it.
        frames(1);
    }
    // A null parent means the canvas. With the default anchors, pos is the offset from the
    // parent's centre, so {0, 0} on this screen centres the element at (400, 300).
    engine::GameObject& element(const char* name, engine::Vec2 pos, engine::Vec2 size, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = world.createObject(name, &(parent ? parent : canvas)->transform());
        auto* rt = o->addComponent<engine::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return *o;
    }
    engine::UiDrawList build() {
        engine::UiDrawList list;
        painter.build(world, list);
        return list;
    }
    // Copies position and uv into the vertex type that ui_geometry measures. The range first to
    // first + count must lie inside the list.
    static float area(const engine::UiDrawList& l, size_t first, size_t count) {
        std::vector<engine::ui_geometry::Vertex> t;
        for (size_t i = first; i < first + count; ++i) t.push_back({l.vertices[i].position, l.vertices[i].uv});
        return engine::ui_geometry::area(t);
    }

    engine::GameObject* canvas;
    engine::CanvasScaler* scaler;
    engine::SpriteAtlas atlas;
    engine::text::GlyphCache glyphs{engine::text::FontLibrary::shared()};
    // Members are initialized in the order declared, so atlas and glyphs must stay above the
    // painter that receives them.
    engine::UiPainter painter{atlas, engine::text::FontLibrary::shared(), glyphs};
};

TEST_F(UiDrawListTest, AnImageCoversItsScreenRectInItsColour) {
    element("Box", {0, 0}, {200, 100}).addComponent<engine::Image>()->color = {0, 1, 0, 1};
    auto list = build();
    // One plain quad is two triangles of three vertices, with no vertex shared.
    ASSERT_EQ(list.vertices.size(), 6u);
    EXPECT_FLOAT_EQ(area(list, 0, 6), 200 * 100);
    for (auto& v : list.vertices) {
        EXPECT_EQ(v.color, (engine::Color{0, 1, 0, 1}));
        // Centred on x = 400 with a width of 200, the box spans 300 to 500.
        EXPECT_GE(v.position.x, 300);
        EXPECT_LE(v.position.x, 500);
    }
}

TEST_F(UiDrawListTest, AFilledImageDrawsOnlyItsFilledPart) {
    auto* img = element("Charge", {0, 0}, {100, 100}).addComponent<engine::Image>();
    img->type = engine::Image::Type::Filled;
    img->fillMethod = engine::Image::FillMethod::Radial360;
    img->setFillAmount(0.25f);
    auto list = build();
    // A quarter of 100 x 100 is 2500. Area is compared because the number of triangles in a radial
    // cut is not fixed here.
    EXPECT_NEAR(area(list, 0, list.vertices.size()), 2500, 1e-1);
}

TEST_F(UiDrawListTest, ScalesWithTheCanvasScaler) {
    scaler->referenceResolution = {400, 300};  // the screen is twice that: everything doubles
    element("Box", {0, 0}, {100, 50}).addComponent<engine::Image>();
    auto list = build();
    // At scale 2 the 100 x 50 box becomes 200 x 100. No frame runs after the scaler changed, so
    // build() must use its current value.
    EXPECT_FLOAT_EQ(area(list, 0, list.vertices.size()), 200 * 100);
}

TEST_F(UiDrawListTest, DrawsParentsBeforeChildrenAndSkipsWhatIsHiddenOrClear) {
    engine::GameObject& back = element("Back", {0, 0}, {300, 300});
    back.addComponent<engine::Image>()->color = {1, 0, 0, 1};
    element("Front", {0, 0}, {100, 100}, &back).addComponent<engine::Image>()->color = {0, 0, 1, 1};
    element("Hidden", {0, 0}, {100, 100}).addComponent<engine::Image>();
    world.find("Hidden")->setActive(false);
    element("Clear", {0, 0}, {100, 100}).addComponent<engine::Image>()->color = {1, 1, 1, 0};
    auto list = build();
    // Only Back and Front count: Hidden is inactive and Clear has alpha 0.
    ASSERT_EQ(list.images, 2);
    // List order is draw order: the first vertex is the red parent's, the last the blue child's,
    // which therefore lands on top.
    EXPECT_EQ(list.vertices.front().color.r, 1);
    EXPECT_EQ(list.vertices.back().color.b, 1);
}

TEST_F(UiDrawListTest, AnUnknownSpriteWarnsOnceAndDrawsPlain) {
    element("Icon", {0, 0}, {64, 64}).addComponent<engine::Image>()->sprite = "no_such_sprite";
    // Taken before the first build so that earlier log lines stay out of the count.
    uint64_t cursor = engine::log::endCursor();
    engine::log::setEcho(false);
    build();
    build();
    engine::log::setEcho(true);
    auto lines = engine::log::linesSince(cursor);
    int warnings = 0;
    // Adds 1 for each line that names the sprite. A warning on every build would give 2.
    for (auto& l : lines) warnings += l.find("no_such_sprite") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(UiDrawListTest, TextGivesAQuadPerVisibleCharacterInsideItsRect) {
    auto* t = element("Label", {0, 0}, {400, 80}).addComponent<engine::Text>();
    t->text = "Play 遊び";
    t->fontSize = 40;
    // Without shadows, the counts and bounds below concern the characters alone.
    painter.textShadow = false;
    auto list = build();
    EXPECT_EQ(list.texts, 1);
    EXPECT_EQ(list.glyphs, 6);  // the space draws nothing
    EXPECT_TRUE(list.missingGlyphs.empty());
    for (auto& v : list.vertices) {
        // The 400 x 80 rect centred at (400, 300) spans x 200 to 600 and y 260 to 340, with one
        // pixel of slack on each side.
        EXPECT_GE(v.position.x, 200 - 1);
        EXPECT_LE(v.position.x, 600 + 1);
        EXPECT_GE(v.position.y, 260 - 1);
        EXPECT_LE(v.position.y, 340 + 1);
    }
    for (auto& b : list.batches) EXPECT_EQ(b.page, engine::UiBatch::Page::Glyphs);
}

TEST_F(UiDrawListTest, LargerTextOnALargerCanvasScale) {
    auto* t = element("Label", {0, 0}, {300, 100}).addComponent<engine::Text>();
    t->text = "H";
    t->fontSize = 30;
    painter.textShadow = false;
    // Builds anew on each call and returns the vertical extent of all vertices, so the same label
    // can be measured under both scales.
    auto height = [&] {
        auto list = build();
        float lo = 1e9f, hi = -1e9f;
        for (auto& v : list.vertices) lo = std::min(lo, v.position.y), hi = std::max(hi, v.position.y);
        return hi - lo;
    };
    const float small = height();
    scaler->referenceResolution = {400, 300};
    const float large = height();
    // Any ratio from 1.85 to 2.15 passes, so the glyph quads need not double exactly.
    EXPECT_NEAR(large / small, 2.0f, 0.15f);
}

}  // namespace
