#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/Format.h"
#include "game/data/CatalogueRows.h"
#include "game/data/LocalRecords.h"
#include "game/data/ShopType.h"

namespace arcroll {

// The player's persistent state: a static facade over the preferences store.
// Every read goes to the store and every write goes straight to it; nothing is
// cached here. Next to it sit a few flags that live for this process only.
class GameData {
public:
    // Keys read and written through GetInt / SetInt / GetString / SetString; the key is the member's name.
    enum class PrefsType {
        UserFirstGamePlayedDate = 0,
        LastRetentionSendDay = 1,
        UserAdiShowCount = 2,
        UserAdvShowCount = 3,
        FirstOpenKeyReward = 4,
        KetCount = 5,
        LastSongPlay = 6,
        SkinId = 7,
        GameSceneEnterCnt = 8,
        LocalThreeStarCnt = 9,
    };
    // The member's name.
    static std::string_view PrefsKey(PrefsType type);

    // Run-time flags (not persisted).
    static bool IsNoAds;
    static bool IsNewUser;
    static bool IsShowDeadAD;
    static std::string CountryCode;
    static bool IsReplay;
    static int SceneId;
    static float GameProcess;
    static int _nativeCnt;
    // Back to the values of a fresh process (tests).
    static void ResetRunFlags();

    // The default ball skin, the keys that open the chests, and the most keys kept:
    // a key picked up while three wait for their chests is kept for the next visit.
    static constexpr int kDefaultSkinId = 5001;
    static constexpr int kMaxKeys = 3;
    static constexpr int kMaxStoredKeys = 2 * kMaxKeys;

    static int GetInt(PrefsType type, int defVal = 0);
    static void SetInt(PrefsType type, int val);
    static std::string GetString(PrefsType type, std::string_view defVal = "");
    static void SetString(PrefsType type, std::string_view val);

    // The first day the game ran; today when it was never stored (and it is stored then).
    static std::string UserFirstGamePlayedDate();
    static void SetUserFirstGamePlayedDate(std::string_view date);
    // The largest number of whole days between the first day and a start-up.
    static int UserRetentionDay();
    static void SetUserRetentionDay(int days);
    static int UserAdiShowCount();
    static void SetUserAdiShowCount(int count);
    static int UserAdvShowCount();
    static void SetUserAdvShowCount(int count);
    static bool IsFirstOpenKeyReward();
    static void SetIsFirstOpenKeyReward(bool opened);
    static int KeyCnt();
    // Held to 0..kMaxStoredKeys.
    static void SetKeyCnt(int count);
    // The last song entered; the guide song when the stored song is not in the catalogue.
    static int LastSongPlayId();
    static void SetLastSongPlayId(int songId);
    // The equipped skin; 5001 when the stored skin is not in the skin table.
    static int SkinId();
    static void SetSkinId(int skinId);
    // Level entries today: 0 on the first read of a new day.
    static int GameSceneEnterCnt();
    // Marks today and stores the count.
    static void SetGameSceneEnterCnt(int count);
    static int localThreeStarCnt();
    static void SetlocalThreeStarCnt(int count);

    // The interface language: the stored one, else the supported system language, else "English".
    static std::string Language();
    static void SetLanguage(std::string_view language);
    // The system-language value named like Language() ("Unknown" when no value has that name).
    static std::string SystemLanguage();
    // The device's system language ("English", "Chinese", "Unknown", …).
    static std::string DeviceSystemLanguage();
    // Where the system language and the supported list come from (the localisation and device layers plug
    // in).
    static void SetSystemLanguageSource(std::function<std::string()> source);
    static void SetSupportedLanguagesSource(std::function<std::optional<std::vector<std::string>>()> source);
    // The A/B group: the application version and "_A" or "_B", drawn once and stored.
    static std::string ABTestName();
    static std::int64_t ReviewTime();
    static void SetReviewTime(std::int64_t stamp);
    static int ShowGameOverLayerCount();
    static void SetShowGameOverLayerCount(int count);
    static int DailyLoginDay();
    static void SetDailyLoginDay(int day);
    static bool IsShowRate();
    static void SetIsShowRate(bool show);
    static int LastNativeIsClick();
    static void SetLastNativeIsClick(int clicked);
    static std::string LastNativeRevenue();
    static void SetLastNativeRevenue(std::string_view revenue);
    // True on the first call of a new day (and marks the day): the daily login popup.
    static bool isShowDailyLogin();
    // True on the first call of a new day (and marks the day): the level entry counter.
    static bool isRefreshEnterScene();

    // The song's progress; nothing when the song is not in the catalogue.
    static std::optional<LocalSongData> getLocalSongData(int songId);
    // The progress of a catalogue row (what getLocalSongData answers for its id).
    static LocalSongData getLocalSongData(const SongListData& song);
    static void setLocalSongData(int songId, const LocalSongData& localData);
    // Whether the skin is unlocked (5001 always is).
    static bool GetLocalSkinData(int skinId);
    static void SetLocalSkinData(int skinId, bool isUnlock);
    static LocalShopItemData getLocalShopItemData(ShopType shopType, int id);
    static void setLocalShopItemData(const LocalShopItemData& localData);
    // The key of a shop record ("shop_Ball_3").
    static std::string ShopItemKey(ShopType shopType, int id);

    static int getMyDiamond();
    // Adds `value` (never below 0), refreshes the screens, reports it; returns the new balance.
    static int changeMyDiamond(int value, std::string_view from = "");
    // The balance change alone, for a change inside a transaction: the caller reports it
    // (trackDiamondChange) once the transaction is kept, and not when it failed.
    static int changeMyDiamondUntracked(int value);
    static void trackDiamondChange(int value);
    static int getMyTiLi();
    static int changeMyTiLi(int value);
    static int getMyGold();
    static int changeMyGold(int value);
    static int getMyExp();
    // Adds `value` (never below 0); returns false.
    static bool changeMyExp(int value);
    // The level of the current experience.
    static int getMyLevel();
    // The best stars summed over the song list (the guide song not counted).
    static int getStar();
    static int getPlayCount();
    // Adds one run; returns the new count.
    static int addPlayCount();
    // "id_" and the device id's last six characters, or a random number when there is no usable id.
    static std::string getMyName();

    static int getChapterStarState(int chapter, int star);
    static void changeChapterStarState(int chapter, int star, int state);
    // The key is `path` formatted with `args` ("Login{0}").
    static int GetAccrualValueState(std::string_view path,
                                    std::initializer_list<engine::text::FormatArg> args);
    static void ChangeAccrualValueState(std::string_view path,
                                        std::initializer_list<engine::text::FormatArg> args, int state);
    static int getShopUsing(ShopType shopType);
    static void setShopUsing(ShopType shopType, int id);

    static float getSensitivity();
    static void setSensitivity(float value);
    static int getIsVibrate();
    static void setIsVibrate(int value);

    static int GetNativeCnt(std::string_view unitId);
    // Reads the count, adds 1, keeps it in _nativeCnt, stores and returns it.
    static int NativeCntAdd(std::string_view unitId);

    // Raises the retention day to the whole days since the first day; once per start-up.
    static void UpdateLastGamePlayed();

    // Called after every currency change so open screens show the new figures (the screens register it).
    static void SetScreenRefresher(std::function<void()> refresher);
    // Called once per session, on the first write of the player's data that fails (a full disk), so the
    // player learns that progress is not being saved while play goes on. Null: nobody is told.
    static void SetSaveFailureNotice(std::function<void()> tell);
};

}  // namespace arcroll
