// Reading and checking the skill table.
#include "game/skills/skill_table_file.hpp"

#include <array>

#include "game/tables/data_file.hpp"

namespace game {

using tables::FieldReader;

namespace {

void needTemplate(const FieldReader& e, const SkillEntrySpec& s, const SkillTemplateCatalogue& templates) {
    if (!templates.exists(s.projectile)) e.fail("projectile", "no skill template is named '" + s.projectile + "'");
}

// Appends each point to s.dropPoints, which starts empty for a new entry. An empty list is refused
// because MeteorSkill picks a random drop point for each meteor and, with none, would run its
// whole time without dropping anything.
void readDropPoints(const FieldReader& e, SkillEntrySpec& s) {
    const auto& list = e.array("dropPoints");
    if (list.empty()) e.fail("dropPoints", "has no drop point; the shower needs at least one [x, y, z]");
    for (size_t k = 0; k < list.size(); ++k) {
        const auto& pt = list[k];
        // The order matters: the type and size tests must pass before pt[0] to pt[2] are indexed,
        // and the number tests before get<float>() converts them. Whole numbers pass as well as
        // fractions.
        if (!pt.is_array() || pt.size() != 3 || !pt[0].is_number() || !pt[1].is_number() || !pt[2].is_number())
            e.fail("dropPoints[" + std::to_string(k) + "]", "must be a list of three numbers [x, y, z]");
        s.dropPoints.push_back({pt[0].get<float>(), pt[1].get<float>(), pt[2].get<float>()});
    }
}

void checkMeteor(const FieldReader& e, SkillEntrySpec& s, const SkillTemplateCatalogue& templates) {
    s.projectile = e.text("projectile");
    needTemplate(e, s, templates);
    if (!templates.hasRigidBody(s.projectile))
        e.fail("projectile", "'" + s.projectile + "' has no rigid body; a meteor is pushed, so it needs one");
    readDropPoints(e, s);
    // MeteorSkill waits 1 / rate between meteors, so a rate of 4 drops one every 0.25 game
    // seconds.
    s.rate = e.positive("rate", "meteors per second");
    s.effectDuration = e.positive("effectDuration", "seconds of shower");
    // Zero is accepted: the push is then a zero force, and a meteor with gravity on still falls.
    s.projectileSpeed = e.number("projectileSpeed");
    if (s.projectileSpeed < 0) e.fail("projectileSpeed", "must not be negative: it scales the downward push");
}

// SlowTimeSkill waits effectDuration / rate in slowed time. With rate 4 and effectDuration 8, the
// time scale is 0.25 and the wait is 2 game seconds, which last 8 real seconds.
void checkSlowTime(const FieldReader& e, SkillEntrySpec& s) {
    s.rate = e.positive("rate", "slow-down factor; the time scale becomes 1 / rate");
    s.effectDuration = e.positive("effectDuration", "real seconds");
}

// Zero is allowed for both numbers. StormSkill deals its damage once per enemy whatever the rate,
// so a rate of 0 gives a storm that hurts but shows no strikes, and only a rate above 0 needs a
// template. A rate of 2.5 gives three strikes.
void checkStorm(const FieldReader& e, SkillEntrySpec& s, const SkillTemplateCatalogue& templates) {
    s.rate = e.number("rate");
    if (s.rate < 0) e.fail("rate", "must not be negative: it is the number of strikes on each enemy");
    s.effectDuration = e.number("effectDuration");
    if (s.effectDuration < 0) e.fail("effectDuration", "must not be negative (seconds between two strikes)");
    s.projectile = e.textOr("projectile", "");
    if (s.rate > 0) {
        if (s.projectile.empty()) e.fail("projectile", "is missing: a storm with strikes needs a strike template");
        needTemplate(e, s, templates);
    }
}

SkillEntrySpec readEntry(const FieldReader& e, const SkillTemplateCatalogue& templates) {
    SkillEntrySpec s;
    s.label = e.text("label");
    const std::string name = e.text("skill");
    auto skill = parseSkillName(name);
    // The dereference below relies on fail throwing.
    if (!skill) e.fail("skill", "unknown skill '" + name + "'; use None, SlowTime, Storm or Meteor");
    s.skill = *skill;
    s.sprite = e.text("sprite");
    if (s.sprite.empty()) e.fail("sprite", "must name the picture the skill button shows");
    s.damage = e.integerOr("damage", 0);
    if (s.damage < 0) e.fail("damage", "must not be negative, found " + std::to_string(s.damage));
    switch (s.skill) {
        case SkillNames::Meteor:
            checkMeteor(e, s, templates);
            break;
        case SkillNames::SlowTime:
            checkSlowTime(e, s);
            break;
        case SkillNames::Storm:
            checkStorm(e, s, templates);
            break;
        // None needs no effect values, but its sprite is still required: SetUISkill shows it once
        // the offer is cleared.
        case SkillNames::None:
            break;
    }
    return s;
}

}  // namespace

std::vector<SkillEntrySpec> loadSkillTable(const std::filesystem::path& file, const SkillTemplateCatalogue& templates) {
    const nlohmann::json doc = tables::readJsonFile(file);
    FieldReader top(file.filename().string(), "", doc);
    const auto& list = top.array("skills");
    std::vector<SkillEntrySpec> out;
    std::array<bool, kSkillNameCount> present{};
    for (size_t i = 0; i < list.size(); ++i) {
        FieldReader e = top.element("skills", i, tables::entryLabel(list[i], "label"));
        SkillEntrySpec s = readEntry(e, templates);
        const auto index = static_cast<size_t>(s.skill);
        // Lookups by skill keep the last match, so a second entry would hide the first. It would
        // also lengthen the table: with five entries the draw could reach 4, which is no skill.
        if (present[index])
            e.fail("skill", std::string(skillNameText(s.skill)) + " is listed twice; each skill needs one entry");
        present[index] = true;
        out.push_back(std::move(s));
    }
    // The offer draws values 1 to length - 1, so every skill is offered only with all four entries.
    for (int i = 0; i < kSkillNameCount; ++i)
        if (!present[static_cast<size_t>(i)])
            top.fail("skills", "has no entry for skill '" + std::string(skillNameText(static_cast<SkillNames>(i))) +
                                   "'; the offer draws skills 1 to length - 1, so every skill and None need one");
    top.finish();  // unknown top-level keys are refused here, as in the other tables
    return out;
}

}  // namespace game
