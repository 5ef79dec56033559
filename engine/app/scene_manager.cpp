// Scene registry and deferred scene loads.
#include "engine/app/scene_manager.hpp"

#include "engine/app/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

// Stores scene builders by index and runs one at a time to fill the world. loadScene just notes
// the request in pending_, and applyPendingLoad later passes it to loadSceneNow, which clears the
// world and then builds. A negative index is ignored on registration, and an index already in use
// gets the new entry.
void SceneManager::registerScene(int index, std::string name, Builder build) {
    if (index < 0) return;
    // Registering index 3 first leaves 0 to 2 without a builder: hasScene refuses them, though
    // sceneCount reports 4.
    if (static_cast<size_t>(index) >= scenes_.size()) scenes_.resize(static_cast<size_t>(index) + 1);
    scenes_[static_cast<size_t>(index)] = {std::move(name), std::move(build)};
}

bool SceneManager::hasScene(int index) const {
    return index >= 0 && static_cast<size_t>(index) < scenes_.size() && scenes_[static_cast<size_t>(index)].build;
}

void SceneManager::loadScene(int index) {
    if (!hasScene(index)) {
        log::error("loadScene(" + std::to_string(index) + "): no scene is registered under that index");
        return;
    }
    // A later request before the load is applied replaces this one.
    pending_ = index;
}

void SceneManager::loadSceneNow(int index) {
    if (!hasScene(index)) {
        log::error("loadScene(" + std::to_string(index) + "): no scene is registered under that index");
        return;
    }
    world_.clearScene();
    active_ = index;
    World::BuildScope scope(world_);
    scenes_[static_cast<size_t>(index)].build(world_);
}

void SceneManager::applyPendingLoad() {
    if (pending_ < 0) return;
    int idx = pending_;
    // Reset before building, so a loadScene call made by the builder stays pending for the next
    // apply instead of being wiped.
    pending_ = -1;
    loadSceneNow(idx);
}

const std::string& SceneManager::activeSceneName() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    return hasScene(active_) ? scenes_[static_cast<size_t>(active_)].name : none;
}

}  // namespace engine
