/*
 * Keeps the player's progress, balances, settings and day markers in Preferences, with a few run
 * flags held only in memory. Getters read the store on each call and supply a default or repair an
 * unusable value, while setters write straight through. Song, skin and shop states are small texts
 * joined by underscores, laid over defaults taken from the catalogue rows. Screens and platform
 * code plug in through the hooks in Sources, which balance changes, language choice and save
 * failures call. Some getters also write, notably the day markers and the first-played date.
 */
#include "game/data/GameData.h"

#include <algorithm>
#include <array>
#include <climits>
#include <random>

#include "engine/storage/Preferences.h"
#include "engine/text/Numbers.h"
#include "engine/text/Utf8.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/core/Consts.h"
#include "game/core/GameClock.h"
#include "game/core/GameLog.h"
#include "game/data/CommonUtil.h"
#include "game/data/Entities.h"
#include "game/data/SystemLanguage.h"
#include "game/data/Tables.h"

namespace arcroll {

using engine::Preferences;

namespace {

// Stands in for a marker that is absent or unreadable, so any present-day date counts as later and
// the marker passes.
constexpr CalendarDate kNeverMarked{2000, 1, 1};

// Hooks installed from outside, each of which may be empty, and the latch that limits the
// save-failure notice to one showing.
struct Sources {
    std::function<std::string()> systemLanguage;
    std::function<std::optional<std::vector<std::string>>()> supportedLanguages;
    std::function<void()> refreshScreens;
    std::function<void()> tellSaveFailure;
    bool toldSaveFailure = false;
};

// A function-local static is built on first use, so a hook can be installed before this file's
// other statics are initialised.
Sources& sources() {
    static Sources s;
    return s;
}

std::mt19937& rng() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// The clamp happens in 64 bits, before the narrowing cast, which would otherwise wrap a large
// value to an unrelated number.
int clampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

std::string keyText(int id) {
    return std::to_string(id);
}

// A day marker: true (and today stored) when today is a later date than the stored one.
bool passDayMarker(std::string_view key) {
    const auto stored = GameClock::FromText(Preferences::getString(key)).value_or(kNeverMarked);
    const auto today = GameClock::Today();
    // Strictly later: with 5 March stored, 5 March gives false, and so does a clock set back to 4
    // March; 6 March gives true.
    if (today > stored) {
        Preferences::setString(key, GameClock::ToText(today));
        return true;
    }
    return false;
}

// A balance as stored, held to the int range: a value written beyond it (by an
// older build or a hand-edited file) is the nearest int, not a reset to 0.
int readBalance(std::string_view key) {
    return clampToInt(Preferences::getInt64(key, 0));
}

// Adds `value` to an int key, never below 0 nor past the int range.
int addClamped(std::string_view key, int value) {
    // Summed in 64 bits so it cannot overflow: 2147483647 + 100 is cut back to 2147483647, and 30
    // - 50 = -20 becomes 0.
    const std::int64_t sum = static_cast<std::int64_t>(readBalance(key)) + value;
    const int balance = clampToInt(std::max<std::int64_t>(0, sum));
    Preferences::setInt(key, balance);
    return balance;
}

void refreshScreens() {
    if (const auto& refresh = sources().refreshScreens) {
        refresh();
    }
}

// An empty unit id uses the common counter "NativeCount"; an id such as "a1" gets its own,
// "NativeCount_a1".
std::string nativeKey(std::string_view unitId) {
    return unitId.empty() ? std::string("NativeCount") : "NativeCount_" + std::string(unitId);
}

}  // namespace

// These start values are repeated in ResetRunFlags(), so a change to one must be made in both
// places.
bool GameData::IsNoAds = true;
bool GameData::IsNewUser = false;
bool GameData::IsShowDeadAD = false;
std::string GameData::CountryCode;
bool GameData::IsReplay = false;
int GameData::SceneId = 0;
float GameData::GameProcess = 0;
int GameData::_nativeCnt = 0;

// Restores the in-memory state only: stored preferences and the installed hooks stay as they are,
// and the save-failure notice may show once more.
void GameData::ResetRunFlags() {
    IsNoAds = true;
    IsNewUser = false;
    IsShowDeadAD = false;
    CountryCode.clear();
    IsReplay = false;
    SceneId = 0;
    GameProcess = 0;
    _nativeCnt = 0;
    sources().toldSaveFailure = false;
}

std::string_view GameData::PrefsKey(PrefsType type) {
    // Indexed by the enumerator's number, so the order must follow PrefsType. The texts are the
    // keys of existing saves, so respelling one, even an odd one, would lose its stored value. A
    // value past the end makes at() throw.
    static constexpr std::array<std::string_view, 10> kKeys = {
        "UserFirstGamePlayedDate",
        "LastRetentionSendDay",
        "UserAdiShowCount",
        "UserAdvShowCount",
        "FirstOpenKeyReward",
        "KetCount",
        "LastSongPlay",
        "SkinId",
        "GameSceneEnterCnt",
        "LocalThreeStarCnt",
    };
    return kKeys.at(static_cast<std::size_t>(type));
}

int GameData::GetInt(PrefsType type, int defVal) {
    return Preferences::getInt(PrefsKey(type), defVal);
}
void GameData::SetInt(PrefsType type, int val) {
    Preferences::setInt(PrefsKey(type), val);
}
std::string GameData::GetString(PrefsType type, std::string_view defVal) {
    return Preferences::getString(PrefsKey(type), defVal);
}
void GameData::SetString(PrefsType type, std::string_view val) {
    Preferences::setString(PrefsKey(type), val);
}

std::string GameData::UserFirstGamePlayedDate() {
    auto date = GetString(PrefsType::UserFirstGamePlayedDate);
    // The first read fixes the date: today is stored at once, so later calls keep returning the
    // same day.
    if (date.empty()) {
        date = GameClock::ToText(GameClock::Today());
        SetString(PrefsType::UserFirstGamePlayedDate, date);
    }
    return date;
}
void GameData::SetUserFirstGamePlayedDate(std::string_view date) {
    SetString(PrefsType::UserFirstGamePlayedDate, date);
}

int GameData::UserRetentionDay() {
    return GetInt(PrefsType::LastRetentionSendDay, 0);
}
void GameData::SetUserRetentionDay(int days) {
    SetInt(PrefsType::LastRetentionSendDay, days);
}
int GameData::UserAdiShowCount() {
    return GetInt(PrefsType::UserAdiShowCount, 0);
}
void GameData::SetUserAdiShowCount(int count) {
    SetInt(PrefsType::UserAdiShowCount, count);
}
int GameData::UserAdvShowCount() {
    return GetInt(PrefsType::UserAdvShowCount, 0);
}
void GameData::SetUserAdvShowCount(int count) {
    SetInt(PrefsType::UserAdvShowCount, count);
}
bool GameData::IsFirstOpenKeyReward() {
    return GetInt(PrefsType::FirstOpenKeyReward, 0) == 1;
}
void GameData::SetIsFirstOpenKeyReward(bool opened) {
    SetInt(PrefsType::FirstOpenKeyReward, opened ? 1 : 0);
}
int GameData::KeyCnt() {
    return GetInt(PrefsType::KetCount, 0);
}
void GameData::SetKeyCnt(int count) {
    // Only the write is limited: a negative count is stored as 0 and one above kMaxStoredKeys as
    // that maximum.
    SetInt(PrefsType::KetCount, std::clamp(count, 0, kMaxStoredKeys));
}

int GameData::LastSongPlayId() {
    const auto& songs = SongListEntity::getInstance();
    const int stored = GetInt(PrefsType::LastSongPlay, songs.guideSongId);
    // An id that no longer has a row is replaced by the guide song for the caller; the stored
    // value itself is left alone.
    return songs.getDataBySongId(stored) ? stored : songs.guideSongId;
}
void GameData::SetLastSongPlayId(int songId) {
    SetInt(PrefsType::LastSongPlay, songId);
}

int GameData::SkinId() {
    const int stored = GetInt(PrefsType::SkinId, kDefaultSkinId);
    // A skin missing from the table falls back to the default for the caller, again without
    // rewriting the stored id.
    return SkinTable::Instance()->GetSkinData(stored) ? stored : kDefaultSkinId;
}
void GameData::SetSkinId(int skinId) {
    SetInt(PrefsType::SkinId, skinId);
}

int GameData::GameSceneEnterCnt() {
    // The new day's mark and its zero count land together: a day marked with
    // yesterday's count left behind would read that count all day.
    Preferences::Transaction tx;
    // This check stores today's date when it returns true, so the zero must be written in the same
    // transaction.
    if (isRefreshEnterScene()) {
        SetInt(PrefsType::GameSceneEnterCnt, 0);
        tx.commit();
        return 0;
    }
    return GetInt(PrefsType::GameSceneEnterCnt, 0);
}
void GameData::SetGameSceneEnterCnt(int count) {
    Preferences::Transaction tx;
    // Marking today along with the count keeps the next GameSceneEnterCnt() from taking the day as
    // new and zeroing what was just set.
    Preferences::setString("LoginScene", GameClock::ToText(GameClock::Today()));
    SetInt(PrefsType::GameSceneEnterCnt, count);
    tx.commit();
}

int GameData::localThreeStarCnt() {
    return GetInt(PrefsType::LocalThreeStarCnt, 0);
}
void GameData::SetlocalThreeStarCnt(int count) {
    SetInt(PrefsType::LocalThreeStarCnt, count);
}

void GameData::SetSystemLanguageSource(std::function<std::string()> source) {
    sources().systemLanguage = std::move(source);
}
void GameData::SetSupportedLanguagesSource(std::function<std::optional<std::vector<std::string>>()> source) {
    sources().supportedLanguages = std::move(source);
}

std::string GameData::DeviceSystemLanguage() {
    if (const auto& source = sources().systemLanguage) {
        return source();
    }
    return SystemLanguageOfEnvironment();
}

// Returns the chosen language only if it is a known system language name, so a stored custom text
// comes out as "Unknown".
std::string GameData::SystemLanguage() {
    auto language = Language();
    return IsSystemLanguageName(language) ? language : std::string("Unknown");
}

// A language stored by SetLanguage() wins outright and is not checked against the supported list.
// Otherwise the device's language is used if it is supported. The result is not stored, so it
// keeps following the device until a language is set.
std::string GameData::Language() {
    auto stored = Preferences::getString("Language");
    if (!stored.empty()) {
        return stored;
    }
    std::string name = DeviceSystemLanguage();
    // Plain "Chinese" does not say which script, so it is mapped to "ChineseSimplified" before the
    // supported list is searched.
    if (name == "Chinese") {
        name = "ChineseSimplified";
    } else if (name.empty() || name == "Unknown") {
        name = "English";
    }
    if (const auto& source = sources().supportedLanguages) {
        if (const auto supported = source()) {
            if (std::find(supported->begin(), supported->end(), name) != supported->end()) {
                return name;
            }
        }
    }
    // Reached when the name is not in the list, and also when no source is installed or it has no
    // list to give.
    return "English";
}
void GameData::SetLanguage(std::string_view language) {
    Preferences::setString("Language", language);
}

std::string GameData::ABTestName() {
    auto stored = Preferences::getString("ab_test_name");
    if (stored.empty()) {
        // Drawn once and then kept, so a player stays in one group: 0 to 50 gives "_A" and 51 to
        // 99 gives "_B". The version in the name is the one running at the draw and does not
        // change with updates.
        const int r = std::uniform_int_distribution<int>(0, 99)(rng());
        stored = Consts::ApplicationVersion() + (r > 50 ? "_B" : "_A");
        Preferences::setString("ab_test_name", stored);
    }
    return stored;
}

std::int64_t GameData::ReviewTime() {
    // The stamp is stored as text to carry the full 64 bits; text that does not parse counts as 0.
    return engine::text::parseInt64(Preferences::getString("ReviewTime", "0")).value_or(0);
}
void GameData::SetReviewTime(std::int64_t stamp) {
    Preferences::setString("ReviewTime", std::to_string(stamp));
}

int GameData::ShowGameOverLayerCount() {
    return Preferences::getInt("ShowGameOverLayerCount", 0);
}
void GameData::SetShowGameOverLayerCount(int count) {
    Preferences::setInt("ShowGameOverLayerCount", count);
}
int GameData::DailyLoginDay() {
    return Preferences::getInt("DailyLoginDay", 0);
}
void GameData::SetDailyLoginDay(int day) {
    Preferences::setInt("DailyLoginDay", day);
}
bool GameData::IsShowRate() {
    return Preferences::getInt("ShowRate", 1) == 1;
}
void GameData::SetIsShowRate(bool show) {
    Preferences::setInt("ShowRate", show ? 1 : 0);
}
int GameData::LastNativeIsClick() {
    return Preferences::getInt("LastNativeIsClick", 0);
}
void GameData::SetLastNativeIsClick(int clicked) {
    Preferences::setInt("LastNativeIsClick", clicked);
}
std::string GameData::LastNativeRevenue() {
    return Preferences::getString("LastNativeRevenue");
}
void GameData::SetLastNativeRevenue(std::string_view revenue) {
    Preferences::setString("LastNativeRevenue", revenue);
}

bool GameData::isShowDailyLogin() {
    // Asking also marks the day, so only the first call of a day returns true; a caller must keep
    // the answer rather than ask again.
    return passDayMarker("DailyLoginDate");
}
bool GameData::isRefreshEnterScene() {
    return passDayMarker("LoginScene");
}

std::optional<LocalSongData> GameData::getLocalSongData(int songId) {
    // An id without a catalogue row gives nullopt, even if a state was once saved for it.
    const SongListData* song = SongListEntity::getInstance().getDataBySongId(songId);
    if (!song) {
        return std::nullopt;
    }
    return getLocalSongData(*song);
}

LocalSongData GameData::getLocalSongData(const SongListData& song) {
    // Without a saved state, a song of unlockType 0 starts unlocked and any other starts locked,
    // with no stars and no score.
    LocalSongData data(song.id, song.unlockType == 0 ? 1 : 0, 0, 0);
    const auto text = Preferences::getString(keyText(song.id));
    if (!text.empty()) {
        const auto parts = engine::text::split(text, '_');
        // For "1002_1_3_4500" the parts give unlocked, 3 stars and best score 4500; the id part is
        // not read back. A text with fewer than four parts leaves the defaults, while a field that
        // does not parse becomes 0.
        if (parts.size() > 3) {
            data.isUnlock = engine::text::parseInt(parts[1]).value_or(0);
            data.starNum = engine::text::parseInt(parts[2]).value_or(0);
            data.bestScore = engine::text::parseInt(parts[3]).value_or(0);
        }
    }
    return data;
}

void GameData::setLocalSongData(int songId, const LocalSongData& localData) {
    // The field order is the one getLocalSongData() splits by position, so both must change
    // together, and old saves would still have the old order.
    const auto text = engine::text::formatText("{0}_{1}_{2}_{3}", localData.id, localData.isUnlock,
                                               localData.starNum, localData.bestScore);
    Preferences::setString(keyText(songId), text);
    GameLog::Info("setLocalSongData.localDataStr=" + text);
}

bool GameData::GetLocalSkinData(int skinId) {
    // The default skin is owned without any stored entry, so not even SetLocalSkinData() with
    // false can lock it.
    if (skinId == kDefaultSkinId) {
        return true;
    }
    const auto text = Preferences::getString(keyText(skinId));
    if (text.empty()) {
        return false;
    }
    const auto parts = engine::text::split(text, '_');
    // A part that does not parse gives an empty optional, which is unequal to 1, so damaged text
    // means locked.
    return parts.size() >= 2 && engine::text::parseInt(parts[1]) == 1;
}

void GameData::SetLocalSkinData(int skinId, bool isUnlock) {
    Preferences::setString(keyText(skinId), engine::text::formatText("{0}_{1}", skinId, isUnlock ? 1 : 0));
}

std::string GameData::ShopItemKey(ShopType shopType, int id) {
    return "shop_" + std::string(ShopTypeName(shopType)) + "_" + std::to_string(id);
}

LocalShopItemData GameData::getLocalShopItemData(ShopType shopType, int id) {
    const ShopData* row = ShopEntity::getInstance().getData(shopType, id);
    // Without a saved state, an item is unlocked only if it has a row whose unlockType text begins
    // with '1'; an unknown item starts locked.
    LocalShopItemData data(shopType, id, row && row->unlockType.starts_with('1') ? 1 : 0);
    const auto text = Preferences::getString(ShopItemKey(shopType, id));
    if (!text.empty()) {
        const auto parts = engine::text::split(text, '_');
        // The text holds type, id and state, as in "2_5_1"; the key is built from the type's name,
        // but this text carries its number.
        if (parts.size() > 2) {
            data.isUnlock = engine::text::parseInt(parts[2]).value_or(0);
        }
    }
    return data;
}

void GameData::setLocalShopItemData(const LocalShopItemData& localData) {
    const auto text = engine::text::formatText("{0}_{1}_{2}", static_cast<int>(localData.type), localData.id,
                                               localData.isUnlock);
    Preferences::setString(ShopItemKey(localData.type, localData.id), text);
    GameLog::Info("setLocalShopItemData.localDataStr=" + text);
}

int GameData::getMyDiamond() {
    return readBalance("diamond");
}

int GameData::changeMyDiamond(int value, std::string_view /*from*/) {
    // The balance is stored and the screens refreshed before the event goes out. The event carries
    // the requested value, not the change left after clamping.
    const int balance = changeMyDiamondUntracked(value);
    trackDiamondChange(value);
    return balance;
}

// For callers that send the event themselves: pair it with trackDiamondChange() to get the same
// result as changeMyDiamond().
int GameData::changeMyDiamondUntracked(int value) {
    const int balance = addClamped("diamond", value);
    refreshScreens();
    return balance;
}

void GameData::trackDiamondChange(int value) {
    if (value < 0) {
        // Negating INT_MIN overflows an int, so that one value is reported as INT_MAX; -50 is
        // reported as 50 spent.
        const int spent = value == INT_MIN ? INT_MAX : -value;
        AnalyticDataHelper::Track(EventName::cost_diamond,
                                  {{"way", std::string("unlockSong")}, {"value", spent}});
    } else {
        AnalyticDataHelper::Track(EventName::gain_diamond,
                                  {{"way", std::string("overReward")}, {"value", value}});
    }
}

int GameData::getMyTiLi() {
    return readBalance("tili");
}
int GameData::changeMyTiLi(int value) {
    const int balance = addClamped("tili", value);
    refreshScreens();
    return balance;
}
int GameData::getMyGold() {
    return readBalance("gold");
}
int GameData::changeMyGold(int value) {
    const int balance = addClamped("gold", value);
    refreshScreens();
    return balance;
}
int GameData::getMyExp() {
    return readBalance("exp");
}
bool GameData::changeMyExp(int value) {
    addClamped("exp", value);
    return false;
}
int GameData::getMyLevel() {
    // The level is not stored; it follows from exp and the level rows on each call, so editing the
    // curve changes the level of existing players.
    return LevelEntity::getInstance().getLevelByExp(getMyExp());
}

int GameData::getStar() {
    int total = 0;
    // Reads and splits the saved text of every listed song on each call. The player's own songs
    // come from another source and add nothing here.
    for (const auto& song : SongListEntity::getInstance().list) {
        total += getLocalSongData(song).starNum;
    }
    return total;
}

int GameData::getPlayCount() {
    return Preferences::getInt("PlayCount", 0);
}
int GameData::addPlayCount() {
    const int count = getPlayCount() + 1;
    Preferences::setInt("PlayCount", count);
    return count;
}

std::string GameData::getMyName() {
    const auto uid = CommonUtil::getUID();
    // Uses the last six characters, so a uid ending in "7f3a90" gives "id_7f3a90". A shorter uid
    // gets a random five-digit number, which is drawn anew on each call and not stored.
    if (uid.size() >= 6) {
        return "id_" + uid.substr(uid.size() - 6);
    }
    return "id_" + std::to_string(std::uniform_int_distribution<int>(10000, 99998)(rng()));
}

int GameData::getChapterStarState(int chapter, int star) {
    // Chapter 2 with star 15 uses the key "chapterStar2_15"; a milestone never written reads as
    // state 0.
    return Preferences::getInt(engine::text::formatText("chapterStar{0}_{1}", chapter, star), 0);
}
void GameData::changeChapterStarState(int chapter, int star, int state) {
    Preferences::setInt(engine::text::formatText("chapterStar{0}_{1}", chapter, star), state);
}

int GameData::GetAccrualValueState(std::string_view path,
                                   std::initializer_list<engine::text::FormatArg> args) {
    // The formatted path is itself the key, so reader and writer must pass the same path and the
    // same arguments in the same order.
    return Preferences::getInt(engine::text::formatList(path, args), 0);
}
void GameData::ChangeAccrualValueState(std::string_view path,
                                       std::initializer_list<engine::text::FormatArg> args, int state) {
    Preferences::setInt(engine::text::formatList(path, args), state);
}

int GameData::getShopUsing(ShopType shopType) {
    // Until the player picks something, item 1 of each type counts as the one in use.
    return Preferences::getInt("Using" + std::string(ShopTypeName(shopType)), 1);
}
void GameData::setShopUsing(ShopType shopType, int id) {
    Preferences::setInt("Using" + std::string(ShopTypeName(shopType)), id);
}

float GameData::getSensitivity() {
    return Preferences::getFloat("sensitivity", 1.2f);
}
void GameData::setSensitivity(float value) {
    Preferences::setFloat("sensitivity", value);
}
int GameData::getIsVibrate() {
    return Preferences::getInt("vibrate", 1);
}
void GameData::setIsVibrate(int value) {
    Preferences::setInt("vibrate", value);
}

int GameData::GetNativeCnt(std::string_view unitId) {
    return Preferences::getInt(nativeKey(unitId), 0);
}
int GameData::NativeCntAdd(std::string_view unitId) {
    // The stored count is the one that lasts; _nativeCnt merely holds the result of the latest
    // call, whichever unit it was for.
    _nativeCnt = GetNativeCnt(unitId) + 1;
    Preferences::setInt(nativeKey(unitId), _nativeCnt);
    return _nativeCnt;
}

void GameData::UpdateLastGamePlayed() {
    // On the very first call this getter stores today as the first day, so the distance starts at
    // 0.
    const auto first = GameClock::FromText(UserFirstGamePlayedDate());
    if (!first) {
        return;
    }
    const int days = GameClock::DaysBetween(*first, GameClock::Today());
    // The stored day only grows: after day 3, a clock set back to day 1 leaves it at 3.
    if (days > UserRetentionDay()) {
        SetUserRetentionDay(days);
    }
}

void GameData::SetScreenRefresher(std::function<void()> refresher) {
    sources().refreshScreens = std::move(refresher);
}

void GameData::SetSaveFailureNotice(std::function<void()> tell) {
    sources().tellSaveFailure = std::move(tell);
    // An empty function removes the listener as well, so write failures are no longer passed on to
    // this class.
    if (!sources().tellSaveFailure) {
        Preferences::setWriteFailureListener(nullptr);
        return;
    }
    // The listener captures nothing and looks up the hook when a write fails, so it always uses
    // the notice installed last.
    Preferences::setWriteFailureListener([] {
        Sources& s = sources();
        if (!s.toldSaveFailure && s.tellSaveFailure) {
            // Set before the call, so a notice that itself causes a failing write does not start
            // the notice again.
            s.toldSaveFailure = true;
            s.tellSaveFailure();
        }
    });
}

}  // namespace arcroll
