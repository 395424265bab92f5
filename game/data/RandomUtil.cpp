/*
 * Turns a seed made of three addends (the caller's number, a clock part and a call counter) into
 * one integer or float draw. Both draw functions build a new generator through nextSeed, so the
 * only state kept between draws is the counter and the replaceable clock source.
 */
#include "game/data/RandomUtil.h"

#include <random>
#include <string>

#include "game/data/CommonUtil.h"

namespace arcroll {
namespace {

std::function<std::int64_t()>& seedSource() {
    static std::function<std::int64_t()> source;
    return source;
}

// The millisecond count written in decimal with its first five characters dropped.
std::int64_t clockSeed() {
    // "1700000123456" loses "17000" and parses "00123456", giving 123456.
    const std::string digits = std::to_string(CommonUtil::getTimeStamp_Millisecond());
    if (digits.size() <= 5) {
        return 0;
    }
    return std::stoll(digits.substr(5));
}

}  // namespace

void RandomUtil::SetSeedSource(std::function<std::int64_t()> source) {
    seedSource() = std::move(source);
}

std::uint64_t RandomUtil::nextSeed(int zhongzi) {
    // Advances before use: 99997 becomes 99998, and 99998 goes back to 0.
    s_count = s_count + 1 >= 99999 ? 0 : s_count + 1;
    const std::int64_t clock = seedSource() ? seedSource()() : clockSeed();
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(zhongzi) + clock + s_count);
}

int RandomUtil::getRandom(int start, int end, int zhongzi) {
    if (end < start) {
        return start;
    }
    std::mt19937_64 generator(nextSeed(zhongzi));
    return std::uniform_int_distribution<int>(start, end)(generator);
}

float RandomUtil::getRandomFloat(float start, float end) {
    // Written as a negation so that a NaN bound also returns `start`.
    if (!(end > start)) {
        return start;
    }
    std::mt19937_64 generator(nextSeed(0));
    // Inclusive of `end`: a draw on [0, 1] with both ends reachable.
    const double unit = static_cast<double>(generator()) / static_cast<double>(std::mt19937_64::max());
    return static_cast<float>(start + (end - start) * unit);
}

}  // namespace arcroll
