// A flat crowd: agents that walk by transform keep apart on a ground grid instead of in the physics.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
class World;
}

namespace ai {

class AIAgent;

// One per world. Once per physics step (at the first query of that step) the members' ground
// positions are sorted by the cell of a grid whose cells are as wide as the widest pair of bodies,
// and every member's push is summed over the nine cells around its own; a query reads its sum.
// Adding and removing are O(1); queries see the positions of the step's start, so the order in
// which agents update does not change the result. A rebuild sorts the members, never the grid's
// cells: a crowd spread wide costs no more than a packed one.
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
    // Notes, at the end of `agent`'s step, where its next step reaches beyond the agent and its
    // transform (its body, its physics record, what it carries), for prefetchAfter.
    void noteStepped(const AIAgent& agent);

private:
    explicit Crowd(engine::World& world) : world_(world) {}
    void rebuild();
    void sortByCell();  // binned_ from entries_ and the counts of their cells
    void sumPushes();   // every member's push, from binned_
    void closeStepHoles();

    struct Entry {
        float x, z;    // ground position at the step's start, metres
        float radius;  // metres
        uint32_t cell;
    };
    // A member as the sum reads it: sorted by cell, each cell's members side by side in member order.
    struct Binned {
        float x, z, radius;
        uint32_t member, cell;
    };
    engine::World& world_;
    // A member and its transform side by side: the rebuild reaches the transform without a wait
    // on the agent's own memory first.
    struct Member {
        AIAgent* agent;
        const engine::Transform* place;
    };
    std::vector<Member> members_;  // each agent knows its index here
    // A member in step order, with the addresses its step reaches through its agent and transform
    // as of its last step (null: not known yet), so that reading ahead waits on no read of the
    // member's own memory. One gone stale since costs a wasted read, nothing else.
    struct Ahead {
        AIAgent* agent;
        const engine::Transform* place;
        const engine::Transform* up;  // place's parent when it joined
        const engine::GameObject* object;
        const engine::Rigidbody* body;  // its rigid body, once its step looked it up
        const void* record;           // its object's physics record, which a move is noted in
        // Its list of the transforms it carries, the first of them (a move forgets the places of
        // what it carries: a walker carries a shield or nothing), and whether it carries more.
        const void* kidList;
        const engine::Transform* kid;
        bool moreKids;
        engine::HandleId bodyId;      // its body's handle slot
    };
    // The members in the order they joined, which is the order they step in (members_ is not, once
    // one has left: the last takes its place). Read ahead from; agent null where one left (the
    // holes are closed up at a rebuild once there are enough of them).
    std::vector<Ahead> stepOrder_;
    size_t stepHoles_ = 0;
    std::vector<Entry> entries_;     // parallel to members_, as of the last rebuild
    std::vector<Binned> sorting_;    // the members sorted by the low byte of their cell
    // Members per low byte of their cell, and per the rest; then where the next of each goes.
    std::vector<uint32_t> lowCounts_, highCounts_;
    std::vector<Binned> binned_;     // the members sorted by cell
    // Parallel to members_: the sum of the pushes of the members each one overlaps (metres, the
    // halves before the cap), as of the last rebuild.
    struct Push {
        float x, z;
    };
    std::vector<Push> pushes_;
    std::vector<Push> sums_;  // the same sums while they are added up, parallel to binned_
    float cellSize_ = 1, minX_ = 0, minZ_ = 0;
    uint32_t columns_ = 1, rows_ = 1;
    uint64_t builtForStep_ = ~0ull;
    bool changed_ = true;  // membership changed since the last rebuild
};

}  // namespace ai
