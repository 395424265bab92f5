#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace arcroll {

// The game's fixed folder names, resource groups, memory tiers and path builders.
class Consts {
public:
    // Every screen and popup by id; the enumerator's name is also its template's file name.
    enum class Layer : std::int32_t {
        LoadLayer = 0,
        MainLayer = 1,
        ShopLayer = 2,
        ShopGameLayer = 3,
        GameUILayer = 4,
        LanguageLayer = 5,
        ReviewLayer = 6,
        SetLayer = 7,
        GameLoadLayer = 8,
        GameOverLayer = 9,
        GamePauseLayer = 10,
        GameReliveLayer = 11,
        ActivityLayer = 12,
        SongLayer = 13,
        SearchLayer = 14,
        RewardLayer = 15,
        GuideLayer = 16,
        AdiWaitingLayer = 17,
        RateLayer = 18,
        DailyLoginLayer = 19,
        WelComeLayer = 20,
        KeyCollectLayer = 21,
        // The timing calibration opened from the settings.
        CalibrateLayer = 22,
    };

    // Total RAM in bytes above which a level turns on bloom.
    static constexpr std::int64_t graphic_high_ram = 4500000000LL;
    // Total RAM in bytes below which arches use 30 segments per turn instead of 60.
    static constexpr std::int64_t graphic_mid_ram = 2500000000LL;

    static constexpr std::string_view ResTables = "Tables";
    static constexpr std::string_view SongPath = "Songs";
    static constexpr std::string_view NotePath = "Notes";
    static constexpr std::string_view ImagePath = "Images";
    static constexpr std::string_view SoundPath = "Sounds/SoundFx";
    static constexpr std::string_view RES_GROUP_RES = "resources";

    // The setting that holds the key downloaded files are deciphered with.
    static constexpr std::string_view kEncryptionKeySetting = "EncryptionKey";
    // The resource cipher key (8 lower-case letters, from the settings).
    static std::string EncryptionKey();

    // "_" and the application version without its dots (1.2.3 gives "_123").
    static std::string RES_VER();
    // The configuration resource group of this version ("config_123").
    static std::string RES_GROUP_CONFIG();
    // The version index file name ("allver_123.ver.txt").
    static std::string FILE_VERSION();

    // MD5 of the UTF-8 text as 32 lower-case hexadecimal digits: the stored name of a file.
    static std::string GetBase64Name(std::string_view input);
    // "Songs/" + file, with ".mp3" appended unless present.
    static std::string GetSongPath(std::string_view file);
    // "Notes/" + file, with ".json" appended unless present.
    static std::string GetNotePath(std::string_view file);
    // "Images/" + file, with ".png" appended unless present.
    static std::string GetImagePath(std::string_view file);

    // The application version from the settings.
    static std::string ApplicationVersion();
};

}  // namespace arcroll
