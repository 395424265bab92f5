#include "game/gameplay/AutoplayInput.h"

#include <algorithm>
#include <cmath>

#include "game/gameplay/BlockScript.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/NoteMath.h"
#include "game/gameplay/PlayerScript.h"

namespace arcroll {

namespace {
// Seconds after its note's time during which the ball is still inside an element.
constexpr float kPassSeconds = 0.06f;

bool steersTo(BlockType t) {
    return t == BlockType::Normal || t == BlockType::Move || t == BlockType::ShrinkArch ||
           t == BlockType::Star || t == BlockType::Diamond;
}

float wrap180(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180.0f)
        a -= 360.0f;
    if (a <= -180.0f)
        a += 360.0f;
    return a;
}
}  // namespace

float AutoplayInput::targetRoll(const BlockScript& block) {
    const NodeData& n = block.songData;
    const float angle = n.type == BlockType::Move ? NoteMath::number(n.moveAB).value_or(n.pos) : n.pos;
    float r = std::fmod(angle - 180.0f, 360.0f);
    return r < 0.0f ? r + 360.0f : r;
}

const BlockScript* AutoplayInput::nextTarget() {
    GameLayer* level = GameLayer::Instance();
    if (!level)
        return nullptr;
    const BlockScript* best = nullptr;
    for (const BlockScript* b : BlockScript::all()) {
        if (!b->isActiveAndEnabled() || !b->isTrueBlock || b->isCollision || !steersTo(b->songData.type))
            continue;
        if (b->time + kPassSeconds < level->musicPlayTime)
            continue;
        // Of two at the same time, the one spawned first (listed first in the chart).
        if (!best || b->time < best->time ||
            (b->time == best->time && b->spawnSerial() < best->spawnSerial()))
            best = b;
    }
    return best;
}

engine::input::PointerState AutoplayInput::poll() {
    GameLayer* level = GameLayer::Instance();
    PlayerScript* ball = PlayerScript::Instance();
    if (!level || !ball || level->gameState != GameLayer::GameState::Gaming) {
        state_.pressed = false;
        return state_;
    }
    // A rewind (a revive) gives the finger no time to move.
    const float music = std::max(0.0f, level->musicPlayTime - lastClock_);
    lastClock_ = level->musicPlayTime;
    if (!state_.pressed) {
        // A fresh grip in the middle of the screen; the press frame turns nothing.
        state_ = {true, {screenWidth / 2.0f, 0.0f}};
        return state_;
    }
    float step = 0.0f;
    if (const BlockScript* target = nextTarget(); target && !ball->isInLuoXuan) {
        const float most = maxDegreesPerSecond * music;
        step = std::clamp(wrap180(targetRoll(*target) - ball->roll()), -most, most);
    }
    const float x = state_.position.x + step;
    if (x < 0.0f || x > screenWidth) {
        // Out of room on the screen: lift the finger and grip again next frame.
        state_.pressed = false;
        return state_;
    }
    state_.position.x = x;
    return state_;
}

}  // namespace arcroll
