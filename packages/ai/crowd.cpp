// Ground-grid separation of the agents that walk by transform.
#include "packages/ai/crowd.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <unordered_map>

#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "packages/ai/ai_agent.hpp"

namespace ai {

namespace {

// Cells are capped so that a crowd spread very wide costs a bounded grid: they grow instead.
constexpr uint32_t kMaxCells = 1u << 16;

// Asks for every cache line of a transform to be brought near: an agent's step reads its parent
// link at the front, its local placement in the middle and its remembered world place at the end,
// and those lie on three or four lines of its object. Only addresses are worked out from `t`: one
// that is gone costs a wasted read, nothing else.
void prefetchTransform(const engine::Transform* t) {
    const char* p = reinterpret_cast<const char*>(t);
    for (size_t at = 0; at < sizeof(engine::Transform); at += 64) __builtin_prefetch(p + at);
    __builtin_prefetch(p + sizeof(engine::Transform) - 1);
}

// Never destroyed: a world torn down during the program's exit (a static one) still takes its agents
// out of their crowd here, after the function-level statics are gone.
std::unordered_map<const engine::World*, std::unique_ptr<Crowd>>& crowds() {
    static auto* all = new std::unordered_map<const engine::World*, std::unique_ptr<Crowd>>;
    return *all;
}

}  // namespace

Crowd& Crowd::of(engine::World& world) {
    auto& slot = crowds()[&world];
    if (!slot) slot.reset(new Crowd(world));
    return *slot;
}

size_t Crowd::worldsWithCrowds() { return crowds().size(); }

void Crowd::add(AIAgent& agent) {
    if (agent.crowd_) return;
    agent.crowd_ = this;
    agent.crowdIndex_ = static_cast<int>(members_.size());
    members_.push_back({&agent, &agent.transform()});
    agent.stepIndex_ = static_cast<int>(stepOrder_.size());
    Ahead ahead{};
    ahead.agent = &agent;
    ahead.place = &agent.transform();
    ahead.up = agent.transform().parent();
    ahead.object = &agent.gameObject();
    stepOrder_.push_back(ahead);
    noteStepped(agent);
    changed_ = true;
}

void Crowd::noteStepped(const AIAgent& agent) {
    if (agent.stepIndex_ < 0) return;
    Ahead& a = stepOrder_[static_cast<size_t>(agent.stepIndex_)];
    // The body is looked up once and its handle kept: its address is noted once too (one destroyed
    // since leaves a wasted read).
    if (agent.bodyLooked_ && !(a.bodyId == agent.body_.id())) {
        a.body = agent.body_.get();
        a.bodyId = agent.body_.id();
    }
    a.record = agent.transform().moveNoteAddress();
    const std::vector<engine::Transform*>& kids = agent.transform().children();
    a.kidList = kids.empty() ? nullptr : kids.data();
    a.kid = kids.empty() ? nullptr : kids.front();
    a.moreKids = kids.size() > 1;
}

void Crowd::remove(AIAgent& agent) {
    const int i = agent.crowdIndex_;
    if (i < 0 || static_cast<size_t>(i) >= members_.size() || members_[static_cast<size_t>(i)].agent != &agent) return;
    members_[static_cast<size_t>(i)] = members_.back();
    members_[static_cast<size_t>(i)].agent->crowdIndex_ = i;
    members_.pop_back();
    agent.crowdIndex_ = -1;
    if (agent.stepIndex_ >= 0) {
        stepOrder_[static_cast<size_t>(agent.stepIndex_)] = Ahead{};
        ++stepHoles_;
        agent.stepIndex_ = -1;
    }
    agent.crowd_ = nullptr;
    changed_ = true;
    if (members_.empty()) crowds().erase(&world_);  // destroys this crowd: nothing may follow
}

void Crowd::closeStepHoles() {
    size_t kept = 0;
    for (const Ahead& m : stepOrder_) {
        if (!m.agent) continue;
        m.agent->stepIndex_ = static_cast<int>(kept);
        stepOrder_[kept++] = m;
    }
    stepOrder_.resize(kept);
    stepHoles_ = 0;
}

void Crowd::rebuild() {
    builtForStep_ = world_.timeState().fixedStepCount;
    changed_ = false;
    // The holes only thin out the reading ahead: the list is closed up once they are a
    // sixteenth of it, not at every rebuild after a death.
    if (stepHoles_ * 16 > stepOrder_.size()) closeStepHoles();
    const size_t n = members_.size();
    entries_.resize(n);
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f, widest = 0.05f;
    // The agents and their objects lie scattered: ask for an agent's radius some places ahead, and
    // for the remembered place of a nearer one's transform (its flag is the byte before it), so that
    // their reads overlap. Only those lines: a walker's step leaves its place known, and the reads
    // waiting for the rest of its transform would hold up the ones this loop needs. A member takes
    // little work here: the distance must be long.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) __builtin_prefetch(&members_[i + 2 * kAhead].agent->Radius);
        if (i + kAhead < n) {
            const char* place = static_cast<const char*>(members_[i + kAhead].place->positionAddress());
            __builtin_prefetch(place - 1);
            __builtin_prefetch(place + sizeof(engine::Vec3) - 1);
        }
        const engine::Vec3 p = members_[i].place->position();
        const float radius = members_[i].agent->Radius;
        entries_[i] = {p.x, p.z, radius, 0};
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        widest = std::max(widest, radius);
    }
    // Two bodies overlap only closer than the sum of their radii: with cells that wide, every
    // neighbour is in the 3 x 3 cells around one's own.
    cellSize_ = 2 * widest;
    const float spanX = n ? maxX - minX : 0, spanZ = n ? maxZ - minZ : 0;
    while ((spanX / cellSize_ + 1) * (spanZ / cellSize_ + 1) > static_cast<float>(kMaxCells)) cellSize_ *= 2;
    minX_ = minX, minZ_ = minZ;
    columns_ = static_cast<uint32_t>(spanX / cellSize_) + 1;
    rows_ = static_cast<uint32_t>(spanZ / cellSize_) + 1;
    // Each member's cell, counted at once for both passes of the sort.
    const size_t cells = static_cast<size_t>(columns_) * rows_;
    lowCounts_.assign(256, 0);
    highCounts_.assign((cells - 1) / 256 + 1, 0);
    for (Entry& e : entries_) {
        const auto cx = std::min(static_cast<uint32_t>((e.x - minX_) / cellSize_), columns_ - 1);
        const auto cz = std::min(static_cast<uint32_t>((e.z - minZ_) / cellSize_), rows_ - 1);
        e.cell = cz * columns_ + cx;
        ++lowCounts_[e.cell & 0xffu];
        ++highCounts_[e.cell >> 8];
    }
    sortByCell();
    sumPushes();
}

