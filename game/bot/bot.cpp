// The bot's choices each frame and its bookkeeping of the run.
#include "game/bot/bot.hpp"

#include <algorithm>
#include <cmath>

#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/render_components.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/pref_keys.hpp"
#include "game/enemies/skeleton_kind.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/enemies/spawn_manager.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/weapons/bullet_manager.hpp"
#include "packages/ai/ai_agent.hpp"
#include "packages/hud/hud_marker.hpp"

namespace game::bot {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr uint32_t kBattlefieldMask = 1u << 9;  // what a tap's ray must meet for the gun to fire
constexpr float kTapReach = 100;                // metres, the gun's tap ray
// A target 70 metres from the camera is led by 70 / 140 = 0.5 seconds of its own velocity.
constexpr float kShotSpeed = 140;               // metres per second, roughly, for leading a target
constexpr float kChestHeight = 1.1f;            // metres above the feet, per unit of scale

SpawnManager* spawnerOf() {
    BattleManager* b = BattleManager::Instance;
    return b ? b->gameObject().getComponent<SpawnManager>() : nullptr;
}

// A button counts as pressable only when its object is active all the way up the hierarchy and the
// widget is both interactable and enabled; a null component gives false.
bool clickable(GameObject& o) {
    auto* b = o.getComponent<engine::Button>();
    return b && o.activeInHierarchy() && b->interactable && b->enabled();
}

// Without a RectTransform this falls back to a default Vec2, so callers pass objects already known
// to be buttons.
Vec2 centreOf(GameObject& o) {
    auto* rt = o.getComponent<engine::RectTransform>();
    return rt ? rt->screenRect().center() : Vec2{};
}

}  // namespace

int BotSummary::kills() const {
    int n = 0;
    for (auto& [kind, count] : killsPerKind) n += count;
    return n;
}

// Times are widened to double before rounding to three decimals. 0.1f widens to about
// 0.1000000015, and rounding gives back 0.1, where the raw value would carry the float's tail into
// the JSON.
nlohmann::json BotSummary::toJson() const {
    nlohmann::json j;
    j["survivalSeconds"] = std::round(static_cast<double>(survivalSeconds) * 1000) / 1000;
    j["wavesStarted"] = wavesStarted;
    j["kills"] = killsPerKind;
    j["totalKills"] = kills();
    j["shots"] = shots;
    j["taps"] = taps;
    j["offersSeen"] = offersSeen;
    j["offersAccepted"] = offersAccepted;
    j["skillsUsed"] = skillsUsed;
    j["potsDrunk"] = potsDrunk;
    j["died"] = died;
    j["realSeconds"] = std::round(static_cast<double>(realSeconds) * 1000) / 1000;
    j["controller"] = controller;
    j["fireHeldSeconds"] = std::round(static_cast<double>(fireHeldSeconds) * 1000) / 1000;
    return j;
}

// Looks the gun up afresh on each call and returns null at any missing link, so a non-null result
// also proves that BattleManager::Instance is set.
BulletManager* Bot::gunOf() {
    BattleManager* b = BattleManager::Instance;
    GameObject* gun = b ? b->bulletManager.get() : nullptr;
    return gun ? gun->getComponent<BulletManager>() : nullptr;
}

Bot::Bot(engine::World& world, engine::ScriptedInputSource& input, BotSettings settings)
    : world_(world), input_(input), settings_(settings), rng_(settings.seed) {}

bool Bot::inBattle() const {
    const MenuManager* menu = MenuManager::Instance;
    const BattleManager* battle = BattleManager::Instance;
    return menu && battle && menu->TOBATTLE && battle->ALIVE;
}

// At 7 taps per second the gap is about 0.143 s, which in 1/60 s frames means one press every 9
// frames. The 1e-9 absorbs rounding in the summed frame times, and lastPress_ starts far in the
// past so the first press need not wait.
bool Bot::tapReady() const { return !holding_ && now_ - lastPress_ >= 1.0 / settings_.maxTapsPerSecond - 1e-9; }

