#pragma once

#include <optional>
#include <string_view>

// Easing curves: they map the linear progress t in [0, 1] of a tween to the
// eased progress. Every curve gives 0 at 0 and 1 at 1; Back and Elastic
// overshoot in between.
namespace engine::tween {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease a tween has unless it is given another.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress `t` (clamped to [0, 1]).
float evaluate(Ease ease, float t);
// The curve named like the enumerator ("OutBack"); nullopt for an unknown name.
std::optional<Ease> easeFromName(std::string_view name);
// The enumerator's name ("OutBack").
std::string_view easeName(Ease ease);

}  // namespace engine::tween