void Crowd::sortByCell() {
    // Two stable counting passes, on the low byte of the cell and then on the rest, over members
    // taken in index order: each cell's members end up side by side by increasing index (the order
    // their pushes are summed in), and the cells in grid order, row by row. Neither pass touches
    // the grid itself, however wide the crowd is spread.
    const size_t n = entries_.size();
    if (highCounts_.size() > 1) sorting_.resize(n);
    binned_.resize(n);
    const auto startsFromCounts = [](std::vector<uint32_t>& counts) {
        uint32_t next = 0;
        for (uint32_t& c : counts) next += std::exchange(c, next);
    };
    startsFromCounts(lowCounts_);
    startsFromCounts(highCounts_);
    // A grid of up to 256 cells is sorted by the first pass alone.
    std::vector<Binned>& firstPass = highCounts_.size() > 1 ? sorting_ : binned_;
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        firstPass[lowCounts_[e.cell & 0xffu]++] = {e.x, e.z, e.radius, static_cast<uint32_t>(i), e.cell};
    }
    if (&firstPass == &binned_) return;
    for (const Binned& b : sorting_) binned_[highCounts_[b.cell >> 8]++] = b;
}

void Crowd::sumPushes() {
    // Each overlapping pair is found once, by the member of the two that comes first in grid order,
    // among those after it in its own row's stretch of the grid (its cell and the one to its right)
    // and in the next row's stretch (the three cells below it): those are the others whose 3 x 3
    // cells hold it. Its term for the other is the negation of its own, to the bit (a - b is -(b - a),
    // and the rest of the term is the same product), and is added then. A member's sum so takes the
    // terms of those before it first, in the order they come, then its own finds in theirs: the
    // order of the 3 x 3 cells around its own, row by row, and each cell's members by index.
    const size_t n = binned_.size();
    sums_.assign(n, Push{0, 0});
    const auto meet = [this](size_t i, size_t k) {
        const Binned& me = binned_[i];
        const Binned& other = binned_[k];
        const float dx = me.x - other.x, dz = me.z - other.z;
        const float reach = me.radius + other.radius;
        const float d2 = dx * dx + dz * dz;
        if (d2 >= reach * reach) return;
        const float d = std::sqrt(d2);
        if (d > 1e-4f) {
            const float k2 = 0.5f * (reach - d) / d;
            const float tx = dx * k2, tz = dz * k2;
            sums_[i].x += tx, sums_[i].z += tz;
            sums_[k].x -= tx, sums_[k].z -= tz;
        } else {
            // Standing on the same spot: the lower index steps aside along +x, the other along -x.
            const float t = (me.member < other.member ? 0.5f : -0.5f) * reach;
            sums_[i].x += t;
            sums_[k].x -= t;
        }
    };
    size_t from = 0, to = 0;  // the next row's stretch: it only moves on from one member to the next
    uint32_t cz = 0, rowStart = 0;  // the row of the member at hand, and its first cell
    for (size_t i = 0; i < n; ++i) {
        const uint32_t cell = binned_[i].cell;
        if (cell - rowStart >= columns_) {
            // A later row: mostly the next one, which needs no division.
            cz = cell - rowStart < 2 * columns_ ? cz + 1 : cell / columns_;
            rowStart = cz * columns_;
        }
        const uint32_t cx = cell - rowStart;
        const uint32_t left = cx ? cx - 1 : 0, right = std::min(cx + 1, columns_ - 1);
        const uint32_t ownLast = cz * columns_ + right;
        for (size_t k = i + 1; k < n && binned_[k].cell <= ownLast; ++k) meet(i, k);
        if (cz + 1 >= rows_) continue;
        const uint32_t first = (cz + 1) * columns_ + left, last = first + (right - left);
        while (from < n && binned_[from].cell < first) ++from;
        to = std::max(to, from);
        while (to < n && binned_[to].cell <= last) ++to;
        for (size_t k = from; k < to; ++k) meet(i, k);
    }
    pushes_.resize(n);
    for (size_t i = 0; i < n; ++i) pushes_[binned_[i].member] = sums_[i];
}

