// The skeleton catalogue data file: each kind's stats, shields and templates per spawn point.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vec.hpp"
#include "game/enemies/skeleton_names.hpp"

namespace game {

// One interchangeable look of a kind at one spawn point; the template is named after it.
struct SkeletonVariantSpec {
    std::string name;                  // template name; instances add "(Clone)"
    engine::Color tint{0.9f, 0.88f, 0.8f, 1};
    float scale = 1;                   // on top of the kind's scale
};

struct ShieldSpec {
    int health = 50;                   // damage points
    engine::Vec3 size{0.9f, 1.2f, 0.12f};  // box shields: metres
    float radius = 1.2f;               // sphere shields: metres
    engine::Vec3 offset{0, 1, 0.55f};  // local to the skeleton, metres
};

struct SkeletonKindSpec {
    SkeletonNames kind = SkeletonNames::StandartSkeleton;
    int health = 30;                   // health points
    float speed = 1.5f;                // metres per second
    int damage = 5;                    // health points per landed attack
    float attackInterval = 1.5f;       // seconds between attacks
    float attackRange = 2;             // metres from the player
    bool ranged = false;
    float projectileSpeed = 20;        // metres per second (ranged kinds)
    float mass = 70;                   // kilograms
    float scale = 1;                   // uniform size factor of the whole skeleton
    std::optional<ShieldSpec> boxShield;     // carried in front (GeneralShieldEffect)
    std::optional<ShieldSpec> wizardShield;  // around a wizard (WizardShieldEffect)
    std::vector<std::vector<SkeletonVariantSpec>> ways;  // per spawn point: its looks

    bool isWizard() const { return kind == SkeletonNames::WizardSkeleton; }
};

// Reads and checks the catalogue against the number of spawn points; throws tables::DataError
// naming the file, the entry and the field (unknown or missing kind, too few ways, bad stats, a
// template name that breaks the name rules the hit handling relies on).
std::vector<SkeletonKindSpec> loadSkeletonCatalogue(const std::filesystem::path& file, size_t spawnPointCount);

}  // namespace game
