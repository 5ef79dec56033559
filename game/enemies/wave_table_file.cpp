// Reading and checking the wave table.
#include "game/enemies/wave_table_file.hpp"

#include "game/tables/data_file.hpp"

namespace game {

using tables::FieldReader;

namespace {
// Bounds that keep a battle playable: a group of more skeletons than this, a faster row rate or a
// longer pause is a typing slip, not a design.
constexpr int kMaxGroupCount = 1000;
constexpr float kMaxRowsPerSecond = 100;
constexpr float kMaxSecondsBetweenWaves = 3600;

WaveSettings readWave(const FieldReader& e) {
    WaveSettings w;
    w.WaveName = e.text("name");
    w.rate = e.positive("rate", "rows per second; the pause after a row is 1 / rate seconds", kMaxRowsPerSecond);
    const auto& groups = e.array("groups");
    if (groups.empty()) e.fail("groups", "is empty; give the wave at least one {\"kind\": ..., \"count\": ...}");
    for (size_t g = 0; g < groups.size(); ++g) {
        FieldReader gr = e.element("groups", g, tables::entryLabel(groups[g], "kind"));
        WaveSettings::SkeletonProperties p;
        const std::string kind = gr.text("kind");
        auto k = parseSkeletonName(kind);
        if (!k) gr.fail("kind", "unknown skeleton kind '" + kind + "'; use a kind of the skeleton catalogue");
        p.skeletonName = *k;
        // A count of 0 or less places nothing, as the wave rules allow; only the bound is refused.
        p.skeletonCount = gr.integer("count", -kMaxGroupCount, kMaxGroupCount);
        w.skeletonProperties.push_back(p);
    }
    return w;
}

}  // namespace

WaveTableSpec loadWaveTable(const std::filesystem::path& file) {
    const nlohmann::json doc = tables::readJsonFile(file);
    FieldReader top(file.filename().string(), "", doc);
    WaveTableSpec spec;
    spec.timeBetweenWaves = top.positiveOr("timeBetweenWaves", spec.timeBetweenWaves, "seconds", kMaxSecondsBetweenWaves);
    const auto& list = top.array("waves");
    if (list.size() < kMinWaves)
        top.fail("waves", "has " + tables::plural(list.size(), "entry") + "; the cycle loops back to entry 9 after the "
                          "last one, so at least " + std::to_string(kMinWaves) + " are needed");
    for (size_t i = 0; i < list.size(); ++i)
        spec.waves.push_back(readWave(top.element("waves", i, tables::entryLabel(list[i], "name"))));
    top.finish();
    return spec;
}

}  // namespace game
