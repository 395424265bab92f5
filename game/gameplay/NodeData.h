#pragma once

#include <cstdint>
#include <string>

namespace arcroll {

// The kind of track element a note becomes. There is no value 0.
enum class BlockType : std::int32_t {
    Normal = 1,
    Move = 2,
    ChangeColor = 3,
    Star = 4,
    Diamond = 5,
    ShrinkArch = 6,
    SpiralArch = 7,
    Tunnel = 8,
};

// True for the codes 1..8.
inline bool isKnownBlockType(BlockType t) {
    const auto v = static_cast<std::int32_t>(t);
    return v >= 1 && v <= 8;
}

// One note of a chart, read by name from the chart file. Angles are element
// angles in degrees (0 at the top of the ring); time is seconds of music.
struct NodeData {
    float time = 0.0f;
    BlockType type{};
    float pos = 0.0f;
    float size = 0.0f;
    std::string moveAB;
    std::string fillAB;
    std::string p1;
    bool isAddStar = false;
};

}  // namespace arcroll
