// Building and driving the horde in the battle scene.
#include "bench/horde/horde_battle.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "bench/horde/cpu_clock.hpp"
#include "engine/animation/animator.hpp"
#include "engine/app/prefs.hpp"
#include "engine/app/scene_manager.hpp"
#include "engine/app/services.hpp"
#include "engine/audio/audio.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/render_backend.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/video/video.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/player_health.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/enemies/skeleton_templates.hpp"
#include "game/enemies/spawn_manager.hpp"
#include "game/game.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/menu/start_app.hpp"
#include "game/weapons/bullet_manager.hpp"
#include "game/weapons/bullet_settings.hpp"
#include "game/weapons/projectile_templates.hpp"
#include "packages/ai/ai_agent.hpp"

namespace bench {

namespace {

// Loads the game's battle scene on null render, audio and video backends, fills it with skeletons
// and ticks it at a fixed 60 Hz. Construction plays through the menu to the battle view, spawns
// the horde and measures heap growth over the spawning and one tick. Each frame then restores the
// player's health, sends arrived walkers back and tops up the projectiles before the clock starts;
// only the world's tick is timed. Walkers and shots are held by handles that read as null once
// their object is gone, so the methods test them before use.
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kGunPush = 2600;  // the gun's force factor, as BulletManager applies it
constexpr int kScreenWidth = 540, kScreenHeight = 960;  // a phone held upright
// kill() deals twice this, 2000000000, which still fits in a 32-bit int; a larger value here could
// overflow there.
constexpr int kHealth = 1000000000;  // projectiles never kill: the bench decides who dies

// The world is given their addresses, so they have static lifetime and outlast a battle created
// while the program runs.
engine::NullRenderBackend gRender;
engine::NullAudioBackend gAudio;
engine::NullVideoBackend gVideo;

// Bytes the heap has handed out; 0 where the C library cannot tell (the figure then reads 0).
size_t heapBytes() {
#if defined(__GLIBC__)
    // Large blocks are mapped separately and are not part of uordblks, so both figures are needed.
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#else
    return 0;
#endif
}

// Looks on the spawned object first, then on its first child only. A template must have its agent
// in one of these places, because spawn() uses the result directly.
ai::AIAgent* agentOf(engine::GameObject& spawned) {
    if (auto* a = spawned.getComponent<ai::AIAgent>()) return a;
    return spawned.transform().childCount() > 0 ? spawned.transform().child(0)->gameObject().getComponent<ai::AIAgent>()
                                                : nullptr;
}

}  // namespace

// The game's generator and the bench's own rng_ are seeded separately, so the bench's picks do not
// use up the game's draws. The game's is seeded before the world exists, so draws made during
// loading depend on the seed as well.
HordeBattle::HordeBattle(const HordeSettings& settings) : settings_(settings), rng_(settings.seed * 2654435761u + 1) {
    engine::random().reseed(settings.seed);
    world_ = std::make_unique<engine::World>();
    input_.state.screenWidth = kScreenWidth;
    input_.state.screenHeight = kScreenHeight;
    world_->input().setSource(&input_);
    world_->setRenderBackend(&gRender);
    world_->setAudioBackend(&gAudio);
    world_->setVideoBackend(&gVideo);
    world_->services().setPrefs(engine::PrefStore::openInMemory());
    game::registerGame(*world_);  // the combat registers itself with the game
    world_->scenes().loadSceneNow(game::kBattleSceneIndex);
    startBattle();
    std::vector<engine::Animator*> animators;
    animators.reserve(static_cast<size_t>(std::max(settings.skeletons, 0)));  // before the count starts
    const size_t before = heapBytes();
    spawnHorde();
    // Every skeleton's first frame, each one posed as if in full view and near: an animator
    // allocates its poses when it first writes one, and the figure holds what a skeleton costs once seen.
    for (auto& w : walkers_)
        if (auto* a = w->getComponent<engine::Animator>()) animators.push_back(a);
    for (engine::Animator* a : animators) a->cullOffScreen = false, a->halfRateDistance = 0;
    world_->tick(kFrameSeconds);
    const size_t after = heapBytes();
    // The sizes are unsigned, so a heap that did not grow must give 0 instead of wrapping round.
    // The divisor is at least 1 for a run without skeletons.
    bytesPerSkeleton_ = after > before ? (after - before) / static_cast<size_t>(std::max(settings.skeletons, 1)) : 0;
    for (engine::Animator* a : animators) game::configureCrowdAnimation(a->gameObject());  // as the battle plays them
}

HordeBattle::~HordeBattle() = default;

void HordeBattle::startBattle() {
    world_->tick(kFrameSeconds);
    game::MenuManager::Instance->PLAY();
    game::MenuManager::Instance->SwipeActive = true;  // tap fire: a tap on the field shoots there
    // The horde replaces the waves.
    game::BattleManager::Instance->gameObject().getComponent<game::SpawnManager>()->setEnabled(false);
    // Waits for the camera to reach the battle point, for at most 720 ticks or 12 s of game time,
    // then goes on either way.
    for (int i = 0; i < 60 * 12 && !game::BattleManager::Instance->CameraIsBattlePoint; ++i) world_->tick(kFrameSeconds);
    // A point on the battlefield, clear of the buttons.
    tapAt_ = {kScreenWidth * 0.5f, kScreenHeight * 0.55f};
    // The first height clear of the UI wins, starting at 0.55 (y = 528) and trying further away on
    // either side. If each one is covered, the point set above stays.
    for (float y : {0.55f, 0.6f, 0.5f, 0.65f, 0.45f})
        if (!world_->eventSystem().isPointerOverUI({kScreenWidth * 0.5f, kScreenHeight * y})) {
            tapAt_ = {kScreenWidth * 0.5f, kScreenHeight * y};
            break;
        }
}

engine::Vec3 HordeBattle::playerPosition() const { return game::BattleManager::Instance->Player->transform().position(); }

engine::Vec3 HordeBattle::muzzlePosition() const {
    return world_->find("CameraHolder/Gun/Muzzle")->transform().position();
}

// Two draws, so x and z vary independently: x across the field's width, z between -140 and -130.
engine::Vec3 HordeBattle::farSpot() {
    rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
    const float u = static_cast<float>(rng_ >> 40) / static_cast<float>(1u << 24);
    rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
    const float v = static_cast<float>(rng_ >> 40) / static_cast<float>(1u << 24);
    return {(u * 2 - 1) * kHalfWidth, 0.05f, kFarZ + v * 10};
}

// The index alone decides kind and spawn point. For example, 148 gives kind 1 at point 1, 49 gives
// kind 7 and 99 gives kind 8. The spawner therefore needs at least nine kinds, each with three
// ways whose skeleton lists are not empty.
engine::GameObject* HordeBattle::spawn(int i, engine::Vec3 at) {
    game::SpawnManager* spawner = game::BattleManager::Instance->gameObject().getComponent<game::SpawnManager>();
    engine::Transform& parent = game::BattleManager::Instance->SpawnParent->transform();
    // Mostly the common kinds, with a few of the big ones among them.
    size_t kind = static_cast<size_t>(i % 7);
    if (i % 50 == 49) kind = i % 100 == 99 ? 8 : 7;
    const int point = i % 3;
    const engine::TemplateRef& t = spawner->Skeletons[kind].skeletonWays[static_cast<size_t>(point)].Skeleton.front();
    engine::GameObject* s = world_->instantiate(*t, at, {}, parent.child(point));
    ai::AIAgent* agent = agentOf(*s);
    agent->Waypoints.clear();  // straight at the player from wherever it stands
    agent->CurrentHealth = kHealth;
    // Counts skeletons ever made, not those alive. kill() passes it as the next index, so
    // replacements carry on the pattern: after 1000 at the start, the first one is index 1000,
    // kind 6.
    ++spawned_;
    // The agent's object may be a child of the spawned root; it is the one whose position and
    // health the other methods use.
    return &agent->gameObject();
}

// Rows of 24, the same grid floorStartSpot() uses. With 1000 skeletons the last is in row 41 at z
// = -126.2, still nearer than the strip where farSpot() puts them.
void HordeBattle::spawnHorde() {
    const int columns = static_cast<int>(2 * kHalfWidth / kSpacing) + 1;
    for (int i = 0; i < settings_.skeletons; ++i) {
        const float x = -kHalfWidth + kSpacing * static_cast<float>(i % columns);
        const float z = kNearZ - 6 - kSpacing * static_cast<float>(i / columns);
        walkers_.emplace_back(spawn(i, {x, 0.05f, z}));
    }
}

void HordeBattle::keepWalking() {
    const engine::Vec3 home = playerPosition();
    for (auto& w : walkers_) {
        engine::GameObject* o = w.get();
        if (!o) continue;
        engine::Vec3 p = o->transform().position();
        // Height is ignored, so only the distance along the ground counts.
        if (engine::Vec3{p.x - home.x, 0, p.z - home.z}.length() > kRecycleDistance) continue;
        o->transform().setPosition(farSpot());
    }
}

void HordeBattle::keepFiring() {
    // An empty handle means the projectile's object is already gone, so it leaves the list and
    // frees a place for a new shot.
    std::erase_if(shots_, [this](const engine::Handle<engine::GameObject>& h) {
        if (!h) return true;
        if (h->transform().position().y < -20) {  // somehow under the ground plane: gone
            world_->destroy(h.get());
            return true;
        }
        return false;
    });
    const engine::TemplateRef& bullet = game::projectileTemplates().bullet("StandartBullet");
    const engine::Vec3 muzzle = muzzlePosition();
    // The number in flight picks where aiming starts: with 19 shots and 1000 walkers, 19 * 7919
    // leads to walker 461. Further shots in the same call take the walkers after it, passing over
    // empty handles.
    size_t next = shots_.size() * 7919;
    while (static_cast<int>(shots_.size()) < settings_.projectiles && !walkers_.empty()) {
        engine::GameObject* target = walkers_[next++ % walkers_.size()].get();
        if (!target) continue;
        engine::GameObject* shot = world_->instantiate(*bullet, muzzle, {});
        // Must come before the push, which goes along the shot's forward direction.
        shot->transform().lookAt(target->transform().position() + engine::Vec3{0, 1.1f, 0});
        auto* settings = shot->addComponent<game::BulletSettings>();
        settings->Damage = 10;
        shot->getComponent<engine::Rigidbody>()->addForce(shot->transform().forward() * kGunPush);
        shots_.emplace_back(shot);
    }
}

// Only presses. frame() releases after its tick, so the game sees the finger down for exactly one
// tick.
void HordeBattle::tap() {
    input_.press(tapAt_);
    releaseNext_ = true;
}

double HordeBattle::hitTestMs() {
    const double t0 = threadCpuMs();
    // Half a pixel off the tap point, so an answer kept for that exact point would not match. The
    // hit itself is not used.
    world_->eventSystem().raycast(tapAt_ + engine::Vec2{0.5f, 0.5f});
    return threadCpuMs() - t0;
}

void HordeBattle::kill(int n, bool replace) {
    for (int k = 0; k < n && !walkers_.empty(); ++k) {
        rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
        // The last handle fills the gap, which avoids shifting the rest; the order of walkers_
        // therefore changes with each kill.
        const size_t i = static_cast<size_t>(rng_ >> 33) % walkers_.size();
        engine::GameObject* o = walkers_[i].get();
        walkers_[i] = walkers_.back();
        walkers_.pop_back();
        // A handle that was already empty is dropped here. It still counts towards n and gets no
        // replacement.
        if (!o) continue;
        if (auto* manager = o->getComponent<game::SkeletonManager>()) manager->DamageSkeleton(2 * kHealth);
        // Added inside the loop, so a later pass of the same call may pick the newcomer.
        if (replace) walkers_.emplace_back(spawn(spawned_, farSpot()));
    }
}

double HordeBattle::frame() {
    // The horde's blows land (flash, sound), but the player stands: a death would end the battle.
    if (auto* health = game::BattleManager::Instance->Player->getComponent<game::PlayerHealth>()) health->CurrentHealth = 100;
    keepWalking();
    keepFiring();
    const double t0 = threadCpuMs();
    world_->tick(kFrameSeconds);
    const double ms = threadCpuMs() - t0;
    // Polled once after the tick, so a frame adds at most one shot. It counts when the gun is in
    // START and its remaining wait equals the full fire interval.
    if (engine::GameObject* gunObject = game::BattleManager::Instance->bulletManager.get())
        if (auto* gun = gunObject->getComponent<game::BulletManager>(); gun && gun->fireRate == game::BulletState::START && gun->nextFireSeconds() == gun->fireRateValue) ++shotsFired_;
    // Releasing before the tick would take the finger up before the game had seen it down.
    if (releaseNext_) {
        input_.release(tapAt_);
        releaseNext_ = false;
    }
    return ms;
}

// Counts live handles; the list's size would include skeletons that are gone but not yet dropped
// by kill().
int HordeBattle::walking() const {
    int n = 0;
    for (auto& w : walkers_)
        if (w) ++n;
    return n;
}

int HordeBattle::shotsFired() const { return shotsFired_; }

}  // namespace bench
