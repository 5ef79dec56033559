// Shelf packing of sprites into the atlas page, with edge pixels repeated into the gaps so that
// filtering never bleeds a neighbour in.
#include "engine/render/sprite_atlas.hpp"

#include <algorithm>

#include "engine/app/log.hpp"

namespace engine {

namespace {
// Packs painted pictures into one square page and records where each one lies. add reserves a
// padded rectangle through allocate, copies the pixels in, repeats the edges around them and
// stores the texture coordinates under the name. Sources wait in a list until prepare hands them
// the atlas to paint into. Space on the page is only handed out, never taken back.
constexpr int kPadding = 2;  // pixels between sprites, filled with copies of the edge pixels

void extrude(PixelImage& page, int x, int y, int w, int h) {
    for (int i = 1; i <= kPadding; ++i) {
        for (int yy = y; yy < y + h; ++yy) {
            if (x - i >= 0) std::copy_n(page.at(x, yy), 4, page.at(x - i, yy));
            if (x + w - 1 + i < page.width) std::copy_n(page.at(x + w - 1, yy), 4, page.at(x + w - 1 + i, yy));
        }
        for (int xx = x - kPadding; xx < x + w + kPadding; ++xx) {
            if (xx < 0 || xx >= page.width) continue;
            if (y - i >= 0) std::copy_n(page.at(xx, y), 4, page.at(xx, y - i));
            if (y + h - 1 + i < page.height) std::copy_n(page.at(xx, y + h - 1), 4, page.at(xx, y + h - 1 + i));
        }
    }
}
}  // namespace

// Adding the white square here is what lets white() dereference find() unchecked.
SpriteAtlas::SpriteAtlas() : page_(kPageSize, kPageSize) {
    PixelImage white(8, 8);
    std::fill(white.rgba.begin(), white.rgba.end(), uint8_t{255});
    add(kWhite, white);
}

bool SpriteAtlas::allocate(int w, int h, int& x, int& y) {
    // Padding goes on both sides, so an 8x8 picture takes 12x12 and a side may be at most 2044.
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    if (pw > kPageSize || ph > kPageSize) return false;
    if (shelfX_ + pw > kPageSize) {
        // The next shelf starts below the tallest sprite of this one: at shelfX_ 2000 a padded
        // width of 54 would reach 2054, past 2048.
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + ph > kPageSize) return false;
    x = shelfX_ + kPadding;
    y = shelfY_ + kPadding;
    shelfX_ += pw;
    shelfHeight_ = std::max(shelfHeight_, ph);
    return true;
}

bool SpriteAtlas::add(const std::string& name, const PixelImage& picture, SpriteBorder border) {
    int x = 0, y = 0;
    if (picture.empty() || !allocate(picture.width, picture.height, x, y)) {
        log::warn("sprite atlas: no room for '" + name + "' (" + std::to_string(picture.width) + "x" +
                  std::to_string(picture.height) + "); paint it smaller or drop unused sprites");
        return false;
    }
    page_.blit(picture, x, y);
    extrude(page_, x, y, picture.width, picture.height);
    Sprite s;
    s.name = name;
    s.x = x;
    s.y = y;
    s.width = picture.width;
    s.height = picture.height;
    s.border = border;
    const float inv = 1.0f / static_cast<float>(kPageSize);
    s.uvMin = {static_cast<float>(x) * inv, static_cast<float>(y) * inv};
    s.uvMax = {static_cast<float>(x + picture.width) * inv, static_cast<float>(y + picture.height) * inv};
    // A repeated name gets a fresh place and its old pixels stay used up; the map entry is
    // overwritten in place, so pointers from find() remain valid.
    sprites_[name] = s;
    ++version_;
    return true;
}

const Sprite* SpriteAtlas::find(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

const Sprite& SpriteAtlas::white() const { return *find(kWhite); }

std::vector<std::string> SpriteAtlas::names() const {
    std::vector<std::string> out;
    for (auto& [n, s] : sprites_) out.push_back(n);
    return out;
}

void SpriteAtlas::addSource(std::function<void(SpriteAtlas&)> source) { pending_.push_back(std::move(source)); }

void SpriteAtlas::prepare() {
    while (!pending_.empty()) {
        // The list is moved out first because a source may call addSource while it runs; such
        // additions are taken by the next round.
        auto sources = std::move(pending_);
        pending_.clear();
        for (auto& s : sources) s(*this);
    }
}

SpriteAtlas& spriteAtlas() {
    static SpriteAtlas atlas;
    return atlas;
}

}  // namespace engine
