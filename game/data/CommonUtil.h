#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/core/Consts.h"
#include "game/core/GameClock.h"

namespace engine {
class GameObject;
namespace render {
class Camera;
}
namespace ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class SpriteAtlas;
class Text;
class UiMaterial;
struct Sprite;
}  // namespace ui
}  // namespace engine

namespace arcroll {

// A local date and time of day.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// Time stamps, digests, dates, strings and small maths used across the game.
class CommonUtil {
public:
    // Whole seconds / milliseconds since 1970-01-01 00:00:00 UTC.
    static std::int64_t getTimeStamp_Second();
    static std::int64_t getTimeStamp_Millisecond();
    // MD5 of the UTF-8 text as 32 lower-case hexadecimal digits.
    static std::string GetMD5(std::string_view password);
    // The current wall clock at UTC+8.
    static LocalDateTime localTimeToBeiJing();
    // The device's available memory in whole mebibytes (logged).
    static std::int64_t GetAvailableMemory();
    // Replaces the memory query (bytes; the device layer plugs in; tests).
    static void SetAvailableMemoryQuery(std::function<std::int64_t()> query);

    // A stopwatch: start, and milliseconds since the last start.
    static void jishi_start();
    static std::int64_t jishi_end();

    static int getCurYear();
    static int getCurMonth();
    static int getCurDay();
    static int getCurHour();
    static int getCurMinute();
    static int getCurSecond();
    // "2024/3" and "2024/3/9": no leading zeros.
    static std::string getCurYearMonth();
    static std::string getCurYearMonthDay();
    // The number of days of the current month.
    static int getCurMonthAllDays();
    // The local date-time `timeStamp` seconds after 1970-01-01 00:00 UTC.
    static LocalDateTime StampToDateTime(std::int64_t timeStamp);
    // Whole calendar days from the first date text to the second (0 when either does not read).
    static int tianshucha(std::string_view data_old, std::string_view data_new);
    // Whole seconds from the first date-time text to the second (0 when either does not read).
    static std::int64_t miaoshucha(std::string_view data_old, std::string_view data_new);
    // Reads "2024-03-09", "2024/3/9" and either followed by " 13:05:00".
    static std::optional<LocalDateTime> ParseDateTime(std::string_view text);
    // Whether `now` is on a later local calendar day than `before`.
    static bool IsNewerDay(GameClock::Clock::time_point before, GameClock::Clock::time_point now);

    // "2024/3/9 10:00" gives "2024/03/09"; texts of fewer than three parts are returned as they are.
    static std::string formatTime(std::string_view time);
    // `num` left-padded with '0' to `weishu` characters.
    static std::string intToStrBu0(int num, int weishu);
    // Splits at `c` into `list` (cleared first; a trailing piece without `c` is added too).
    static void splitStr(std::string_view str, std::vector<std::string>& list, char c);
    // The first or the second piece as an integer (0 when missing or not a number).
    static int splitStr_Start(std::string_view str, char c);
    static int splitStr_End(std::string_view str, char c);
    // Whether the text ends with `c`.
    static bool splitStrIsPerfect(std::string_view str, char c);
    // The text after the last `c` (the whole text when there is none).
    static std::string subStringEndByChar(std::string_view str, char c);
    // Whether a non-empty `containStr` occurs in `sourceStr`.
    static bool isStrContain(std::string_view sourceStr, std::string_view containStr);
    // x of item `index` of `size` items `jiange` apart, centred on `centerPosX`.
    static float getPosX(int size, float jiange, int index, float centerPosX);
    // The code of the first character (0 for an empty text).
    static int charToAsc(std::string_view character);
    static float angleToRadian(float angle);
    static float twoObjDistance_3D(float ax, float ay, float az, float bx, float by, float bz);
    // On the x-z plane.
    static float twoObjDistance_2D(float ax, float az, float bx, float bz);
    // On the y-z plane.
    static float twoObjDistance_2D_2(float ay, float az, float by, float bz);
    // Between two points of a plane.
    static float twoPointDistance_2D(float ax, float ay, float bx, float by);

    // The device's unique identifier (empty when there is none).
    static std::string getUID();
    // Replaces where the identifier comes from (the device layer plugs in; tests).
    static void SetUIDSource(std::function<std::string()> source);

    // Widgets, sprites and UI geometry (CommonUtilUi.cpp). Canvas points are in the units of the main
    // canvas "Canvas" (y up); screen points in pixels (y down), as the pointer gives them.

    // Sets `btn`'s interactable flag and its child "Image" to full alpha (enabled) or 125/255.
    static void setButtonEnable(engine::ui::Button* btn, bool enable);
    // Draws `img` in grey through the material "materials/ImageGray", or with no material.
    static void setGray(engine::ui::Image* img, bool isGray);
    // The grey material, loaded on first use (null when the package lacks it).
    static std::shared_ptr<engine::ui::UiMaterial> ImageGray();
    // Shows or hides `obj` by its horizontal scale (1 or 0), keeping its place in layouts.
    static void setVisible(engine::GameObject* obj, bool visible);
    // Colours from 0..255 components.
    static void setImageColor(engine::ui::Image* img, int r, int g, int b, int a = 255);
    static void setFontColor(engine::ui::Text* text, int r, int g, int b, int a = 255);
    // Sprite `name` of the packaged atlas `atlas` ("Atlas/<atlas>"); null when either is missing.
    static const engine::ui::Sprite* getSprite(const std::string& atlas, const std::string& name);
    // The packaged atlas "Atlas/<atlas>": the texture the UI's sprites are cut from.
    static std::shared_ptr<engine::ui::SpriteAtlas> GetTexture(const std::string& atlas);
    // A packaged UI material by path ("materials/ImageGray").
    static std::shared_ptr<engine::ui::UiMaterial> GetMaterial(const std::string& path);
    // Puts sprite `name` of atlas `atlas` on `img`; false (the image keeps its sprite) when it is missing.
    static bool setImageSprite(engine::ui::Image* img, const std::string& atlas, const std::string& name);
    // Whether the pointer lies inside `content`'s rectangle on screen.
    static bool mousePosIsInContent(const engine::ui::RectTransform* content);
    // Whether the canvas point `uiPos` lies inside `content`.
    static bool uiPosIsInContent(glm::vec2 uiPos, const engine::ui::RectTransform* content);
    // Where the world point `world` seen by `camera` lands on the main canvas.
    static glm::vec2 WorldPosToUI(const engine::render::Camera& camera, glm::vec3 world);
    // The world point under canvas point `uiPos` at `distance` in front of `camera`.
    static glm::vec3 UiPosToWorld(const engine::render::Camera& camera, glm::vec2 uiPos, float distance);
    // Lets the player scroll `view` or not (a locked view also stops gliding).
    static void setScrollViewEnable(engine::ui::ScrollRect* view, bool enable);
    // The pointer position on the main canvas.
    static glm::vec2 getCurMousePosToUI();
    // Whether the shorter screen side over the longer exceeds 0.6.
    static bool isTablet();

    // Grants one reward (RewardGrant.cpp): type 2 adds `value` diamonds; type 1 unlocks the first
    // locked song of the table at or above id `value` (the guide song never), else gives diamonds
    // instead (1000 from the key chests, 200 elsewhere); other types grant nothing.
    static void GetReward(int type, int value, Consts::Layer layer);
    // The diamonds a type-1 reward gives when no song is left to unlock.
    static int SongRewardFallbackDiamonds(Consts::Layer layer);
};

}  // namespace arcroll
