/*
 * Turns an ad type into its name by using the enum value as an index into a fixed table, so the
 * table must keep the enum's order and length.
 */
#include "game/data/AdType.h"

#include <array>

namespace arcroll {

std::string_view AdTypeName(AdType type) {
    // The views refer to string literals, so a returned name stays valid for the whole run.
    static constexpr std::array<std::string_view, 32> kNames = {
        "FreeRevive",
        "FreeDiamonds",
        "FreeEnergy",
        "UnlockSong",
        "UnlockSong_Settlement",
        "UnlockSong_Player",
        "UnlockSong_Search",
        "DoubleDiamond",
        "DailyDoubleDiamond",
        "Continue",
        "NextSong",
        "OpenChest",
        "InterGameover",
        "InterSetting",
        "InterRevive",
        "InterRevive2",
        "Skin",
        "BackEndGame",
        "Hearts",
        "SkinTry",
        "PlayTry",
        "RoundReward",
        "UnlockEquip",
        "TryPlayGame",
        "ShowInts",
        "RewardGetAll",
        "FreeReviveCoin",
        "DailyTaskOverVideo",
        "DailyTaskVideo",
        "DoubleReward",
        "GetKey",
        "OpenAd",
    };
    // A negative value becomes a huge index here and fails the bound check too.
    const auto i = static_cast<std::size_t>(type);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

}  // namespace arcroll
