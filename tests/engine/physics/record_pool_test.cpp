// The pool behind the physics system's per-object records: stable addresses, side by side, reused clean.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/physics/record_pool.hpp"

namespace engine {
namespace {

struct Record {
    int value = 7;
    void* owner = nullptr;
};

TEST(RecordPool, HandsOutRecordsSideBySideInTheOrderAsked) {
    RecordPool<Record, 4> pool;
    std::vector<Record*> got;
    for (int i = 0; i < 4; ++i) got.push_back(pool.acquire());
    for (size_t i = 1; i < got.size(); ++i) EXPECT_EQ(got[i], got[i - 1] + 1);
    Record* fifth = pool.acquire();  // a new page; the first four stay where they are
    EXPECT_EQ(std::set<Record*>(got.begin(), got.end()).count(fifth), 0u);
    got.front()->value = 1;
    EXPECT_EQ(got.front()->value, 1);
}

TEST(RecordPool, AReleasedRecordComesBackInItsDefaultStateBeforeANewPage) {
    RecordPool<Record, 2> pool;
    Record* a = pool.acquire();
    pool.acquire();
    a->value = 42;
    a->owner = a;
    pool.release(a);
    Record* again = pool.acquire();
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->value, 7);
    EXPECT_EQ(again->owner, nullptr);
}

}  // namespace
}  // namespace engine
