// bench_horde_memory: where a skeleton's heap bytes go. Builds the same horde as bench_horde (spawned
// and posed once), then walks every skeleton's object tree and prints, per object and per component
// type, how many a skeleton carries and the heap block each one takes; what the walk cannot see
// (containers inside components, the physics back-end, the world's lists) is the remainder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "bench/horde/horde_battle.hpp"
#include "engine/app/log.hpp"
#include "engine/core/transform.hpp"
#include "game/core/battle_manager.hpp"

namespace {

// The heap block behind an allocation (what the allocator really hands out, header excluded).
size_t blockBytes(const void* p) {
#if defined(__GLIBC__)
    return malloc_usable_size(const_cast<void*>(p));
#else
    (void)p;
    return 0;
#endif
}

struct Tally {
    size_t count = 0;
    size_t bytes = 0;
};

void walk(engine::GameObject& o, std::map<std::string, Tally>& byType) {
    Tally& objects = byType["(GameObject)"];
    ++objects.count;
    objects.bytes += blockBytes(&o);
    for (const auto& c : o.components()) {
        Tally& t = byType[std::string(c->typeName())];
        ++t.count;
        t.bytes += blockBytes(dynamic_cast<const void*>(c.get()));
    }
    for (engine::Transform* child : o.transform().children()) walk(child->gameObject(), byType);
}

int argOr(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return std::atoi(argv[i + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::setEcho(false);
    bench::HordeSettings s;
    s.skeletons = std::max(argOr(argc, argv, "--skeletons", 1000), 1);
    bench::HordeBattle battle(s);

    std::map<std::string, Tally> byType;
    engine::GameObject* spawnParent = game::BattleManager::Instance ? game::BattleManager::Instance->SpawnParent.get() : nullptr;
    if (!spawnParent) {
        std::fprintf(stderr, "bench_horde_memory: the battle has no spawn parent to walk\n");
        return 1;
    }
    // The spawn points are the parent's children; the skeletons hang under them.
    for (engine::Transform* point : spawnParent->transform().children())
        for (engine::Transform* skeleton : point->children()) walk(skeleton->gameObject(), byType);

    const double n = s.skeletons;
    size_t seen = 0;
    std::printf("heap per skeleton at N=%d: %zu B in all\n", s.skeletons, battle.bytesPerSkeleton());
    std::printf("%-26s %10s %10s %12s\n", "what", "per skel", "B each", "B per skel");
    for (const auto& [name, t] : byType) {
        std::printf("%-26s %10.2f %10.1f %12.1f\n", name.c_str(), static_cast<double>(t.count) / n,
                    t.count ? static_cast<double>(t.bytes) / static_cast<double>(t.count) : 0.0,
                    static_cast<double>(t.bytes) / n);
        seen += t.bytes;
    }
    const double rest = static_cast<double>(battle.bytesPerSkeleton()) - static_cast<double>(seen) / n;
    std::printf("%-26s %10s %10s %12.1f\n", "objects and components", "", "", static_cast<double>(seen) / n);
    std::printf("%-26s %10s %10s %12.1f\n", "the rest (inside them, physics, world lists)", "", "", rest);
    // No teardown: run under a heap profiler (heaptrack), its report of what was never freed is then
    // exactly what the world holds at the count, by allocation site.
    std::fflush(stdout);
    std::_Exit(0);
}
