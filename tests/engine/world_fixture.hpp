// A small world with scripted input for engine tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

namespace testing_support {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() { world.input().setSource(&input); }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world.tick(dt);
    }
    engine::World world;
    engine::ScriptedInputSource input;
};

}  // namespace testing_support
