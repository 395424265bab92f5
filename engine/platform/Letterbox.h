#pragma once

#include <cstdint>

namespace engine {

// Where the game's picture sits in the window, in drawable pixels (x from the left).
struct GameArea {
    int x = 0;
    int width = 0;
    int height = 0;
};

// The game is laid out for a screen of `designWidth` x `designHeight` (a phone held
// upright). A window wider than that shape shows the whole height of the game, centred,
// with side bars; a narrower one shows the game over the whole window (the canvas
// scaler fits the layout to it).
GameArea fitGameArea(int drawableWidth, int drawableHeight, int designWidth, int designHeight);

// Draws the game into a picture of the game area's size and shows it centred between
// the side bars. Needs the window's GL context current.
class Letterbox {
public:
    // The game's design size (see fitGameArea).
    Letterbox(int designWidth, int designHeight) : designWidth_(designWidth), designHeight_(designHeight) {}
    ~Letterbox();
    Letterbox(const Letterbox&) = delete;
    Letterbox& operator=(const Letterbox&) = delete;

    // Follows the window's drawable size; returns the framebuffer the game draws into
    // (0, the window itself, when there are no bars).
    std::uint32_t resize(int drawableWidth, int drawableHeight);
    const GameArea& area() const { return area_; }
    // Puts the drawn picture between the bars (nothing to do without bars).
    void present();

private:
    void release();

    int designWidth_;
    int designHeight_;
    GameArea area_;
    int drawableWidth_ = 0;
    std::uint32_t framebuffer_ = 0;
    std::uint32_t colour_ = 0;
    std::uint32_t depth_ = 0;
};

}  // namespace engine
