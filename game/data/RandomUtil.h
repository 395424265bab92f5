#pragma once

#include <cstdint>
#include <functional>

namespace arcroll {

// The game's integer and float random source. Each draw seeds a fresh
// generator from the wall clock's milliseconds plus a call counter, so two
// draws inside one millisecond still differ.
class RandomUtil {
public:
    // A whole number in [start, end], both ends included; `zhongzi` is added to the seed (callers pass 0).
    static int getRandom(int start, int end, int zhongzi);
    // A float in [start, end], both ends included, from the same seeding.
    static float getRandomFloat(float start, float end);

    // The clock part of the seed; by default the milliseconds since 1970 without their first five
    // digits. Tests fix it to make draws repeatable (null: the clock again).
    static void SetSeedSource(std::function<std::int64_t()> source);

    // The call counter mixed into every seed; cycles through 0..99998.
    static inline int s_count = 0;

private:
    static std::uint64_t nextSeed(int zhongzi);
};

}  // namespace arcroll
