/*
 * Plays scripted pointer actions through the static Input, one update per frame, and checks the
 * press, hold and release states that come out.
 */
#include <gtest/gtest.h>

#include "engine/input/ScriptedInput.h"

namespace engine::input {
namespace {

struct Frame {
    bool down, held, up;
    float x;
};

// Input is shared by all tests, so it is reset first, and the source is detached at the end
// because the script belongs to the caller.
std::vector<Frame> run(ScriptedInput& script, int frames) {
    Input::reset();
    Input::setSource(&script);
    std::vector<Frame> out;
    for (int i = 0; i < frames; ++i) {
        Input::update();
        out.push_back({Input::getPointerDown(), Input::getPointer(), Input::getPointerUp(),
                       Input::pointerPosition().x});
    }
    Input::setSource(nullptr);
    return out;
}

TEST(ScriptedInput, EdgesAndDrag) {
    ScriptedInput s;
    // Frame 0 waits, 1 presses, 2 to 4 drag in steps of (190 - 100) / 3 = 30, 5 releases and 6
    // presses again.
    s.wait(1).press(100).dragTo(190, 0, 3).release().press(50);
    const auto f = run(s, 8);
    EXPECT_FALSE(f[0].held);
    EXPECT_TRUE(f[1].down && f[1].held);
    EXPECT_EQ(f[1].x, 100);
    EXPECT_FALSE(f[2].down);
    EXPECT_EQ(f[2].x, 130);
    EXPECT_EQ(f[4].x, 190);
    EXPECT_TRUE(f[5].up && !f[5].held);
    EXPECT_TRUE(f[6].down);
    EXPECT_EQ(f[6].x, 50);
    // Out of script: still held, no new edge.
    EXPECT_TRUE(f[7].held && !f[7].down);
}

TEST(ScriptedInput, PressWhileHeldReleasesFirst) {
    ScriptedInput s;
    // The second press takes two frames: a release in frame 1, then the press at 20 in frame 2.
    s.press(10).press(20);
    const auto f = run(s, 3);
    EXPECT_TRUE(f[0].down);
    EXPECT_TRUE(f[1].up);
    EXPECT_TRUE(f[2].down);
    EXPECT_EQ(f[2].x, 20);
}

TEST(Input, NoSourceMeansReleased) {
    Input::reset();
    Input::setSource(nullptr);
    Input::update();
    EXPECT_FALSE(Input::getPointer());
    EXPECT_FALSE(Input::getPointerDown());
}

}  // namespace
}  // namespace engine::input
