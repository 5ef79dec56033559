// The damage values a projectile or an area-damage volume carries; enemies and shields read them on contact.
#pragma once

#include "engine/core/component.hpp"

namespace game {

class BulletSettings : public engine::Component {
    BS_COMPONENT(BulletSettings)
public:
    int Damage = 0;              // damage dealt on contact
    int AreaDamageDistance = 0;  // world units: enemies farther from an area volume's centre are spared

    void reflect(engine::Reflector& r) override {
        r.field("Damage", Damage);
        r.field("AreaDamageDistance", AreaDamageDistance);
    }
};

}  // namespace game
