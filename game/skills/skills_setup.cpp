// Loading the skill table and wiring the skills into the battle scene.
#include "game/skills/skills_setup.hpp"

#include <memory>
#include <string>

#include "engine/automation/console.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/skill_weather.hpp"
#include "game/art/sprite_names.hpp"
#include "game/combat/combat_setup.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/core/battle_manager.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/scenes/battle_scene.hpp"
#include "game/scenes/ui_builders.hpp"
#include "game/skills/skill_manager.hpp"
#include "game/skills/skill_templates.hpp"
#include "packages/ai/ai_agent.hpp"

namespace game::skills {

namespace {

// Storm weather lasts past the last possible strike (the first comes within kStormFirstStrikeSpread
// pauses, then one pause per strike), then clears.
constexpr float kWeatherTail = 1;  // game seconds

// Builds one SkillCreate per table row, keeping the rows' order. A skill's template and drop
// parent are resolved here, so SkillManager receives pointers it can use directly instead of
// names.
std::vector<SkillCreate> skillTable(const std::vector<SkillEntrySpec>& specs, engine::GameObject* dropParent) {
    const SkillTemplates& t = skillTemplates();
    std::vector<SkillCreate> out;
    for (const SkillEntrySpec& s : specs) {
        SkillCreate c;
        c.skillNameUI = s.label;
        c.skillName = s.skill;
        // An empty projectile name stands for a skill without one, so it gives null and no lookup
        // is made. Other names go through the same find that loadSkillData hands to the table
        // loader.
        c.projectile = s.projectile.empty() ? nullptr : t.find(s.projectile);
        c.sprite = s.sprite;
        // Only the meteor gets the drop parent; for the other skills SpawnPoint keeps its default.
        if (s.skill == SkillNames::Meteor) c.SpawnPoint = dropParent;
        c.projectileSpeed = s.projectileSpeed;
        c.damage = s.damage;
        c.effectDuration = s.effectDuration;
        c.rate = s.rate;
        out.push_back(std::move(c));
    }
    return out;
}

// Hangs the drop points of the whole table under one parent, which is created even when no row
// lists a point, so skillTable has an object to hand to the meteor.
engine::GameObject* placeDropPoints(engine::World& w, const std::vector<SkillEntrySpec>& specs) {
    engine::GameObject* parent = w.createObject("MeteorSpawnPoint");
    int i = 0;
    for (const SkillEntrySpec& s : specs)
        for (const engine::Vec3& p : s.dropPoints) {
            // The counter runs on across rows, so names stay distinct: rows with two and three
            // points give DropPoint0 to DropPoint4.
            engine::GameObject* drop = w.createObject("DropPoint" + std::to_string(i++), &parent->transform());
            drop->transform().setPosition(p);
        }
    return parent;
}

void bindButtons(BattleSceneRefs& refs, SkillManager& manager) {
    // The listeners keep a handle and test it on each click, so a click that arrives after the
    // manager is gone does nothing.
    engine::Handle<SkillManager> handle = &manager;
    refs.skillButton->onClick.addListener([handle] {
        if (handle) handle->SKILLSTARTFOMBUTTON();
    });
    refs.healthPotButton->onClick.addListener([handle] {
        if (handle) handle->HealthPot();
    });
}

// Full-screen looks at the bottom of the battle canvas: drawn over the field, under every control.
engine::GameObject& underlay(BattleSceneRefs& refs, const char* name) {
    engine::GameObject& o = ui::stretched(refs.battleCanvas->transform(), name);
    // Index 0 puts the newest layer below the earlier ones. The order of the calls in addLooks
    // therefore matters: Rain, added last, ends up lowest, then LightningFlash, then SlowTimeTint.
    o.transform().setSiblingIndex(0);
    return o;
}

void addLooks(BattleSceneRefs& refs, SkillManager& manager) {
    engine::GameObject& tintObject = underlay(refs, "SlowTimeTint");
    auto* tint = tintObject.addComponent<engine::Image>();
    // The image covers the whole canvas, so it must not take pointer hits meant for what lies
    // beneath it.
    tint->raycastTarget = false;
    tint->setEnabled(false);
    // The vignette is a child of the tint object, so it moves and goes away with it; SlowTimeTint
    // receives its image through the edge pointer below.
    engine::GameObject& edgeObject = ui::stretched(tintObject.transform(), "Vignette");
    auto* edge = edgeObject.addComponent<engine::Image>();
    edge->sprite = art::sprite::kVignette;
    edge->raycastTarget = false;
    edge->setEnabled(false);
    tintObject.addComponent<art::SlowTimeTint>()->edge = edge;

    engine::GameObject& flashObject = underlay(refs, "LightningFlash");
    auto* flash = flashObject.addComponent<engine::Image>();
    flash->raycastTarget = false;
    flash->setEnabled(false);
    engine::GameObject& rain = underlay(refs, "Rain");

    // A plain wash inside the bar's rim: the bar's own sprites are red and would dull the green.
    engine::GameObject& glowObject = ui::stretched(refs.healthBar->transform(), "HealGlow");
    // On a rect stretched to its parent, sizeDelta is the difference from the parent's size: a bar
    // of 200 by 40 gets a glow of 184 by 24.
    if (auto* rt = glowObject.getComponent<engine::RectTransform>()) rt->sizeDelta = {-16, -16};
    auto* glowImage = glowObject.addComponent<engine::Image>();
    glowImage->raycastTarget = false;
    engine::Handle<art::HealGlow> glow = glowObject.addComponent<art::HealGlow>();
    manager.HealthPotUsed.addListener([glow] {
        if (glow) glow->glow();
    });

    auto* weather = refs.battleManagerObject->addComponent<art::StormWeather>();
    // The light is looked up by its object name, so renaming it in the scene needs the same change
    // here.
    weather->lightObject = refs.world->find("Directional Light");
    weather->rainLayer = &rain;
    weather->flash = flash;
    engine::Handle<art::StormWeather> weatherHandle = weather;
    manager.SkillStarted.addListener([weatherHandle](const SkillCreate& data) {
        // SkillStarted carries the data of whichever skill began, so the others are filtered out
        // before the weather is touched.
        if (data.skillName != SkillNames::Storm || !weatherHandle) return;
        // For the storm, effectDuration is the pause between strikes and rate their number. With 2
        // and 5 the weather lasts 2 * kStormFirstStrikeSpread + 10 + 1 game seconds.
        weatherHandle->begin(data.effectDuration * (kStormFirstStrikeSpread + data.rate) + kWeatherTail);
    });
}

void fillBattleHooks() {
    // The manager is looked up when the hook is called, not when it is set, so the hook can be
    // filled before a battle scene exists. A battle object without a SkillManager is passed over.
    battleHooks().setSkillDefault = [](BattleManager& battle) {
        if (auto* skills = battle.gameObject().getComponent<SkillManager>()) skills->SetSkillDefault();
    };
}

// Exposes a member function without parameters or result as a console operation: arguments are
// refused before the call, and the reply is JSON null.
template <class T>
void plain(const char* name, void (T::*op)()) {
    engine::console::expose<T>(name, [op](T& c, const engine::console::Args& a) -> nlohmann::json {
        engine::console::expectArgCount(a, 0);
        (c.*op)();
        return nullptr;
    });
}

void exposeOperations() {
    plain<SkillManager>("SetSkillDefault", &SkillManager::SetSkillDefault);
    plain<SkillManager>("SKILLSTARTFOMBUTTON", &SkillManager::SKILLSTARTFOMBUTTON);
    plain<SkillManager>("NextSetRandomSkill", &SkillManager::NextSetRandomSkill);
    plain<SkillManager>("HealthPot", &SkillManager::HealthPot);
    plain<SkillManager>("CheckHealthPot", &SkillManager::CheckHealthPot);
    // What a storm would strike now: [{"id", "name", "health", "dead"}], for scripts that check its damage.
    engine::console::expose<SkillManager>("StormTargets", [](SkillManager& s, const engine::console::Args& a) {
        engine::console::expectArgCount(a, 0);
        nlohmann::json list = nlohmann::json::array();
        for (engine::GameObject* t : s.stormTargets()) {
            auto* skeleton = t->getComponent<SkeletonManager>();
            ai::AIAgent* agent = skeleton->agent();
            // A skeleton without an agent is listed with health 0, so a script should read "dead"
            // rather than infer death from the health.
            list.push_back({{"id", t->handleId().packed()},
                            {"name", t->name},
                            {"health", agent ? agent->CurrentHealth : 0},
                            {"dead", skeleton->isDead}});
        }
        return list;
    });
}

}  // namespace

// Beside the combat tables, wherever the game finds those.
std::filesystem::path dataDirectory() { return combat::dataDirectory().parent_path() / "skills"; }

std::vector<SkillEntrySpec> loadSkillData(const std::filesystem::path& dir) {
    const SkillTemplates& t = skillTemplates();
    // The loader asks about templates through these two callbacks, which borrow the shared
    // template set by reference.
    SkillTemplateCatalogue catalogue{[&t](const std::string& n) { return t.find(n) != nullptr; },
                                     [&t](const std::string& n) { return t.hasRigidBody(n); }};
    return loadSkillTable(dir / "skills.json", catalogue);
}

// The order matters: skillTable needs the drop parent, and the buttons and looks need the manager
// they attach to. The manager goes on the battle manager's object because the hook from
// fillBattleHooks searches there.
void addSkillsToBattleScene(BattleSceneRefs& refs, const std::vector<SkillEntrySpec>& table) {
    engine::GameObject* drops = placeDropPoints(*refs.world, table);
    auto* manager = refs.battleManagerObject->addComponent<SkillManager>();
    manager->skillCreate = skillTable(table, drops);
    bindButtons(refs, *manager);
    addLooks(refs, *manager);
}

// Loading comes first, so a DataError leaves before anything is registered. The extension runs
// later, when this function has returned, so it shares ownership of the table; building a scene
// does not read the file again.
void registerSkills() {
    auto table = std::make_shared<const std::vector<SkillEntrySpec>>(loadSkillData(dataDirectory()));
    addBattleSceneExtension("skills", [table](BattleSceneRefs& refs) { addSkillsToBattleScene(refs, *table); });
    fillBattleHooks();
    exposeOperations();
}

}  // namespace game::skills
