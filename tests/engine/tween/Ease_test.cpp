/*
 * Checks the easing curves by feeding progress values to evaluate and comparing the results with
 * worked-out numbers. A second pass runs over the enumeration itself, so the end values, the
 * clamping of input and the round trip through the curve's name are checked for each value in the
 * range. Text that names no curve must give an empty optional.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace {

using engine::tween::Ease;
using engine::tween::easeFromName;
using engine::tween::easeName;
using engine::tween::evaluate;

TEST(Ease, KnownValues) {
    // Values of the closed forms, worked out by hand.
    const struct {
        // The rows can be checked against one another: InBounce at 0.5 is 1 - 0.765625 = 0.234375,
        // and InOutBounce at 0.25 is half of that, 0.1171875.
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::InOutQuint, 0.75f, 0.984375f},
        {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutCirc, 0.5f, 0.8660254f},   {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::InBounce, 0.5f, 0.234375f},   {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5f) << easeName(c.ease) << " at " << c.t;
    }
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    // This relies on the enumerators being contiguous from 0 with InOutBounce last; a curve added
    // after it would go untested unless the bound moves too.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_EQ(evaluate(ease, 0.0f), 0.0f) << easeName(ease);
        // The comparison is exact, because a finished tween has to land on its end value without a
        // rounding remainder, even for curves that overshoot on the way.
        EXPECT_EQ(evaluate(ease, 1.0f), 1.0f) << easeName(ease);
        EXPECT_EQ(evaluate(ease, -2.0f), 0.0f) << easeName(ease);
        EXPECT_EQ(evaluate(ease, 3.0f), 1.0f) << easeName(ease);
        EXPECT_EQ(easeFromName(easeName(ease)), ease);
        // Continuous near the ends: no curve jumps at its first or last step (Circ is the steepest).
        EXPECT_NEAR(evaluate(ease, 1e-4f), 0.0f, 0.02f) << easeName(ease);
        EXPECT_NEAR(evaluate(ease, 1.0f - 1e-4f), 1.0f, 0.02f) << easeName(ease);
    }
    EXPECT_EQ(easeFromName("outBack"), std::nullopt);
    EXPECT_EQ(easeFromName(""), std::nullopt);
}

}  // namespace
