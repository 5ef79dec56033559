// Keeps an object shown exactly while another one is: the gun's model stays out of the menu's
// picture and comes up with the battle's interface.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class GameObject;
}

namespace game::art {

class ShownWith : public engine::Component {
    BS_COMPONENT(ShownWith)
public:
    engine::Handle<engine::GameObject> source;  // whose activity is followed
    engine::Handle<engine::GameObject> shown;   // what is shown or hidden (not this object itself)

    void start() override;
    // After the frame's game code has switched the source.
    void lateUpdate() override;
    void reflect(engine::Reflector& r) override;

private:
    void follow();
};

}  // namespace game::art