// Every press goes through here, buttons and drag starts included, so taps counts them all and
// they share one rate limit. Setting holding_ makes the next beforeFrame let go.
void Bot::press(Vec2 at) {
    input_.press(at);
    holding_ = true;
    lastPress_ = now_;
    ++summary_.taps;
}

// Takes at most one pointer action per frame, in a fixed order: carry on a drag, finish a tap,
// then choose a new press. The early returns keep a release and a new press out of the same frame.
void Bot::beforeFrame(float realDeltaSeconds) {
    now_ += realDeltaSeconds;
    summary_.realSeconds = static_cast<float>(now_);
    if (dragging_) {
        // False means the drag is over: the finger lifts where it last was, and the next decision
        // waits for a later frame.
        if (steerJoystick(realDeltaSeconds)) return;
        input_.release(finger_);
        dragging_ = false;
        return;
    }
    if (holding_) {  // a tap lasts one frame: let go
        input_.release(input_.state.hoverPosition);
        holding_ = false;
        return;
    }
    if (summary_.died || !tapReady()) return;
    if (!battleStarted_) {
        pressStartButtons();
        return;
    }
    // inBattle() has to come before the CameraIsBattlePoint read, because it is what establishes
    // that BattleManager::Instance is not null.
    if (!settings_.fights || !inBattle() || !BattleManager::Instance->CameraIsBattlePoint) return;
    // Order is priority: a waiting bullet offer first, then a pot, then a skill, and aiming only
    // when none of them took the press.
    if (pressBulletButton()) return;
    if (settings_.useSkills && (pressPotButton() || pressSkillButton())) return;
    if (joystickMode()) {
        startJoystickDrag();
        return;
    }
    shootNearestEnemy();
}

bool Bot::pressStartButtons() {
    // An open panel (the first start's controller choice) comes first: take the bot's control, or close it.
    const char* choice = settings_.controller == 1 ? "Joystick" : "Swipe";
    if (GameObject* panels = world_.find("Canvas/SafeArea/Panels")) {
        // Names are the outer loop, so a button matching an earlier name wins wherever it sits in
        // the panel. The match is a case-sensitive substring of the object's name.
        for (const char* wanted : {choice, "Close", "Exit", "Ok", "Back"}) {
            std::vector<engine::Button*> buttons;
            panels->getComponentsInChildren<engine::Button>(buttons);
            for (engine::Button* b : buttons)
                if (b->gameObject().name.find(wanted) != std::string::npos && clickable(b->gameObject())) {
                    press(centreOf(b->gameObject()));
                    return true;
                }
        }
    }
    GameObject* play = world_.find("Canvas/SafeArea/MenuCanvas/PlayButton");
    if (!play || !clickable(*play)) return false;
    // The choice a player makes on the controller panel or in the settings: stored, applied at Play.
    if (settings_.controller == 0 || settings_.controller == 1)
        engine::prefs().setInt(prefkeys::SettingController, settings_.controller);
    // The flag is set at the press, before the battle is running; from then on the start buttons
    // are left alone and inBattle() holds back the fighting.
    press(centreOf(*play));
    battleStarted_ = true;
    return true;
}

bool Bot::pressBulletButton() {
    BulletManager* gun = gunOf();
    BattleManager* battle = BattleManager::Instance;
    if (!gun || gun->nextBulletName == BulletNames::None || !battle->BulletButton) return false;
    GameObject& button = battle->BulletButton->gameObject();
    if (!clickable(button)) return false;
    press(centreOf(button));
    return true;
}

// True when a press here would reach the battlefield: no UI under the point, and the camera ray
// meets the masked layer within kTapReach.
bool Bot::tapHits(Vec2 at) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || world_.eventSystem().isPointerOverUI(at)) return false;
    engine::Ray ray = cam->screenPointToRay(at);
    return world_.physics().raycast(ray.origin, ray.direction, kTapReach, kBattlefieldMask).has_value();
}

