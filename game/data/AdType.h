#pragma once

#include <string_view>

namespace arcroll {

// Why an ad is asked for; analytics receive it by name.
enum class AdType {
    FreeRevive = 0,
    FreeDiamonds = 1,
    FreeEnergy = 2,
    UnlockSong = 3,
    UnlockSong_Settlement = 4,
    UnlockSong_Player = 5,
    UnlockSong_Search = 6,
    DoubleDiamond = 7,
    DailyDoubleDiamond = 8,
    Continue = 9,
    NextSong = 10,
    OpenChest = 11,
    InterGameover = 12,
    InterSetting = 13,
    InterRevive = 14,
    InterRevive2 = 15,
    Skin = 16,
    BackEndGame = 17,
    Hearts = 18,
    SkinTry = 19,
    PlayTry = 20,
    RoundReward = 21,
    UnlockEquip = 22,
    TryPlayGame = 23,
    ShowInts = 24,
    RewardGetAll = 25,
    FreeReviveCoin = 26,
    DailyTaskOverVideo = 27,
    DailyTaskVideo = 28,
    DoubleReward = 29,
    GetKey = 30,
    OpenAd = 31,
};

// The member's name ("UnlockSong"); empty for a value outside the enumeration.
std::string_view AdTypeName(AdType type);

// Everything that asks for a rewarded ad; told whether the reward was earned.
class IAdRewarded {
public:
    virtual ~IAdRewarded() = default;
    // The ad of kind `type` ended; `rewarded` says whether the reward is due.
    virtual void OnAdRewarded(bool rewarded, AdType type) = 0;
};

}  // namespace arcroll
