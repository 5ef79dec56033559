// Loading the combat data and wiring the combat into the battle scene.
#include "game/combat/combat_setup.hpp"

#include <cstdlib>
#include <memory>

#include "engine/app/asset_root.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/widgets.hpp"
#include "game/combat/combat_console.hpp"
#include "game/combat/combat_layers.hpp"
#include "game/tables/data_file.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/battle_values.hpp"
#include "game/core/player_health.hpp"
#include "game/enemies/skeleton_templates.hpp"
#include "game/enemies/spawn_manager.hpp"
#include "game/scenes/battle_scene.hpp"
#include "game/scenes/ui_builders.hpp"
#include "game/weapons/bullet_manager.hpp"
#include "game/weapons/projectile_templates.hpp"
#include "packages/ai/player_damage.hpp"

namespace game::combat {

namespace {

// Periodic mode (only the scene can start it): two of the common kinds per point and cycle.
constexpr int kPeriodicCountPerPoint = 2;

// Turns the checked bullet entries into the gun's runtime table, in the same order. Each
// projectile name is resolved to its prefab through the same templates that loadCombatData hands
// to the bullet loader for its checks.
std::vector<BulletData> bulletTable(const std::vector<BulletEntrySpec>& specs) {
    const ProjectileTemplates& t = projectileTemplates();
    std::vector<BulletData> out;
    for (const BulletEntrySpec& s : specs) {
        BulletData d;
        d.bulletListName = s.label;
        d.bulletName = s.kind;
        d.sprite = s.sprite;
        d.bulletPrefab = t.bullet(s.projectile);
        d.bulletDamage = s.damage;
        d.areaDamageDistance = s.areaDamageDistance;
        d.effectDuration = s.effectDuration;
        d.bulletCount = s.count;
        d.angleBullets = s.spacing;
        d.bulletBreakTime = s.breakTime;
        out.push_back(std::move(d));
    }
    return out;
}

// Moves the scene's existing spawn points by index and creates objects for the further entries.
// With three points in the scene and five in the file, points 0 to 2 are moved and points 3 and 4
// are created under spawnParent and appended. Scene points beyond the end of the file's list stay
// where they are.
void placeSpawnPoints(BattleSceneRefs& refs, const BattlefieldSpec& field) {
    engine::World& w = *refs.world;
    for (size_t i = 0; i < field.spawnPoints.size(); ++i) {
        const SpawnPointSpec& s = field.spawnPoints[i];
        engine::Transform* point = i < refs.spawnPoints.size() ? refs.spawnPoints[i] : nullptr;
        if (!point) {
            point = &w.createObject(s.name, refs.spawnParent)->transform();
            refs.spawnPoints.push_back(point);
        }
        point->setPosition(s.position);
        // Only the yaw comes from the file; pitch and roll are reset to 0, so the point stays
        // upright.
        point->setEulerAngles({0, s.yaw, 0});
    }
}

void addPlayerDamage(BattleSceneRefs& refs) {
    auto* receiver = refs.player->addComponent<ai::PlayerDamage>();
    // The callback keeps a handle, not the refs structure, because it runs long after the scene
    // has been set up.
    engine::Handle<engine::GameObject> player = refs.player;
    receiver->damagePlayer = [player](int amount) {
        if (!player) return;
        // Health is looked up at each hit, so a player without PlayerHealth simply takes no
        // damage.
        if (auto* health = player->getComponent<PlayerHealth>()) health->DamagePlayer(amount);
    };
}

void addSpawnManager(BattleSceneRefs& refs, const CombatData& data) {
    SkeletonTemplateContext ctx;
    ctx.player = refs.player;
    // Paths are collected in spawn-point order, so path i belongs to point i.
    for (const SpawnPointSpec& s : data.battlefield.spawnPoints) ctx.paths.push_back(s.path);
    const ProjectileTemplates& t = projectileTemplates();
    ctx.arrow = t.arrow;
    ctx.spark = t.spark;
    ctx.shieldBreak = t.shieldBreak;

    auto* spawner = refs.battleManagerObject->addComponent<SpawnManager>();
    // The catalogue must be filled before the loops below, which pick their prefabs from it.
    spawner->Skeletons = buildSkeletonCatalogue(data.skeletons, ctx);
    spawner->waveSettings = data.waves.waves;
    spawner->timeBetweenWaves = data.waves.timeBetweenWaves;
    // Periodic mode: entries 3k..3k+2 serve point k with the first three kinds of the catalogue.
    spawner->skeletonCountInWave = kPeriodicCountPerPoint;
    // With three kinds in the catalogue, point 0 gets entries 0 to 2, point 1 gets 3 to 5 and
    // point 2 gets 6 to 8. Indexing skeletonWays up to 2 relies on the minimum of three spawn
    // points, and front() needs at least one prefab in each way.
    for (size_t point = 0; point < 3; ++point)
        for (size_t kind = 0; kind < 3 && kind < spawner->Skeletons.size(); ++kind)
            spawner->Skeleton.push_back(spawner->Skeletons[kind].skeletonWays[point].Skeleton.front());
}

void addBulletManager(BattleSceneRefs& refs, const CombatData& data) {
    auto* gun = refs.gun->addComponent<BulletManager>();
    gun->bulletDatas = bulletTable(data.bullets);
    gun->spawnPosition = refs.muzzle;
    gun->target = refs.aimTarget;

    // The button shows the kind's icon on its child at index 1, and accepts offers when pressed.
    engine::Button& button = *refs.bulletButton;
    while (button.transform().childCount() < 1) ui::element(button.transform(), "Spacer", {});
    engine::Image& icon = ui::image(button.transform(), "Icon", {{0.5f, 0.5f}, {0, 0}, {120, 120}}, {1, 1, 1, 1});
    // The icon lies over the button, so it must not take the presses meant for it.
    icon.raycastTarget = false;
    // A new child goes to the end, so on a button that already has several children the icon has
    // to be moved back to index 1.
    icon.transform().setSiblingIndex(1);
    // The listener belongs to the button, so it holds a handle and tests it rather than trusting a
    // raw pointer to the gun.
    engine::Handle<BulletManager> handle = gun;
    button.onClick.addListener([handle] {
        if (handle) handle->BULLETSTARTFOMBUTTON();
    });
}

// Gives null both when the battle has no gun object and when that object lacks a BulletManager;
// the hooks test for this before using the result.
BulletManager* gunOf(BattleManager& battle) {
    engine::GameObject* gun = battle.bulletManager.get();
    return gun ? gun->getComponent<BulletManager>() : nullptr;
}

// The hooks capture nothing and find their components from the battle manager passed in, so one
// registration serves each battle scene. waveReset depends on addSpawnManager having put the
// spawner on the battle manager's own object.
void fillBattleHooks() {
    BattleHooks& hooks = battleHooks();
    hooks.waveReset = [](BattleManager& battle) {
        if (auto* spawner = battle.gameObject().getComponent<SpawnManager>()) spawner->WaveReset();
    };
    hooks.setBulletDefault = [](BattleManager& battle) {
        if (BulletManager* gun = gunOf(battle)) gun->SetBulletDefault();
    };
    hooks.bulletTarget = [](BattleManager& battle) -> engine::GameObject* {
        BulletManager* gun = gunOf(battle);
        return gun ? gun->target.get() : nullptr;
    };
}

}  // namespace

std::filesystem::path dataDirectory() { return engine::assetPath("combat"); }

CombatData loadCombatData(const std::filesystem::path& dir, int damage1X) {
    CombatData d;
    // The battlefield is loaded first because its number of spawn points is an input to the
    // skeleton check.
    d.battlefield = loadBattlefield(dir / "battlefield.json");
    d.skeletons = loadSkeletonCatalogue(dir / "skeletons.json", d.battlefield.spawnPoints.size());
    d.waves = loadWaveTable(dir / "waves.json");
    const ProjectileTemplates& t = projectileTemplates();
    // These callbacks let the bullet loader ask whether a projectile exists and whether it leaves
    // an area, without knowing the templates themselves.
    ProjectileCatalogue projectiles{[&t](const std::string& n) { return t.bullet(n) != nullptr; },
                                    [&t](const std::string& n) { return t.leavesArea(n); }};
    d.bullets = loadBulletTable(dir / "bullets.json", damage1X, projectiles);
    return d;
}

// Expects the world, player, gun, battle manager object and bullet button in refs to be set, since
// they are dereferenced without a test.
void addCombatToBattleScene(BattleSceneRefs& refs, const CombatData& data) {
    configureCombatLayers(*refs.world);
    placeSpawnPoints(refs, data.battlefield);
    addPlayerDamage(refs);
    addSpawnManager(refs, data);
    addBulletManager(refs, data);
}

// Loading comes before the registrations, so an exception from a bad file leaves no extension,
// hook or console operation of the combat behind.
void registerCombat(engine::World&) {
    const int damage1X = BattleValues{}.Damage1X;  // the tuning default the standard kind must match
    // The extension shares ownership of this read-only data, so it outlives this function and the
    // files are not read again for each scene.
    auto data = std::make_shared<const CombatData>(loadCombatData(dataDirectory(), damage1X));
    addBattleSceneExtension("combat", [data](BattleSceneRefs& refs) { addCombatToBattleScene(refs, *data); });
    fillBattleHooks();
    exposeCombatOperations();
}

}  // namespace game::combat
