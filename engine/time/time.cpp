// Static time facade over the current world.
#include "engine/time/time.hpp"

#include "engine/app/services.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {
TimeState& state() { return World::current().timeState(); }
}  // namespace

float Time::deltaTime() {
    const TimeState& t = state();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(state().time); }
double Time::timeAsDouble() {
    World* w = World::currentOrNull();
    return w ? w->timeState().time : 0.0;
}
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float s) { state().timeScale = s < 0 ? 0 : s; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
uint64_t Time::frameCount() {
    World* w = World::currentOrNull();
    return w ? w->timeState().frameCount : 0;
}
// The request lives with the quality settings, which the window's frame pacing reads.
int Time::targetFrameRate() { return World::current().services().quality().targetFrameRate(); }
void Time::setTargetFrameRate(int fps) { World::current().services().quality().setTargetFrameRate(fps); }

}  // namespace engine
