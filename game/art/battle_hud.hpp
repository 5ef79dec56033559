// The battle's running figures and announcements: the wave counter and the kill counter beside the
// timer, and a banner with a wave's name when it starts.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/widgets.hpp"
#include "game/enemies/spawn_state.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {
class SkeletonManager;
}

namespace game::art {

// The wave counter's caption for wave `n` from the language's pattern, in which "{n}" stands for the
// number; a pattern without it gets the number after a space.
std::string waveCaption(const std::string& pattern, int n);

class BattleHud : public engine::Component {
    BS_COMPONENT(BattleHud)
public:
    engine::Handle<engine::Text> waveCounter;
    engine::Handle<engine::Text> killCounter;
    engine::Handle<engine::Text> banner;        // the wave's name
    engine::Handle<engine::Text> bannerShadow;  // the same, dark and offset, under it
    engine::Handle<engine::Text> bannerNumber;  // "WAVE n" in the player's language, over the name
    float bannerIn = 0.25f;    // seconds of game time
    float bannerHold = 1.8f;
    float bannerOut = 0.6f;

    int waves() const { return waves_; }
    int kills() const { return kills_; }
    // The banner's opacity at `seconds` since it came up (0 when it is gone).
    float bannerOpacity(float seconds) const;

    void lateUpdate() override;
    // Hidden with the battle canvas between battles: the next showing is a new battle's.
    void onDisable() override { wasAlive_ = false; }
    void reflect(engine::Reflector& r) override;

private:
    void reset();
    // Counts the dead among the removals begun since removalsBegun() was `from`.
    void countKills(uint64_t from);
    static bool isSpawnedEnemy(const SkeletonManager& manager, const engine::Transform& spawnParent);
    void showBanner(const std::string& name);
    void refreshTexts();

    int waves_ = 0;
    int kills_ = 0;
    bool wasAlive_ = false;
    SpawnState lastState_ = SpawnState::COUNTING;
    float bannerSeconds_ = -1;  // since the banner came up; < 0: not shown
    std::unordered_set<uint64_t> dead_;  // skeletons already counted
    uint64_t scannedAtRemovals_ = 0;  // SkeletonManager::removalsBegun() at the last look (0: none yet)
    int shownWaves_ = -1, shownKills_ = -1;
    std::string shownPattern_;  // the counter's caption pattern last written (the language may change)
};

// Adds the counters and the banner under the battle canvas (shown in battle only).
BattleHud& buildBattleHud(engine::GameObject& battleCanvas);

}  // namespace game::art
