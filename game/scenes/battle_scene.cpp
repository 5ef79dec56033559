// Builds the battlefield scene: the field, the camera rig and gun, the interface, the managers, and then
// whatever the registered extensions add.
#include "game/scenes/battle_scene.hpp"

#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/render_components.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/battlefield_art.hpp"
#include "game/art/shown_with.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/battle_values.hpp"
#include "game/core/player_health.hpp"
#include "game/core/update_player_health_ui.hpp"
#include "game/menu/camera_move.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/menu/ui_prefab_names.hpp"
#include "game/scenes/battle_scene_parts.hpp"
#include "game/scenes/battlefield_layout.hpp"
#include "game/scenes/king_template.hpp"
#include "game/scenes/score_panel.hpp"
#include "game/ui/ui_canvas_helper.hpp"
#include "packages/screen_effects/blood_hit_flash.hpp"

namespace game {

namespace {
struct NamedExtension {
    std::string name;
    BattleSceneExtension run;
};
std::vector<NamedExtension>& extensions() {
    static std::vector<NamedExtension> list;
    return list;
}

engine::GameObject& placeObject(engine::World& w, std::string name, engine::Vec3 position,
                                engine::Transform* parent = nullptr) {
    engine::GameObject* o = w.createObject(std::move(name), parent);
    o->transform().setPosition(position);
    return *o;
}
}  // namespace

void addBattleSceneExtension(std::string name, BattleSceneExtension extension) {
    for (auto& e : extensions())
        if (e.name == name) {
            e.run = std::move(extension);
            return;
        }
    extensions().push_back({std::move(name), std::move(extension)});
}

void removeBattleSceneExtension(std::string_view name) {
    std::erase_if(extensions(), [name](const NamedExtension& e) { return e.name == name; });
}

namespace scene {

void buildBattlefield(engine::World& w, BattleSceneRefs& refs) {
    engine::GameObject& sun = placeObject(w, "Directional Light", {0, 20, 0});
    sun.addComponent<engine::Light>();
    art::lightBattlefield(sun);

    engine::GameObject& ground = placeObject(w, "Ground", layout::kGroundCenter);
    ground.tag = layout::kMapTag;
    ground.layer = layout::kMapLayer;
    // A plane at the ground's top: what lands, falls or is aimed at meets the same surface as on a
    // box, at less cost to the physics than a box under every walker and shot.
    ground.addComponent<engine::PlaneCollider>();
    art::buildGround(ground);
    art::buildScenery(ground);
    refs.map = &ground;
    // The player's post is looks only, so it lives apart from the map and the player's collider.
    art::buildPost(*w.createObject("PlayerPost"));

    engine::GameObject& player = placeObject(w, "Player", layout::kPlayerPosition);
    auto* body = player.addComponent<engine::CapsuleCollider>();
    body->radius = 0.5f;
    body->height = 1.8f;
    body->center = {0, 0.9f, 0};
    refs.player = &player;

    engine::GameObject& spawnParent = placeObject(w, "SpawnParent", layout::kSpawnParent);
    refs.spawnParent = &spawnParent.transform();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& point = placeObject(w, "SpawnPoint" + std::to_string(i),
                                                layout::kSpawnParent + layout::kSpawnPointOffsets[i],
                                                &spawnParent.transform());
        art::buildSpawnPoint(point);
        refs.spawnPoints.push_back(&point.transform());
    }

