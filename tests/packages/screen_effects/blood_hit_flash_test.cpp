// The blood-hit flash: a lone blow flashes at the peak; a stream of blows pulses faintly and the
// screen clears between them instead of staying red.
#include "packages/screen_effects/blood_hit_flash.hpp"

#include <algorithm>

#include "engine/ui/widgets.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

class BloodHitFlashTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        overlay = world.createObject("Overlay")->addComponent<engine::Image>();
        flash = world.createObject("Camera")->addComponent<screenfx::BloodHitFlash>();
        flash->overlay = overlay;
        frames(1);
    }
    engine::Image* overlay = nullptr;
    screenfx::BloodHitFlash* flash = nullptr;
};

TEST_F(BloodHitFlashTest, ALoneHitReachesThePeakAndFadesOut) {
    flash->hit(0.5f, 0.01f);
    EXPECT_FLOAT_EQ(overlay->color.a, flash->color.a);
    frames(40);
    EXPECT_FALSE(flash->flashing());
    EXPECT_FALSE(overlay->gameObject().activeSelf());
}

TEST_F(BloodHitFlashTest, AStreamOfHitsStaysFaintAndTheScreenClearsBetweenThem) {
    float brightest = 0, sum = 0;
    int clear = 0, n = 0;
    for (int i = 0; i < 60 * 6; ++i) {  // six seconds, a blow every 0.3 s
        if (i % 18 == 0) flash->hit(0.5f, 0.01f);
        frames(1);
        if (i < 60) continue;  // the opening flash is a full one
        const float a = flash->alpha();
        brightest = std::max(brightest, a);
        sum += a;
        clear += a < 0.05f;
        ++n;
    }
    EXPECT_LT(brightest, 0.5f * flash->color.a);
    EXPECT_LT(sum / static_cast<float>(n), 0.2f * flash->color.a);
    EXPECT_GT(clear, n / 5);
}

TEST_F(BloodHitFlashTest, AfterAQuietSpellTheNextHitIsFullAgain) {
    for (int i = 0; i < 10; ++i) {
        flash->hit(0.5f, 0.01f);
        frames(6);
    }
    frames(100);  // over the recovery time
    flash->hit(0.5f, 0.01f);
    EXPECT_FLOAT_EQ(flash->alpha(), flash->color.a);
}

}  // namespace
