// Substring lookups over the world's active objects.
#include "game/combat/scene_queries.hpp"

#include "engine/core/world.hpp"

namespace game::combat {

bool nameContains(const engine::GameObject& obj, std::string_view part) {
    return obj.name.find(part) != std::string::npos;
}

bool tagContains(const engine::GameObject& obj, std::string_view part) {
    return obj.tag.find(part) != std::string::npos;
}

engine::GameObject* findWithTagContaining(engine::World& world, std::string_view tag) {
    if (tag.empty()) return nullptr;
    // The exact tag is the usual case and the engine finds it without a scan of our own.
    if (engine::GameObject* exact = world.findWithTag(tag)) return exact;
    for (engine::GameObject* root : world.rootObjects()) {
        struct Walk {
            std::string_view tag;
            engine::GameObject* operator()(engine::GameObject& o) const {
                if (!o.activeInHierarchy() || o.destroyRequested()) return nullptr;
                if (tagContains(o, tag)) return &o;
                for (engine::Transform* ch : o.transform().children())
                    if (engine::GameObject* f = (*this)(ch->gameObject())) return f;
                return nullptr;
            }
        };
        if (engine::GameObject* f = Walk{tag}(*root)) return f;
    }
    return nullptr;
}

}  // namespace game::combat
