/*
 * Works out from a note's fields its numbers, its decoys, how well the ball meets it, what a hit
 * scores and how a spiral turns the ball. Nothing is kept between calls: makeDecoys writes to the
 * caller's vector and hitPoints to the caller's counter. Text parameters go through number, and
 * where it finds none the code here falls back on one of the note's own fields.
 */
#include "game/gameplay/NoteMath.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/text/Numbers.h"

namespace arcroll::NoteMath {

std::optional<float> number(std::string_view text) {
    auto v = engine::text::parseFloat(text);
    // Infinity and NaN count as no number, so they cannot spread into angles and times.
    if (v && !std::isfinite(*v))
        return std::nullopt;
    return v;
}

std::string floatText(float value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminator, so the length comes from res.ptr.
    return std::string(buf, res.ptr);
}

bool fillHasTwoParts(std::string_view fillAB) {
    return std::count(fillAB.begin(), fillAB.end(), '_') == 1;
}

std::optional<std::pair<int, int>> parseFill(std::string_view fillAB) {
    if (!fillHasTwoParts(fillAB))
        return std::nullopt;
    const auto cut = fillAB.find('_');
    auto count = engine::text::parseInt(fillAB.substr(0, cut));
    auto width = engine::text::parseInt(fillAB.substr(cut + 1));
    if (!count || !width)
        return std::nullopt;
    return std::pair{*count, *width};
}

int wrapIndex(int value, int m) {
    if (m <= 0)
        return 0;
    // The remainder takes the sign of `value`: -1 % 5 is -1, which becomes 4. The check above
    // avoids dividing by zero for an empty palette.
    const int r = value % m;
    return r < 0 ? r + m : r;
}

void makeDecoys(const NodeData& n, int curColorIndex, int paletteSize, std::vector<Decoy>& out) {
    out.clear();
    const auto fill = parseFill(n.fillAB);
    if (!fill || fill->first < 1)
        return;
    const int K = fill->first;
    const float w = static_cast<float>(fill->second);
    const float S = n.size;
    // With size 60 and "2_40" the gap is (360 - 140) / 3, about 73.3. From pos 0 the decoys then
    // sit near -123.3 and -236.7; the angles are not wrapped.
    const float gap = (360.0f - (S + static_cast<float>(K) * w)) / static_cast<float>(K + 1);
    // Decoys turn by as much as their main arch does (only a Move note turns).
    const float offset = number(n.moveAB).value_or(n.pos) - n.pos;
    float a = n.pos;
    float prevWidth = S;
    for (int i = 1; i <= K; ++i) {
        a = a - prevWidth / 2.0f - gap - w / 2.0f;
        prevWidth = w;
        Decoy d;
        d.note.time = n.time;
        d.note.type = n.type;
        d.note.pos = a;
        d.note.size = w;
        d.note.moveAB = floatText(a + offset);
        d.note.p1 = n.p1;
        // With three decoys, palette size 5 and current colour 0, the indices are 1, 3 and 4. From
        // four decoys on, those after the first take index 0.
        if (i == 1) {
            d.colorIndex = wrapIndex(curColorIndex + 1, paletteSize);
        } else if (K == 2) {
            d.colorIndex = wrapIndex(curColorIndex - 1, paletteSize);
        } else if (K == 3) {
            d.colorIndex = wrapIndex(curColorIndex - (i == 2 ? 2 : 1), paletteSize);
        } else {
            d.colorIndex = 0;
        }
        out.push_back(std::move(d));
    }
}

float ballAngle(float roll) {
    return roll < 180.0f ? roll + 180.0f : roll - 180.0f;
}

namespace {
bool overlaps(float a1, float b1, float a2, float b2) {
    return std::max(a1, a2) < std::min(b1, b2);
}
}  // namespace

// Tries the narrowest window first, so the best level wins. For an element at 100 of size 40 the
// windows are 92..108, 84..116 and 80..120; a roll of 305 puts the ball at 125, its edge at about
// 110.3, which gives level 2.
int collisionLevel(float roll, const NodeData& n) {
    float e = 0.0f;
    switch (n.type) {
        case BlockType::Normal:
        case BlockType::ShrinkArch:
            e = n.pos;
            break;
        case BlockType::Move:
            e = number(n.moveAB).value_or(n.pos);
            break;
        default:
            return 3;
    }
    const float w = n.size;
    if (w == 360.0f)
        return 3;
    const float r = ballAngle(roll);
    constexpr float ks[3] = {0.2f, 0.4f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        const float lo = e - ks[i] * w, hi = e + ks[i] * w;
        // The shifts by a full turn let a ball at 355 meet an element at 5.
        for (const float shift : {0.0f, 360.0f, -360.0f}) {
            if (overlaps(r - kBallSizeRotate + shift, r + kBallSizeRotate + shift, lo, hi))
                return 3 - i;
        }
    }
    return 0;
}

std::optional<int> hitPoints(int level, int& comboCount) {
    if (level == 1) {
        comboCount = 0;
        return 5;
    }
    if (level != 2 && level != 3)
        return std::nullopt;
    const int base = level == 2 ? 8 : 10;
    // Counted before the bonus is chosen: at level 3 the first hit gives 10, the 2nd to 10th 12,
    // the 11th to 20th 13 and later ones 15.
    comboCount += 1;
    if (comboCount == 1)
        return base;
    if (comboCount <= 10)
        return base + 2;
    if (comboCount <= 20)
        return base + 3;
    return base + 5;
}

float trailFactor(int speed) {
    return speed < 25 ? static_cast<float>(speed) / 24.0f : static_cast<float>(speed) / 12.0f;
}

SpiralCarry spiralCarry(const NodeData& n) {
    SpiralCarry c;
    // p1 holds the end time, so without a readable p1 the duration is 0.
    c.duration = number(n.p1).value_or(n.time) - n.time;
    const float extent = std::abs(n.size * 360.0f);
    if (n.size == 0.0f) {
        c.startRoll = n.pos;
        c.targetRoll = 0.0f;
        return c;
    }
    // Size counts full turns. With pos 30 and size 1.5 the start is 210 and the target 210 - 540 =
    // -330, left unwrapped so the ball really travels more than one turn.
    float s = n.pos < 0.0f ? n.pos + 360.0f : n.pos;
    s = s >= 180.0f ? s - 180.0f : s + 180.0f;
    c.startRoll = s;
    c.targetRoll = n.size > 0.0f ? s - extent : s + extent;
    return c;
}

}  // namespace arcroll::NoteMath