// Picks the living, on-screen enemy closest to the player, not to the camera. aimPoint is written
// only when an enemy is found. Taps pass needTapHit so the point must also pass tapHits; the
// joystick steers by angle and does not need that.
GameObject* Bot::nearestVisibleEnemy(Vec3& aimPoint, bool needTapHit) const {
    engine::Camera* cam = engine::Camera::main();
    BattleManager* battle = BattleManager::Instance;
    GameObject* player = battle ? battle->Player.get() : nullptr;
    if (!cam || !player) return nullptr;
    const Vec3 home = player->transform().position();
    const float w = static_cast<float>(engine::screen::width());
    const float h = static_cast<float>(engine::screen::height());
    GameObject* best = nullptr;
    float bestDistance = 1e9f;
    for (hud::HudMarker* marker : hud::HudMarker::shown()) {
        // The marker list is not tied to one world, so markers belonging to another are skipped.
        if (&marker->world() != &world_ || !marker->isActiveAndEnabled()) continue;
        GameObject& enemy = marker->gameObject();
        auto* agent = enemy.getComponent<ai::AIAgent>();
        if (!agent || agent->isDead()) continue;
        // The chest rises with the enemy's size: at scale 2 the aim point is 2.2 metres above its
        // feet.
        const float scale = enemy.transform().lossyScale().y;
        Vec3 aim = enemy.transform().position() + Vec3{0, kChestHeight * scale, 0};
        // Lead a walking target by the shot's flight time.
        if (auto* rb = enemy.getComponent<engine::Rigidbody>())
            aim += rb->velocity() * (distance(cam->transform().position(), aim) / kShotSpeed);
        Vec3 s = cam->worldToScreenPoint(aim);
        // A point behind the camera can still project to x and y inside the screen, so depth is
        // tested too.
        if (s.z <= 0 || s.x < 0 || s.x > w || s.y < 0 || s.y > h) continue;
        const float d = distance(enemy.transform().position(), home);
        // The distance test comes first, so the raycast in tapHits runs only for an enemy that
        // would beat the best so far.
        if (d < bestDistance && (!needTapHit || tapHits({s.x, s.y}))) {
            best = &enemy;
            aimPoint = aim;
            bestDistance = d;
        }
    }
    return best;
}

bool Bot::shootNearestEnemy() {
    // A player feels the gun's rhythm: no tap while the cool-down still runs (it would be ignored).
    if (BulletManager* gun = gunOf(); gun && gun->fireRate == BulletState::START) return false;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    // The enemy closest to the player that the gun can reach and the camera sees.
    Vec3 aim;
    GameObject* best = nearestVisibleEnemy(aim, true);
    const Vec3 s = cam->worldToScreenPoint(aim);
    const Vec2 bestAt{s.x, s.y};
    if (!best) return false;
    // A change of target restarts the reaction clock. steerJoystick shares target_ and
    // targetSince_ and follows the same rule.
    if (target_.get() != best) {
        target_ = best;
        targetSince_ = now_;
    }
    if (now_ - targetSince_ < settings_.reactionSeconds) return false;
    // Not std::uniform_real_distribution: its algorithm differs between standard libraries, and a
    // seeded bot must play the same battle in every build (the browser build's is checked against this).
    const auto jitter = [this] {
        // The top 24 of the 64 random bits fit a float exactly, so u stays below 1. With u = 0.75
        // and a jitter of 10 pixels the offset is 0.5 * 10 = 5 pixels.
        const float u = static_cast<float>(rng_() >> 40) / static_cast<float>(1u << 24);  // [0, 1)
        return (2 * u - 1) * settings_.aimJitterPixels;
    };
    // Braces evaluate left to right, so x takes the first draw and y the second; with parentheses
    // the order would be unspecified and a seed could play differently between compilers.
    Vec2 at{bestAt.x + jitter(), bestAt.y + jitter()};
    // Jitter can push the tap onto UI or off the battlefield; the unshifted point has already
    // passed tapHits in nearestVisibleEnemy.
    if (!tapHits(at)) at = bestAt;
    press(at);
    return true;
}

