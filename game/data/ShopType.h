#pragma once

#include <optional>
#include <string_view>

#include "game/data/EnumTraits.h"

namespace arcroll {

// The two shops: scenes and balls.
enum class ShopType { Scene = 1, Ball = 2 };

// "Scene" or "Ball"; empty for other values.
inline std::string_view ShopTypeName(ShopType type) {
    switch (type) {
        case ShopType::Scene:
            return "Scene";
        case ShopType::Ball:
            return "Ball";
    }
    return {};
}

template <>
struct EnumTraits<ShopType> {
    static constexpr std::string_view kTypeName = "ShopType";
    static std::optional<ShopType> FromName(std::string_view name) {
        if (name == "Scene")
            return ShopType::Scene;
        if (name == "Ball")
            return ShopType::Ball;
        return std::nullopt;
    }
};

}  // namespace arcroll
