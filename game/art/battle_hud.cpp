// Counting waves and kills from the spawner and the skeletons under the spawn points.
#include "game/art/battle_hud.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/palette.hpp"
#include "game/art/sprite_names.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/core/battle_manager.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/enemies/spawn_manager.hpp"
#include "game/menu/menu_manager.hpp"

namespace game::art {

namespace {
SpawnManager* spawner() {
    BattleManager* b = BattleManager::Instance;
    return b ? b->gameObject().getComponent<SpawnManager>() : nullptr;
}

// The language's pattern for the wave counter, English while no language table answers.
std::string wavePattern() {
    if (const auto& localised = battleHooks().localisedText) {
        std::string t = localised("WaveText");
        if (!t.empty()) return t;
    }
    return "WAVE {n}";
}

engine::Text& label(engine::Transform& parent, const char* name, engine::Vec2 anchor, engine::Vec2 pivot,
                    engine::Vec2 position, engine::Vec2 size, float fontSize, engine::Color color,
                    engine::Text::Align align) {
    engine::GameObject* o = parent.gameObject().world().createObject(name, &parent);
    auto* rt = o->addComponent<engine::RectTransform>();
    rt->setAnchors(anchor, anchor);
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    auto* t = o->addComponent<engine::Text>();
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    t->bold = true;
    t->raycastTarget = false;
    return *t;
}
}  // namespace

std::string waveCaption(const std::string& pattern, int n) {
    const std::string number = std::to_string(n);
    const size_t at = pattern.find("{n}");
    if (at == std::string::npos) return pattern + " " + number;
    return pattern.substr(0, at) + number + pattern.substr(at + 3);
}

float BattleHud::bannerOpacity(float s) const {
    if (s < 0) return 0;
    if (s < bannerIn) return bannerIn > 0 ? s / bannerIn : 1;
    if (s < bannerIn + bannerHold) return 1;
    const float out = s - bannerIn - bannerHold;
    return out < bannerOut && bannerOut > 0 ? 1 - out / bannerOut : 0;
}

void BattleHud::reset() {
    waves_ = 0;
    kills_ = 0;
    dead_.clear();
    scannedAtRemovals_ = 0;  // the next look reads every removal still listed
    bannerSeconds_ = -1;
    lastState_ = SpawnState::COUNTING;
}

void BattleHud::lateUpdate() {
    BattleManager* battle = BattleManager::Instance;
    MenuManager* menu = MenuManager::Instance;
    if (!battle || !menu) return;
    const bool alive = menu->TOBATTLE && battle->ALIVE;
    // A new battle starts with its timer at 0; a continued one keeps its time and its figures.
    if (alive && !wasAlive_ && battle->survivalSeconds() < 0.5f) reset();
    wasAlive_ = alive;

    if (SpawnManager* s = spawner()) {
        // A wave has begun when the spawner leaves its countdown (a wave of one or two skeletons is
        // placed and done within the frame, so SPAWNING itself may never be seen).
        if (alive && s->spawnState != SpawnState::COUNTING && lastState_ == SpawnState::COUNTING) {
            ++waves_;
            const int index = s->nextWave;
            if (index >= 0 && index < static_cast<int>(s->waveSettings.size())) {
                const std::string& name = s->waveSettings[index].WaveName;
                const auto& localised = battleHooks().localisedWaveName;
                showBanner(localised ? localised(name) : name);
            }
        }
        lastState_ = s->spawnState;
    }
    // The skeletons are looked at only after a removal has begun somewhere: a horde's thousand
    // walkers cost nothing in the frames without a death.
    if (alive && SkeletonManager::removalsBegun() != scannedAtRemovals_) {
        countKills(scannedAtRemovals_);
        scannedAtRemovals_ = SkeletonManager::removalsBegun();
    }

    if (bannerSeconds_ >= 0) {
        bannerSeconds_ += engine::Time::deltaTime();
        const float a = bannerOpacity(bannerSeconds_);
        if (engine::Text* t = banner.get()) t->color.a = a;
        if (engine::Text* t = bannerNumber.get()) t->color.a = a;
        if (engine::Text* t = bannerShadow.get()) t->color.a = 0.6f * a;
        if (a <= 0) {
            bannerSeconds_ = -1;
            for (engine::Text* t : {banner.get(), bannerShadow.get(), bannerNumber.get()})
                if (t) t->gameObject().setActive(false);
        }
    }
    refreshTexts();
}

void BattleHud::countKills(uint64_t from) {
    BattleManager* battle = BattleManager::Instance;
    const engine::GameObject* parent = battle->SpawnParent.get();
    if (!parent) return;
    const engine::Transform* spawnParent = &parent->transform();
    const auto& begun = SkeletonManager::begunRemovals();
    auto it = std::lower_bound(begun.begin(), begun.end(), from,
                               [](const SkeletonManager::BegunRemoval& r, uint64_t n) { return r.number < n; });
    for (; it != begun.end(); ++it) {
        const SkeletonManager* manager = it->skeleton.get();
        if (!manager || !manager->isDead) continue;
        const engine::GameObject* o = &manager->gameObject();
        if (!isSpawnedEnemy(*manager, *spawnParent)) continue;
        if (dead_.insert(o->handleId().packed()).second) ++kills_;
    }
}

// A skeleton counts while it stands under a spawn point of the spawn parent, or is the first child
// of an object there that has no skeleton of its own (a wizard's container), and is the first
// skeleton on its object.
bool BattleHud::isSpawnedEnemy(const SkeletonManager& manager, const engine::Transform& spawnParent) {
    const engine::GameObject& o = manager.gameObject();
    if (o.getComponent<SkeletonManager>() != &manager) return false;
    const engine::Transform* enemy = &o.transform();
    const auto underPoint = [&](const engine::Transform* e) {
        const engine::Transform* point = e ? e->parent() : nullptr;
        return point && point->parent() == &spawnParent;
    };
    if (underPoint(enemy)) return true;
    const engine::Transform* container = enemy->parent();
    return container && container->child(0) == enemy && underPoint(container) &&
           container->gameObject().getComponent<SkeletonManager>() == nullptr;
}

void BattleHud::showBanner(const std::string& name) {
    if (name.empty()) return;
    bannerSeconds_ = 0;
    for (engine::Text* t : {banner.get(), bannerShadow.get(), bannerNumber.get()}) {
        if (!t) continue;
        t->text = t == bannerNumber.get() ? waveCaption(wavePattern(), waves_) : name;
        t->color.a = 0;
        t->gameObject().setActive(true);
    }
}

void BattleHud::refreshTexts() {
    const std::string pattern = wavePattern();
    if (waves_ != shownWaves_ || pattern != shownPattern_) {
        if (engine::Text* t = waveCounter.get()) t->text = waveCaption(pattern, waves_);
        shownWaves_ = waves_;
        shownPattern_ = pattern;
    }
    if (kills_ != shownKills_) {
        if (engine::Text* t = killCounter.get()) t->text = std::to_string(kills_);
        shownKills_ = kills_;
    }
}

void BattleHud::reflect(engine::Reflector& r) {
    r.field("waves", waves_);
    r.field("kills", kills_);
    bool shown = bannerSeconds_ >= 0;
    r.field("bannerShown", shown);
}

BattleHud& buildBattleHud(engine::GameObject& battleCanvas) {
    engine::World& w = battleCanvas.world();
    engine::GameObject* root = w.createObject("BattleHud", &battleCanvas.transform());
    root->addComponent<engine::RectTransform>()->stretch();
    engine::Transform& t = root->transform();
    auto* hud = root->addComponent<BattleHud>();
    // A column left of the timer plate (which spans 180 canvas units each side of the top centre).
    const engine::Color ink{0.98f, 0.92f, 0.78f, 1};
    constexpr float kLeft = -452;  // inside the narrowest portrait canvas (20:9, about 966 wide)
    hud->waveCounter = &label(t, "WaveCounter", {0.5f, 1}, {0, 1}, {kLeft, -40}, {270, 60}, 44, ink, engine::Text::Align::Left);
    hud->killCounter = &label(t, "KillCounter", {0.5f, 1}, {0, 1}, {kLeft + 62, -102}, {200, 56}, 44, ink, engine::Text::Align::Left);
    // A small skull before the kill count.
    engine::GameObject* skull = w.createObject("KillIcon", &t);
    auto* srt = skull->addComponent<engine::RectTransform>();
    srt->setAnchors({0.5f, 1}, {0.5f, 1});
    srt->pivot = {0, 1};
    srt->anchoredPosition = {kLeft, -104};
    srt->sizeDelta = {52, 52};
    auto* img = skull->addComponent<engine::Image>();
    img->sprite = sprite::kSkull;
    img->preserveAspect = true;
    img->raycastTarget = false;
    // The banner across the upper field, over a dark copy of itself for contrast on sky and grass.
    hud->bannerShadow = &label(t, "WaveBannerShadow", {0.5f, 0.7f}, {0.5f, 0.5f}, {5, -5}, {1000, 130}, 92,
                               {0.08f, 0.05f, 0.04f, 0}, engine::Text::Align::Center);
    hud->banner = &label(t, "WaveBanner", {0.5f, 0.7f}, {0.5f, 0.5f}, {0, 0}, {1000, 130}, 92,
                         {palette::kGold.r, palette::kGold.g, palette::kGold.b, 0}, engine::Text::Align::Center);
    hud->bannerNumber = &label(t, "WaveBannerNumber", {0.5f, 0.7f}, {0.5f, 0}, {0, 62}, {1000, 70}, 50,
                               {ink.r, ink.g, ink.b, 0}, engine::Text::Align::Center);
    hud->banner->gameObject().setActive(false);
    hud->bannerShadow->gameObject().setActive(false);
    hud->bannerNumber->gameObject().setActive(false);
    return *hud;
}

}  // namespace game::art