void Bot::afterFrame() {
    BattleManager* battle = BattleManager::Instance;
    MenuManager* menu = MenuManager::Instance;
    if (!battle || !menu) return;
    if (BulletManager* gun = gunOf())
        if (gun->fireRate == BulletState::START && gun->nextFireSeconds() == gun->fireRateValue && menu->TOBATTLE)
            ++summary_.shots;  // the cool-down was loaded this very frame: a tap shot went out
    countWavesAndOffers();
    countSkillsAndPots();
    countKills();
    // Written only while the menu reports a battle, so the last value survives after leaving it.
    if (battleStarted_ && menu->TOBATTLE) summary_.survivalSeconds = battle->survivalSeconds();
    if (battleStarted_ && menu->TOBATTLE) summary_.controller = menu->SwipeActive ? "swipe" : "joystick";
    // This ends the run: finished() reads it, and beforeFrame makes no new press once it is set.
    if (battleStarted_ && menu->TOBATTLE && !battle->ALIVE) summary_.died = true;
}

void Bot::countWavesAndOffers() {
    if (SpawnManager* spawner = spawnerOf()) {
        const SpawnState s = spawner->spawnState;
        // Counts the change out of COUNTING, not the state itself, so a wave lasting many frames
        // adds one. lastSpawnState_ starts as COUNTING, which lets the first wave count.
        if (lastSpawnState_ == SpawnState::COUNTING && s != SpawnState::COUNTING) ++summary_.wavesStarted;
        lastSpawnState_ = s;
    }
    if (BulletManager* gun = gunOf()) {
        // An offer that stays up over many frames counts once. Because lastOffer_ also records
        // None, the same bullet offered again after a gap counts as a new offer.
        if (gun->nextBulletName != BulletNames::None && gun->nextBulletName != lastOffer_) ++summary_.offersSeen;
        if (gun->bulletEffect == BulletEffect::ACTIVE && lastEffect_ == BulletEffect::DEACTIVE) ++summary_.offersAccepted;
        lastOffer_ = gun->nextBulletName;
        lastEffect_ = gun->bulletEffect;
    }
}

// Walks two levels, spawn points and then their enemies, and sees only skeletons still in the tree
// once the frame is over.
void Bot::countKills() {
    BattleManager* battle = BattleManager::Instance;
    GameObject* parent = battle ? battle->SpawnParent.get() : nullptr;
    if (!parent) return;
    for (engine::Transform* point : parent->transform().children())
        for (engine::Transform* enemy : point->children()) {
            GameObject* o = &enemy->gameObject();
            auto* manager = o->getComponent<SkeletonManager>();
            if (!manager && enemy->childCount() > 0) {  // a wizard's container: the skeleton is its first child
                o = &enemy->child(0)->gameObject();
                manager = o->getComponent<SkeletonManager>();
            }
            // A dead skeleton can stay in the tree for many frames, so its handle id is remembered
            // and counted once. The insert comes last in the condition, which keeps living
            // skeletons out of the set.
            if (!manager || !manager->isDead || !counted_.insert(o->handleId().packed()).second) continue;
            auto* kind = o->getComponent<SkeletonKind>();
            // A skeleton without a SkeletonKind goes under "?", so the total still includes it.
            ++summary_.killsPerKind[kind ? std::string(skeletonNameText(kind->kind)) : std::string("?")];
        }
}

BotSummary runBot(engine::World& world, engine::ScriptedInputSource& input, float seconds, float frameSeconds,
                  BotSettings settings) {
    Bot bot(world, input, settings);
    // Rounds up to whole frames: 1.1 s in 0.25 s frames is 4.4, so 5 frames. The small subtraction
    // stops a quotient just over a whole number from adding one more.
    const int frames = static_cast<int>(std::ceil(seconds / frameSeconds - 1e-6f));
    for (int i = 0; i < frames && !bot.finished(); ++i) {
        // The order matters: the pointer must be set before the tick that consumes it, and the
        // counters compare the state that tick leaves with the previous frame's.
        bot.beforeFrame(frameSeconds);
        world.tick(frameSeconds);
        bot.afterFrame();
    }
    return bot.summary();
}

}  // namespace game::bot
