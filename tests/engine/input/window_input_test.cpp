// The window's pointer, steering and confirm and back keys, fed the platform's typed events.
#include <gtest/gtest.h>

#include "engine/input/WindowInput.h"
#include "engine/platform/Letterbox.h"

namespace engine::input {
namespace {

using Kind = PlatformEvent::Kind;

PlatformEvent key(KeyCode code, bool down, bool repeat = false) {
    PlatformEvent e;
    e.kind = down ? Kind::KeyPressed : Kind::KeyReleased;
    e.key = code;
    e.repeat = repeat;
    return e;
}

PlatformEvent pointer(Kind kind, float x, float y) {
    PlatformEvent e;
    e.kind = kind;
    e.position = {x, y};
    return e;
}

PlatformEvent padAxis(PadAxis axis, float value) {
    PlatformEvent e;
    e.kind = Kind::PadAxisMoved;
    e.axis = axis;
    e.value = value;
    return e;
}

TEST(WindowInput, MouseDragReachesThePointerInScreenPixels) {
    WindowInput input;
    input.setPixelScale({2.0f, 2.0f});  // a high-DPI screen
    input.handleEvent(pointer(Kind::PointerPressed, 100, 300));
    input.handleEvent(pointer(Kind::PointerMoved, 130, 300));
    PointerState p = input.poll();
    EXPECT_TRUE(p.pressed);
    EXPECT_FLOAT_EQ(p.position.x, 260.0f);
    input.handleEvent(pointer(Kind::PointerReleased, 130, 300));
    EXPECT_FALSE(input.poll().pressed);
}

// A quick click can press and release between two frames: the frame after still sees
// the pointer down where it was pressed, and the frame after that sees it released.
TEST(WindowInput, AClickWithinOneFrameIsHeldForOneFrame) {
    WindowInput input;
    input.handleEvent(pointer(Kind::PointerPressed, 100, 300));
    input.handleEvent(pointer(Kind::PointerReleased, 100, 300));
    Input::reset();
    Input::setSource(&input);
    Input::update();
    EXPECT_TRUE(Input::getPointerDown());
    EXPECT_FLOAT_EQ(Input::pointerPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(Input::pointerPosition().y, 300.0f);
    Input::update();
    EXPECT_TRUE(Input::getPointerUp());
    Input::update();
    EXPECT_FALSE(Input::getPointer());  // one click, one frame
    Input::setSource(nullptr);
}

// A landscape window shows the portrait game centred between side bars; the pointer
// lands in the game's own pixels, counted from the left bar's edge.
TEST(WindowInput, AWideWindowCentresThePortraitGameBetweenSideBars) {
    const GameArea wide = fitGameArea(1920, 1080, 540, 1170);
    EXPECT_EQ(wide.width, 498);
    EXPECT_EQ(wide.height, 1080);
    EXPECT_EQ(wide.x, (1920 - 498) / 2);
    for (const auto& [w, h] : {std::pair{540, 1170}, {540, 1400}, {300, 1170}}) {
        const GameArea tall = fitGameArea(w, h, 540, 1170);  // as tall as the phone or taller: no bars
        EXPECT_EQ(tall.x, 0);
        EXPECT_EQ(tall.width, w);
        EXPECT_EQ(tall.height, h);
    }
    WindowInput input;
    input.setPixelOffset({static_cast<float>(wide.x), 0.0f});
    input.handleEvent(pointer(Kind::PointerPressed, static_cast<float>(wide.x + 10), 500));
    EXPECT_FLOAT_EQ(input.poll().position.x, 10.0f);
}

// Wheel notches add up between frames and reach one frame.
TEST(WindowInput, WheelNotchesReachTheNextFrameOnce) {
    WindowInput input;
    PlatformEvent e;
    e.kind = Kind::Wheel;
    e.wheel = -1.0f;
    input.handleEvent(e);
    input.handleEvent(e);
    e.wheel = -0.5f;
    input.handleEvent(e);
    EXPECT_FLOAT_EQ(input.poll().wheel, -2.5f);
    EXPECT_FLOAT_EQ(input.poll().wheel, 0.0f);
}

TEST(WindowInput, ArrowKeysAndTheStickDragAVirtualFinger) {
    WindowInput input;
    input.setFrameTime(0.1f);
    input.handleEvent(pointer(Kind::PointerMoved, 270, 900));
    input.handleEvent(key(KeyCode::Right, true));
    const PointerState grip = input.poll();
    EXPECT_TRUE(grip.pressed);
    EXPECT_FLOAT_EQ(grip.position.x, 270.0f);  // the press frame moves nothing
    EXPECT_FLOAT_EQ(input.poll().position.x, 270.0f + input.steerSpeed * 0.1f);
    input.handleEvent(key(KeyCode::Right, false));
    EXPECT_FALSE(input.poll().pressed);

    input.handleEvent(padAxis(PadAxis::LeftX, -1.0f));
    input.poll();
    EXPECT_NEAR(input.poll().position.x, 270.0f - input.steerSpeed * 0.1f, 1e-3);
    input.handleEvent(padAxis(PadAxis::LeftX, 0.09f));  // inside the dead zone
    EXPECT_FALSE(input.poll().pressed);
}

// Keys, pad buttons and a pushed stick tell the idle watcher the player is there,
// once each; mouse motion alone and a stick resting in its dead zone do not.
TEST(WindowInput, KeysButtonsAndTheStickCountAsActivity) {
    WindowInput input;
    PlatformEvent button;
    button.kind = Kind::PadButtonPressed;
    struct Case {
        const char* what;
        PlatformEvent event;
        bool counts;
    };
    for (const Case& c :
         {Case{"mouse motion", pointer(Kind::PointerMoved, 10, 10), false},
          Case{"a key", key(KeyCode::Unknown, true), true}, Case{"a pad button", button, true},
          Case{"a resting stick", padAxis(PadAxis::Other, 0.06f), false},
          Case{"a pushed stick", padAxis(PadAxis::Other, 0.6f), true}}) {
        input.handleEvent(c.event);
        input.poll();
        EXPECT_EQ(input.tookOtherInput(), c.counts) << c.what;
        input.poll();
        EXPECT_FALSE(input.tookOtherInput()) << c.what << ", a frame later";
    }
}

// Enter, the keypad's Enter and Space confirm; Escape and a phone's back button go
// back: once per press, on the next frame only, never on a held key's repeats.
TEST(WindowInput, ConfirmAndBackKeysReachTheNextFrameOncePerPress) {
    struct Case {
        KeyCode code;
        bool confirm, back;
    };
    for (const Case c : {Case{KeyCode::Enter, true, false}, Case{KeyCode::KeypadEnter, true, false},
                         Case{KeyCode::Space, true, false}, Case{KeyCode::Escape, false, true},
                         Case{KeyCode::Back, false, true}, Case{KeyCode::P, false, false},
                         Case{KeyCode::F11, false, false}}) {
        WindowInput input;
        Input::reset();
        Input::setSource(&input);
        input.handleEvent(key(c.code, true));
        input.handleEvent(key(c.code, false));
        Input::update();
        EXPECT_EQ(Input::confirmPressed(), c.confirm) << static_cast<int>(c.code);
        EXPECT_EQ(Input::backPressed(), c.back) << static_cast<int>(c.code);
        EXPECT_FALSE(Input::getPointer()) << "a key is no tap";
        input.handleEvent(key(c.code, true, true));  // the system repeating a held key
        Input::update();
        EXPECT_FALSE(Input::confirmPressed() || Input::backPressed()) << static_cast<int>(c.code);
        Input::setSource(nullptr);
    }
}

}  // namespace
}  // namespace engine::input
