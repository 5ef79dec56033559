// Scenes by index: each is a builder that fills the world; loading replaces the current scene.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class World;

class SceneManager {
public:
    using Builder = std::function<void(World&)>;

    explicit SceneManager(World& w) : world_(w) {}
    void registerScene(int index, std::string name, Builder build);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    bool hasScene(int index) const;
    // Takes effect at the end of the current frame. Objects marked to survive scene loads stay.
    void loadScene(int index);
    // Builds a scene now (used to start the first scene before the first frame).
    void loadSceneNow(int index);
    int activeSceneIndex() const { return active_; }
    const std::string& activeSceneName() const;

    void applyPendingLoad();

private:
    struct Entry {
        std::string name;
        Builder build;
    };
    World& world_;
    std::vector<Entry> scenes_;
    int active_ = -1;
    int pending_ = -1;
};

}  // namespace engine