    refs.kingStart = &placeObject(w, "KingStartTransform", layout::kKingStart);
    refs.menuCameraPlace = &placeObject(w, "MenuCameraTransform", layout::kMenuCameraPlace);
    refs.battleCameraPlace = &placeObject(w, "BattleCameraTransform", layout::kBattleCameraPlace);
    refs.dancePivotParent = &placeObject(w, "DancePivotParent", layout::kDancePivot);
    refs.dancePivotParent->setActive(false);
}

void buildCameraRig(engine::World& w, BattleSceneRefs& refs) {
    engine::GameObject& holder = placeObject(w, "CameraHolder", layout::kMenuCameraPlace);
    holder.transform().setEulerAngles(layout::kCameraStartEuler);
    auto* rig = holder.addComponent<engine::Rigidbody>();
    rig->isKinematic = true;
    rig->useGravity = false;
    refs.cameraHolder = &holder;

    // The camera must stay the rig's first child.
    engine::GameObject* cam = w.createObject("Main Camera", &holder.transform());
    cam->tag = "MainCamera";
    cam->transform().setLocalEulerAngles({layout::kCameraPitchDown, 0, 0});
    cam->addComponent<engine::Camera>()->fieldOfView = layout::kFieldOfView;
    cam->addComponent<screenfx::BloodHitFlash>();
    refs.camera = cam;

    engine::GameObject* gun = w.createObject("Gun", &holder.transform());
    gun->tag = layout::kBulletManagerTag;
    gun->transform().setLocalPosition(layout::kGunLocalPosition);
    gun->transform().setEulerAngles(layout::kGunEuler);
    auto* gunBody = gun->addComponent<engine::Rigidbody>();
    gunBody->isKinematic = true;
    gunBody->useGravity = false;
    refs.gun = gun;
    // The model tilts inside the gun so its barrel runs toward the middle of the view; the gun's own
    // rotation is the aim and stays as the aiming controls expect it.
    engine::GameObject* model = w.createObject("GunModel", &gun->transform());
    model->transform().setLocalEulerAngles(layout::kGunModelEuler);
    model->transform().setLocalScale(layout::kGunModelScale);
    art::buildGun(*model);

    engine::GameObject* muzzle = w.createObject("Muzzle", &gun->transform());
    const engine::Vec3 mouth{layout::kMuzzleOnModel.x * layout::kGunModelScale.x,
                             layout::kMuzzleOnModel.y * layout::kGunModelScale.y,
                             layout::kMuzzleOnModel.z * layout::kGunModelScale.z};
    muzzle->transform().setLocalPosition(engine::Quat::euler(layout::kGunModelEuler) * mouth);
    refs.muzzle = muzzle;
    engine::GameObject* target = w.createObject("AimTarget", &gun->transform());
    target->transform().setLocalPosition(layout::kAimTargetLocalPosition);
    art::buildAimTarget(*target);
    target->setActive(false);  // shown in battle in joystick mode only
    refs.aimTarget = target;
}

void buildInterface(engine::World& w, BattleSceneRefs& refs) {
    engine::GameObject* root = w.createObject("Canvas");
    root->addComponent<engine::Canvas>();
    auto* scaler = root->addComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 0.5f;
    refs.rootCanvas = root;
    // Everything that must stay clear of a notch lives under the safe area, which the helper anchors.
    engine::GameObject& safe = ui::stretched(root->transform(), "SafeArea");
    refs.safeArea = &safe;
    buildMenuCanvas(safe, refs);
    buildBattleCanvas(safe, refs);
    refs.panels = &ui::stretched(safe.transform(), "Panels");
    root->addComponent<UICanvasHelper>();
    // Last child: drawn over everything, never catches the pointer.
    engine::Image& overlay = ui::image(root->transform(), "BloodHitOverlay", {}, {0.75f, 0.02f, 0.02f, 0});
    overlay.gameObject().getComponent<engine::RectTransform>()->stretch();
    overlay.raycastTarget = false;
    refs.camera->getComponent<screenfx::BloodHitFlash>()->overlay = &overlay;
    // The gun's model shows with the battle's interface: the menu's picture is the king's.
    auto* gunShown = refs.gun->addComponent<art::ShownWith>();
    gunShown->source = refs.battleCanvas;
    if (engine::Transform* model = refs.gun->transform().find("GunModel")) gunShown->shown = &model->gameObject();
}

void addBattleCore(BattleSceneRefs& refs) {
    // Creation order: the tuning values first, the player's parts, then the battle manager, whose
    // creation step reads them; the menu manager (which reads the battle manager) comes after.
    refs.battleManagerObject->addComponent<BattleValues>();
    refs.playerHealth = refs.player->addComponent<PlayerHealth>();
    auto* bar = refs.player->addComponent<UpdatePlayerHealthUI>();
    refs.cameraMove = refs.cameraHolder->addComponent<CameraMove>();

    auto* battle = refs.battleManagerObject->addComponent<BattleManager>();
    battle->Player = refs.player;
    battle->bulletManager = refs.gun;
    battle->SpawnParent = &refs.spawnParent->gameObject();
    battle->BulletButton = refs.bulletButton;
    battle->SkillButton = refs.skillButton;
    battle->HealthPotButton = refs.healthPotButton;
    battle->CameraHolder = refs.cameraHolder;
    battle->timerText = refs.timerText;
    refs.battleManager = battle;

    // The player's events: a hit refreshes the bar, death loses the battle.
    engine::Handle<UpdatePlayerHealthUI> barHandle = bar;
    refs.playerHealth->DamageEvent.addListener([barHandle] {
        if (barHandle) barHandle->UpdateHealthUI();
    });
    engine::Handle<BattleManager> battleHandle = battle;
    refs.playerHealth->DeathEvent.addListener([battleHandle] {
        if (battleHandle) battleHandle->RewardVideoForGameContinues(true);
    });
    engine::Handle<BattleManager> optionsTarget = battle;
    refs.optionsButton->onClick.addListener([optionsTarget] {
        if (optionsTarget) optionsTarget->UIOptionsOpen();
    });
}

void addMenuManager(BattleSceneRefs& refs) {
    auto* menu = refs.rootCanvas->addComponent<MenuManager>();
    menu->BattleCanvas = refs.battleCanvas;
    menu->MenuCanvas = refs.menuCanvas;
    menu->selectOptionImage = "OptionSelected";
    menu->unSelectOptionImage = "OptionUnselected";
    menu->JoystickControl = refs.joystickControl;
    menu->JoystickControlLANDSPACE = refs.joystickControlLandscape;
    menu->SwipeControl = refs.swipeControl;
    menu->KingStartTransform = refs.kingStart;
    menu->KingPrefab = king::makeTemplate();
    menu->MenuCameraTransform = refs.menuCameraPlace;
    menu->BattleCameraTransform = refs.battleCameraPlace;
    menu->DancePivotParent = refs.dancePivotParent;
    menu->UIPrefab = {{"ScorePanel", UIPrefabNames::Score, panels::makeScorePanel()}};
    menu->UIPrefabCreateTransform = refs.panels;
    refs.menuManager = menu;
    bindMenuButtons(*menu, refs);
}

}  // namespace scene

void buildBattleScene(engine::World& w) {
    // Scene loads open a build scope already; one here also serves builders called directly (tests).
    engine::World::BuildScope scope(w);
    BattleSceneRefs refs;
    refs.world = &w;
    refs.battleManagerObject = w.createObject("BattleManager");
    scene::buildBattlefield(w, refs);
    scene::buildCameraRig(w, refs);
    scene::buildInterface(w, refs);
    scene::addBattleCore(refs);
    scene::addMenuManager(refs);
    // A copy, so an extension may register others without disturbing this walk.
    auto list = extensions();
    for (auto& e : list)
        if (e.run) e.run(refs);
    scene::finishBattleCanvasLook(refs);
}

}  // namespace game
