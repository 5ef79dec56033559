// Reading and checking the bullet table.
#include "game/weapons/bullet_table_file.hpp"

#include <array>

#include "game/tables/data_file.hpp"

namespace game {

using tables::FieldReader;

namespace {
// Bounds on the table's numbers: beyond them a shot or its effect would stall the battle.
constexpr int kMaxDamage = 1000000;
constexpr int kMaxAreaDistance = 1000;   // metres
constexpr int kMaxBulletsPerShot = 100;
constexpr float kMaxSeconds = 3600;
constexpr float kMaxSpacing = 100;       // metres between bullets of one shot

// Turns one JSON entry into a spec in two passes: first each field with its own range, then the
// rules that tie fields to the kind. A failed check throws, so an entry that is returned has
// passed them all.
BulletEntrySpec readEntry(const FieldReader& e, const ProjectileCatalogue& projectiles) {
    BulletEntrySpec b;
    b.label = e.text("label");
    const std::string kind = e.text("kind");
    auto k = parseBulletName(kind);
    if (!k) e.fail("kind", "unknown bullet kind '" + kind + "'; use None, Standart, NukeArea, Seperate or DoubleShot");
    // Relies on fail having thrown for an unknown kind; otherwise this would read an empty
    // optional.
    b.kind = *k;
    b.sprite = e.textOr("sprite", "");
    b.projectile = e.text("projectile");
    if (!projectiles.exists(b.projectile))
        e.fail("projectile", "no projectile template is named '" + b.projectile + "'");
    b.damage = e.integer("damage", 0, kMaxDamage);
    b.areaDamageDistance = e.integerOr("areaDamageDistance", 0, 0, kMaxAreaDistance);
    b.effectDuration = e.numberOr("effectDuration", 0, 0, kMaxSeconds);
    b.count = e.integer("count", 0, kMaxBulletsPerShot);
    // Negative spacing is accepted, down to -100; a missing field counts as 0.
    b.spacing = e.numberOr("spacing", 0, -kMaxSpacing, kMaxSpacing);
    b.breakTime = e.numberOr("breakTime", 0, 0, kMaxSeconds);

    // None and Standart are exempt from the duration rule, so their effectDuration may stay 0.
    const bool special = b.kind != BulletNames::Standart && b.kind != BulletNames::None;
    if (special && !(b.effectDuration > 0))
        e.fail("effectDuration", "must be greater than 0 seconds: an accepted kind drains the button over it");
    // The range above already admits 0, which only the None entry may keep.
    if (b.kind != BulletNames::None && b.count < 1) e.fail("count", "must be at least 1 bullet per shot");
    if (b.kind == BulletNames::NukeArea) {
        if (b.areaDamageDistance <= 0) e.fail("areaDamageDistance", "must be at least 1 for the area kind");
        if (!projectiles.leavesArea(b.projectile))
            e.fail("projectile", "'" + b.projectile + "' leaves no area-damage volume; the area kind needs one that does");
    }
    // One bullet, or several without spacing, would not spread. The count is reported first: an
    // entry with count 1 and spacing 0 fails on "count".
    if (b.kind == BulletNames::Seperate && (b.count < 2 || b.spacing == 0))
        e.fail(b.count < 2 ? "count" : "spacing", "the spread kind needs at least 2 bullets with a spacing other than 0");
    if (b.kind == BulletNames::DoubleShot && !(b.breakTime > 0))
        e.fail("breakTime", "the follow-up kind needs a delay above 0 seconds");
    return b;
}

}  // namespace

// Reads the entries in file order, rejecting a bad one at once, and checks the table as a whole
// only after the loop, when every kind present is known.
std::vector<BulletEntrySpec> loadBulletTable(const std::filesystem::path& file, int damage1X,
                                             const ProjectileCatalogue& projectiles) {
    const nlohmann::json doc = tables::readJsonFile(file);
    FieldReader top(file.filename().string(), "", doc);
    const auto& list = top.array("bullets");
    std::vector<BulletEntrySpec> out;
    // One flag per kind, indexed by the enumerator's value; parseBulletName yields only 0 to 4, so
    // the index stays within the five slots.
    std::array<bool, kBulletNameCount> present{};
    for (size_t i = 0; i < list.size(); ++i) {
        FieldReader e = top.element("bullets", i, tables::entryLabel(list[i], "label"));
        BulletEntrySpec b = readEntry(e, projectiles);
        if (present[static_cast<size_t>(b.kind)])
            e.fail("kind", std::string(bulletNameText(b.kind)) + " is listed twice; each kind needs one entry");
        present[static_cast<size_t>(b.kind)] = true;
        // With damage1X at 10, for example, a standard entry of damage 12 is refused.
        if (b.kind == BulletNames::Standart && b.damage != damage1X)
            e.fail("damage", "the standard kind must deal Damage1X (" + std::to_string(damage1X) + "), found " +
                                 std::to_string(b.damage) + "; the shields count standard bullets by that value");
        // The move comes last because the checks above still read b.
        out.push_back(std::move(b));
    }
    // None is left out here; the length check below is what calls for it.
    for (BulletNames k : {BulletNames::Standart, BulletNames::NukeArea, BulletNames::Seperate, BulletNames::DoubleShot})
        if (!present[static_cast<size_t>(k)])
            top.fail("bullets", "has no entry for kind '" + std::string(bulletNameText(k)) + "'");
    // The offer draws a kind value from 1 up to one less than the table's length.
    const size_t needed = static_cast<size_t>(BulletNames::DoubleShot) + 1;
    // DoubleShot is 4, so 5 entries are needed. The four kinds required above give only 4, which
    // would limit the draw to 1 to 3. As duplicates are refused, the fifth entry can only be None.
    if (out.size() < needed)
        top.fail("bullets", "has " + tables::plural(out.size(), "entry") + "; the offer draws kinds 1 to length - 1, so "
                            "DoubleShot (4) can only be offered with at least " + std::to_string(needed) +
                            " entries (add the None entry)");
    top.finish();
    return out;
}

}  // namespace game
