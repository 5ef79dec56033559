// A flat crowd: agents that walk by transform keep apart on a ground grid instead of in the physics.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vec.hpp"

namespace engine {
class Transform;
class World;
}

namespace ai {

class AIAgent;

// One per world. Once per physics step (at the first query of that step) the members' ground
// positions are binned into a grid whose cells are as wide as the widest pair of bodies, so a query
// looks at nine cells. Adding and removing are O(1); queries see the positions of the step's start,
// so the order in which agents update does not change the result. A rebuild touches only the cells
// that hold members (the last step's to clear them, this step's to fill them), never the whole grid.
class Crowd {
public:
    // The crowd of the world; made on first use, gone when its last member leaves.
    static Crowd& of(engine::World& world);
    static size_t worldsWithCrowds();  // how many crowds exist now (for tests)

    void add(AIAgent& agent);
    void remove(AIAgent& agent);
    size_t size() const { return members_.size(); }

    // The ground offset (metres, y = 0) that takes `agent` halfway out of every
    // member it overlaps this step (the other does the other half), at most `most` metres long.
    engine::Vec3 separation(const AIAgent& agent, float most);
    // Asks for the fields an agent's step reads of the member a few places after `agent` to be
    // brought near: the members mostly step in the order they joined. Changes nothing.
    void prefetchAfter(const AIAgent& agent) const;

private:
    explicit Crowd(engine::World& world) : world_(world) {}
    void rebuild();
    void closeStepHoles();

    struct Entry {
        float x, z;    // ground position at the step's start, metres
        float radius;  // metres
        uint32_t cell;
    };
    // A member as a query reads it: the members of one cell lie side by side, in member order.
    struct Binned {
        float x, z, radius;
        uint32_t member;
    };
    struct Cell {
        uint32_t first = 0, count = 0;  // into binned_; count 0 outside the cells in use
    };
    engine::World& world_;
    // A member and its transform side by side: the rebuild and the read-ahead reach the transform
    // without a wait on the agent's own memory first.
    struct Member {
        AIAgent* agent;
        const engine::Transform* place;
    };
    std::vector<Member> members_;  // each agent knows its index here
    // The members in the order they joined, which is the order they step in (members_ is not, once
    // one has left: the last takes its place). Read ahead from; {null, null} where one left since
    // the last rebuild.
    std::vector<Member> stepOrder_;
    size_t stepHoles_ = 0;
    std::vector<Entry> entries_;   // parallel to members_, as of the last rebuild
    std::vector<Cell> cells_;        // columns_ x rows_ (or more, left empty), row by row
    std::vector<uint32_t> usedCells_;  // the cells holding members, in order of first member
    std::vector<Binned> binned_;       // members sorted by cell
    float cellSize_ = 1, minX_ = 0, minZ_ = 0;
    uint32_t columns_ = 1, rows_ = 1;
    uint64_t builtForStep_ = ~0ull;
    bool changed_ = true;  // membership changed since the last rebuild
};

}  // namespace ai
