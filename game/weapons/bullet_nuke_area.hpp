// The area bullet: at its first contact with an enemy or the ground it leaves an area-damage volume.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/template.hpp"

namespace game {

class BulletNukeArea : public engine::Component {
    BS_COMPONENT(BulletNukeArea)
public:
    engine::TemplateRef AreaDamageBullet;  // the volume; its name contains "AreaDamage"

    bool areaCreated() const { return createDamageArea; }

    void onCollisionEnter(const engine::Collision& c) override;
    void reflect(engine::Reflector& r) override;

private:
    bool createDamageArea = false;  // latch: set at the first contact, whatever it touched
};

}  // namespace game
