// Reading and checking the battlefield data file.
#include "game/combat/battlefield_file.hpp"

#include <cmath>

#include "game/tables/data_file.hpp"

namespace game::combat {

using tables::entryLabel;
using tables::FieldReader;
using tables::plural;
using tables::readJsonFile;

namespace {
// Spawn points and their paths lie on the battlefield, well inside this many metres of its centre.
constexpr float kMaxCoordinate = 10000;
}  // namespace

// Converts the JSON file into a BattlefieldSpec, stopping at the first bad entry so that a partly
// read battlefield is never returned. The number of spawn points is checked before the entries are
// read, so a short list is reported ahead of a fault inside one of them.
BattlefieldSpec loadBattlefield(const std::filesystem::path& file) {
    const nlohmann::json doc = readJsonFile(file);
    const std::string name = file.filename().string();
    FieldReader top(name, "", doc);
    const auto& list = top.array("spawnPoints");
    if (list.size() < kMinSpawnPoints)
        top.fail("spawnPoints", "has " + plural(list.size(), "spawn point") + "; the waves place skeletons at points 0, 1 "
                                "and 2, so add at least " + std::to_string(kMinSpawnPoints));
    BattlefieldSpec spec;
    for (size_t i = 0; i < list.size(); ++i) {
        FieldReader e = top.element("spawnPoints", i, entryLabel(list[i], "name"));
        SpawnPointSpec p;
        p.name = e.text("name");
        p.position = e.vec3("position", kMaxCoordinate);
        p.yaw = e.numberOr("yaw", 0, -360, 360);
        const auto& path = e.array("path");
        for (size_t k = 0; k < path.size(); ++k) {
            const auto& pt = path[k];
            // The type test comes first because get<double> throws the JSON library's own error on
            // a string, without our field name. The limit is inclusive: -10000 passes, 10000.5
            // does not.
            auto inside = [](const nlohmann::json& c) {
                return c.is_number() && std::fabs(c.get<double>()) <= kMaxCoordinate;
            };
            // The size is tested before indexing, so [1, 2] fails before pt[2] is touched.
            if (!pt.is_array() || pt.size() != 3 || !inside(pt[0]) || !inside(pt[1]) || !inside(pt[2]))
                e.fail("path[" + std::to_string(k) + "]", "must be a list of three numbers [x, y, z], each from -10000 to 10000");
            p.path.push_back({pt[0].get<float>(), pt[1].get<float>(), pt[2].get<float>()});
        }
        // File order becomes the spawn-point index that the waves use.
        spec.spawnPoints.push_back(std::move(p));
    }
    top.finish();
    return spec;
}

}  // namespace game::combat
