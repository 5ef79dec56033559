// Reading and checking the skeleton catalogue.
#include "game/enemies/skeleton_catalogue_file.hpp"

#include <array>

#include "game/tables/data_file.hpp"

namespace game {

using tables::FieldReader;
using tables::plural;

namespace {

// Bounds on the catalogue's numbers; beyond them the walkers, the animator or the physics misbehave.
constexpr int kMaxHealth = 1000000;
constexpr int kMaxDamage = 1000000;
constexpr float kMaxSpeed = 50;            // metres per second
constexpr float kMaxSeconds = 3600;
constexpr float kMaxRange = 1000;          // metres
constexpr float kMaxProjectileSpeed = 1000;  // metres per second
constexpr float kMaxMass = 10000;          // kilograms
constexpr float kMaxScale = 100;
constexpr float kMaxExtent = 100;          // metres, for shield sizes and offsets

// The wizard is not among them although it carries a sphere shield, so its template names must
// avoid the word "Shield".
bool isShieldKind(SkeletonNames k) {
    return k == SkeletonNames::SwordAndShieldSkeleton || k == SkeletonNames::SpearAndShieldSkeleton;
}

// The match is case-sensitive: "shieldbearer" does not contain "Shield".
bool contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

// The shape decides which measure is read: a sphere takes its radius, a box its size, and the
// other one keeps its ShieldSpec default. Size and offset fall back to those defaults; health and
// radius are read without a fallback.
ShieldSpec readShield(const FieldReader& parent, std::string_view key, bool sphere) {
    FieldReader r = parent.childReader(key);
    ShieldSpec s;
    s.health = r.integer("health", 1, kMaxHealth);
    if (sphere) s.radius = r.positive("radius", "metres", kMaxExtent);
    else s.size = r.vec3Or("size", s.size, kMaxExtent);
    s.offset = r.vec3Or("offset", s.offset, kMaxExtent);
    return s;
}

// The hit handling and the storm skill tell kinds apart by name, so the names must say it.
void checkVariantName(const FieldReader& r, SkeletonNames kind, const std::string& name) {
    if (name.empty()) r.fail("name", "must not be empty; it names the template");
    // Each word is tested in both directions. SkeletonManager::start gives a shieldCount to any
    // skeleton whose name contains "Shield", so a stray word would grant absorbed bullets and a
    // lacking one would lose them.
    const bool shieldKind = isShieldKind(kind);
    if (shieldKind && !contains(name, "Shield"))
        r.fail("name", "'" + name + "' must contain \"Shield\": a shielded kind gets its shield hits by name");
    if (!shieldKind && contains(name, "Shield"))
        r.fail("name", "'" + name + "' must not contain \"Shield\": that would give " +
                           std::string(skeletonNameText(kind)) + " shield hits");
    const bool wizard = kind == SkeletonNames::WizardSkeleton;
    if (wizard && !contains(name, "Wizard"))
        r.fail("name", "'" + name + "' must contain \"Wizard\": the storm skill finds wizards by name");
    if (!wizard && contains(name, "Wizard"))
        r.fail("name", "'" + name + "' must not contain \"Wizard\": only wizards are built as a container");
    // SkeletonManager reacts to these same words in the names of objects it touches. A template
    // called "BulletSkeleton" would cost a skeleton it bumps into kNamedObjectDamage, 50 points.
    for (std::string_view bad : {"OBJ", "Missile", "Bullet", "AreaDamage"})
        if (contains(name, bad))
            r.fail("name", "'" + name + "' must not contain \"" + std::string(bad) +
                               "\": objects so named deal damage to skeletons on contact");
}

SkeletonKindSpec readKind(const FieldReader& e, size_t spawnPointCount) {
    SkeletonKindSpec k;
    const std::string kindText = e.text("kind");
    auto kind = parseSkeletonName(kindText);
    if (!kind) {
        std::string known;
        // The cast relies on the kinds being numbered from 0 to kSkeletonNameCount - 1 without
        // gaps.
        for (int i = 0; i < kSkeletonNameCount; ++i)
            known += (i ? ", " : "") + std::string(skeletonNameText(static_cast<SkeletonNames>(i)));
        e.fail("kind", "unknown skeleton kind '" + kindText + "'; use one of " + known);
    }
    // Reached only with a known kind: fail throws, so the optional holds a value here.
    k.kind = *kind;
    k.health = e.integer("health", 1, kMaxHealth);
    k.speed = e.positive("speed", "metres per second", kMaxSpeed);
    // Zero is accepted here, unlike for health: a kind may land attacks that take nothing.
    k.damage = e.integer("damage", 0, kMaxDamage);
    k.attackInterval = e.positive("attackInterval", "seconds between attacks", kMaxSeconds);
    k.attackRange = e.positive("attackRange", "metres", kMaxRange);
    const std::string attack = e.text("attack");
    if (attack != "melee" && attack != "ranged") e.fail("attack", "must be \"melee\" or \"ranged\", found '" + attack + "'");
    k.ranged = attack == "ranged";
    // Read for melee kinds too; ranged alone tells whether the kind shoots.
    k.projectileSpeed = e.positiveOr("projectileSpeed", k.projectileSpeed, "metres per second", kMaxProjectileSpeed);
    k.mass = e.positiveOr("mass", k.mass, "kilograms", kMaxMass);
    k.scale = e.positiveOr("scale", k.scale, "size factor", kMaxScale);
    // Not tied to a kind: any entry may carry a box shield, and without the key the optional stays
    // empty.
    if (e.has("boxShield")) k.boxShield = readShield(e, "boxShield", false);
    // The wizard shield and the wizard kind must come together; either without the other is
    // refused.
    if (e.has("wizardShield")) {
        if (!k.isWizard()) e.fail("wizardShield", "only the WizardSkeleton kind carries a wizard shield");
        k.wizardShield = readShield(e, "wizardShield", true);
    } else if (k.isWizard()) {
        e.fail("wizardShield", "missing; a wizard needs its sphere shield {\"health\": ..., \"radius\": ...}");
    }

    const auto& ways = e.array("ways");
    // Only too few is an error. With 3 spawn points, 2 ways fail, while 4 pass and the fourth is
    // still checked and kept.
    if (ways.size() < spawnPointCount)
        e.fail("ways", "has " + plural(ways.size(), "entry") + ", needs one per spawn point (" +
                           std::to_string(spawnPointCount) + "); entry j serves spawn point j");
    for (size_t j = 0; j < ways.size(); ++j) {
        FieldReader w = e.element("ways", j);
        const auto& variants = w.array("variants");
        // An empty list would leave spawn point j without a template to pick from.
        if (variants.empty()) w.fail("variants", "is empty; give spawn point " + std::to_string(j) + " at least one template");
        std::vector<SkeletonVariantSpec> looks;
        for (size_t v = 0; v < variants.size(); ++v) {
            FieldReader vr = w.element("variants", v);
            SkeletonVariantSpec s;
            s.name = vr.text("name");
            checkVariantName(vr, k.kind, s.name);
            // Colour parts are limited to 1, and the fallback is the variant's default tint. The
            // file gives three parts, so alpha is set to 1 here.
            engine::Vec3 tint = vr.vec3Or("tint", {s.tint.r, s.tint.g, s.tint.b}, 1);
            s.tint = {tint.x, tint.y, tint.z, 1};
            s.scale = vr.positiveOr("scale", 1, "size factor", kMaxScale);
            looks.push_back(std::move(s));
        }
        k.ways.push_back(std::move(looks));
    }
    return k;
}

}  // namespace

// Returns the kinds in file order, each exactly once: the loop refuses repeats and the pass after
// it refuses gaps. The first problem found ends the load, so no partial list comes back.
std::vector<SkeletonKindSpec> loadSkeletonCatalogue(const std::filesystem::path& file, size_t spawnPointCount) {
    const nlohmann::json doc = tables::readJsonFile(file);
    const std::string name = file.filename().string();
    FieldReader top(name, "", doc);
    const auto& list = top.array("skeletons");
    std::vector<SkeletonKindSpec> out;
    std::array<int, kSkeletonNameCount> entryOf;
    // Marks a kind as not yet seen; 0 would not do, since it is the index of the first entry.
    entryOf.fill(-1);
    for (size_t i = 0; i < list.size(); ++i) {
        FieldReader e = top.element("skeletons", i, tables::entryLabel(list[i], "kind"));
        SkeletonKindSpec k = readKind(e, spawnPointCount);
        // A reference into entryOf, so the assignment below records this entry. If a kind stands
        // at entries 0 and 4, the second finds 0 here and the error points back to skeletons[0].
        int& seen = entryOf[static_cast<size_t>(k.kind)];
        if (seen >= 0)
            e.fail("kind", std::string(skeletonNameText(k.kind)) + " is already listed at skeletons[" +
                               std::to_string(seen) + "]; a kind listed twice would spawn twice per placement");
        seen = static_cast<int>(i);
        out.push_back(std::move(k));
    }
    // Can only run once the whole list is read, as kinds may come in any order. An empty list
    // fails here on the first kind.
    for (int i = 0; i < kSkeletonNameCount; ++i)
        if (entryOf[static_cast<size_t>(i)] < 0)
            top.fail("skeletons", "has no entry for kind '" + std::string(skeletonNameText(static_cast<SkeletonNames>(i))) +
                                      "'; every kind needs its stats and templates");
    top.finish();
    return out;
}

}  // namespace game
