// Console bindings of the combat components.
#include "game/combat/combat_console.hpp"

#include "engine/automation/console.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/enemies/spawn_manager.hpp"
#include "game/weapons/bullet_manager.hpp"

namespace game::combat {

namespace {
using engine::console::Args;
using nlohmann::json;

// Binds console names to operations on the battle components, each binding checking its argument
// count before it touches the component. Operations without arguments go through one wrapper,
// which runs the given function and answers with a null result. The two that take an argument
// convert it themselves: a bullet kind from its name, a skeleton damage call from an integer. A
// captureless lambda fits the wrapper's plain function pointer, so a binding must not capture
// state.
template <class T>
void action(const char* name, void (*fn)(T&)) {
    engine::console::expose<T>(name, [fn](T& c, const Args& a) -> json {
        engine::console::expectArgCount(a, 0);
        fn(c);
        return nullptr;
    });
}
}  // namespace

void exposeCombatOperations() {
    action<BulletManager>("BULLETSTARTFOMBUTTON", [](BulletManager& b) { b.BULLETSTARTFOMBUTTON(); });
    action<BulletManager>("FireOpen", [](BulletManager& b) { b.FireOpen(); });
    action<BulletManager>("FireClose", [](BulletManager& b) { b.FireClose(); });
    action<BulletManager>("SetRandomBullet", [](BulletManager& b) { b.SetRandomBullet(); });
    action<BulletManager>("SetBulletDefault", [](BulletManager& b) { b.SetBulletDefault(); });
    engine::console::expose<BulletManager>("BulletSetData", [](BulletManager& b, const Args& a) -> json {
        engine::console::expectArgCount(a, 1);
        // The name is parsed before the gun is touched, so an unknown kind leaves the current
        // bullet as it was, and the error lists the accepted spellings.
        auto kind = parseBulletName(a[0]);
        if (!kind)
            throw engine::console::ArgumentError("argument 1: '" + a[0] +
                                                 "' is no bullet kind (None, Standart, NukeArea, Seperate, DoubleShot)");
        b.BulletSetData(*kind);
        return nullptr;
    });
    action<SpawnManager>("WaveReset", [](SpawnManager& s) { s.WaveReset(); });
    action<SpawnManager>("SpawnManagerStart", [](SpawnManager& s) { s.SpawnManagerStart(); });
    engine::console::expose<SkeletonManager>("DamageSkeleton", [](SkeletonManager& s, const Args& a) -> json {
        engine::console::expectArgCount(a, 1);
        s.DamageSkeleton(engine::console::argInt(a, 0));
        return nullptr;
    });
}

}  // namespace game::combat