void Crowd::prefetchAfter(const AIAgent& agent) const {
    if (agent.stepIndex_ < 0) return;
    const size_t self = static_cast<size_t>(agent.stepIndex_);
    const std::vector<Ahead>& order = stepOrder_;  // those that step next
    // Two distances, so that the lines asked for at once stay few: a far member's agent and
    // transform, and a nearer one's memory beyond them, all from the addresses noted at their
    // last steps, so that no read here waits on a miss.
    constexpr size_t kAhead = 4;
    if (self + kAhead / 2 >= order.size()) return;
    if (self + kAhead < order.size())
        if (const Ahead& far = order[self + kAhead]; far.agent) {
            // Its own state, the walking settings and the target: the front of the agent, up to Target.
            const char* front = reinterpret_cast<const char*>(far.agent);
            const char* end = reinterpret_cast<const char*>(&far.agent->Target + 1);
            for (const char* p = front; p < end; p += 64) __builtin_prefetch(p);
            __builtin_prefetch(end - 1);
            // Its placement, which its step reads and writes.
            prefetchTransform(far.place);
            // The slot its body's handle is checked in.
            engine::detail::slotTable().prefetch(far.bodyId);
        }
    const Ahead& nearer = order[self + kAhead / 2];
    if (!nearer.agent) return;  // left since the rebuild
    // Its step names its object (by handle, at the object's front) to the physics when it moves,
    // which reads the object's record and the flags at its end then; it asks its body whether the
    // physics moves it.
    __builtin_prefetch(nearer.object);
    __builtin_prefetch(reinterpret_cast<const char*>(nearer.object) + sizeof(engine::GameObject) - 1);
    if (nearer.record) __builtin_prefetch(nearer.record);
    if (const engine::Rigidbody* rb = nearer.body) {
        __builtin_prefetch(rb);
        __builtin_prefetch(&rb->isKinematic);
    }
    // Its move is taken into its parent's space (a horde's walker hangs under an object of its
    // own), whose placement it reads. The parent it had when it joined: asking for a wrong one
    // costs only the wasted read.
    if (nearer.up) prefetchTransform(nearer.up);
    // A move forgets the world places of what it carries (a shield) as well: it reads its list of
    // them, their flags and, where those were known, their own lists.
    if (nearer.kidList) __builtin_prefetch(nearer.kidList);
    const auto forgetting = [](const engine::Transform* c) {
        __builtin_prefetch(static_cast<const char*>(c->positionAddress()) - 1);
        __builtin_prefetch(&c->children());
    };
    if (nearer.kid) forgetting(nearer.kid);
    if (nearer.moreKids)
        for (const engine::Transform* c : nearer.place->children()) forgetting(c);
}

engine::Vec3 Crowd::separation(const AIAgent& agent, float most) {
    const int self = agent.crowdIndex_;
    if (self < 0) return {};
    if (changed_ || builtForStep_ != world_.timeState().fixedStepCount) rebuild();
    const Push& sum = pushes_[static_cast<size_t>(self)];
    engine::Vec3 push{sum.x, 0, sum.z};
    const float len = push.length();
    if (len > most && len > 0) push = push * (most / len);
    return push;
}

}  // namespace ai
