// The sprite atlas: named pictures painted by code at start-up and packed into one texture page.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/math/vec.hpp"
#include "engine/render/pixel_image.hpp"

namespace engine {

// Pixels kept unstretched at each edge when an image draws a sprite as Sliced.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

struct Sprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // place in the page, pixels from the top-left
    SpriteBorder border;
    Vec2 uvMin, uvMax;  // texture coordinates of the top-left and bottom-right corners
};

class SpriteAtlas {
public:
    static constexpr int kPageSize = 2048;  // pixels, square
    static constexpr const char* kWhite = "white";  // always present: a plain white square

    SpriteAtlas();

    // Packs a picture under `name` (a name added again is replaced). False, with a log line naming
    // the sprite, when the page has no room left.
    bool add(const std::string& name, const PixelImage& picture, SpriteBorder border = {});
    const Sprite* find(std::string_view name) const;
    const Sprite& white() const;
    std::vector<std::string> names() const;

    // Code that paints sprites registers here; prepare() runs each source once. The renderer calls
    // prepare() before drawing, so runs that draw nothing never paint.
    void addSource(std::function<void(SpriteAtlas&)> source);
    void prepare();

    const PixelImage& page() const { return page_; }
    // Grows whenever the page's pixels change, so the renderer knows to upload it again.
    uint64_t version() const { return version_; }

private:
    bool allocate(int w, int h, int& x, int& y);

    PixelImage page_;
    std::map<std::string, Sprite, std::less<>> sprites_;
    std::vector<std::function<void(SpriteAtlas&)>> pending_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    uint64_t version_ = 1;
};

// The atlas every renderer draws from.
SpriteAtlas& spriteAtlas();

}  // namespace engine
