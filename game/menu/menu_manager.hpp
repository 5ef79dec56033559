// The menu side of the game: start-up, the menu/battle switch, the king, the panels and the aiming mode.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/template.hpp"
#include "game/menu/ui_prefab_names.hpp"

namespace engine {
class GameObject;
class CanvasScaler;
}  // namespace engine

namespace game {

class MenuManager : public engine::Component {
    BS_COMPONENT(MenuManager)
public:
    static inline MenuManager* Instance = nullptr;

    // One entry of the panel table.
    struct UIPrefabs {
        std::string name;  // a label
        game::UIPrefabNames UIPrefabNames = game::UIPrefabNames::None;
        engine::TemplateRef prefab;
    };

    engine::Handle<engine::CanvasScaler> canvasScaler;  // found on this object at creation
    engine::Handle<engine::GameObject> BattleCanvas;
    engine::Handle<engine::GameObject> MenuCanvas;
    std::string selectOptionImage;    // sprite name of a selected option
    std::string unSelectOptionImage;  // sprite name of an unselected option
    engine::Handle<engine::GameObject> JoystickControl;
    engine::Handle<engine::GameObject> JoystickControlLANDSPACE;
    engine::Handle<engine::GameObject> SwipeControl;
    bool SwipeActive = true;  // true swipe-and-tap, false joystick
    engine::Handle<engine::GameObject> KingStartTransform;
    engine::TemplateRef KingPrefab;
    engine::Handle<engine::GameObject> MenuCameraTransform;
    engine::Handle<engine::GameObject> BattleCameraTransform;
    float CameraMoveSpeed = 0.5f;  // fraction of the remaining way per second of the glide
    engine::Handle<engine::GameObject> DancePivotParent;
    std::vector<UIPrefabs> UIPrefab;
    engine::Handle<engine::GameObject> UIPrefabCreateTransform;
    bool TOBATTLE = false;
    bool CameraStartMoveForBattle = false;
    bool SpawnEnemyForBattle = false;
    float CanvasSizeLandscape = 0.8f;  // canvas match in landscape
    float CanvasSizePortrait = 0.5f;   // canvas match in portrait
    std::string PlayStoreURL = "https://play.google.com/store/apps/developer?id=Bone+Siege+Games";
    bool FirstTime = false;
    bool RewardVideoShowed = false;

    void PLAY();
    void EXIT();
    void GAMERESET();
    void KingCreate();
    void UICreatePrefabs(int _indexPrefab);
    void UIDestroyPrefabTransform();
    void URLPlayStore();
    void ShowRewardVideo();
    void GetSettings();
    void SetController(int _index);

    // The king standing under KingStartTransform now (null between a replacement and its build).
    engine::GameObject* currentKing() const;

    ~MenuManager() override;
    void awake() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::Reflector& r) override;

private:
    void showCanvases();
    engine::Handle<engine::GameObject> king_;
};

}  // namespace game
