/*
 * Compares the text and the frame width with the last judged ones on each frame, and moves the
 * text only while it overflows. start records the resting position, then judge measures the
 * overflow into maxDelta and sets needMove. update judges again after a change, shifts the text
 * and turns it round at two limits worked out from maxDelta, padding and the pivot.
 */
#include "game/ui/ComMarquee.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace arcroll {
namespace {

engine::ui::RectTransform* rectOf(engine::Component* c) {
    return c ? c->gameObject()->getComponent<engine::ui::RectTransform>() : nullptr;
}

}  // namespace

void ComMarquee::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<ComMarquee>("ComMarquee")
        .field("graphic", &ComMarquee::graphic)
        .field("padding", &ComMarquee::padding)
        .field("speed", &ComMarquee::speed)
        .field("Index", &ComMarquee::Index);
}

void ComMarquee::start() {
    dir = {-1.0f, 0.0f};
    if (engine::ui::RectTransform* text = rectOf(graphic.get())) {
        // Must be read before judge, which writes oriPos back to a text that fits.
        oriPos = text->anchoredPosition;
    }
    judge();
}

void ComMarquee::judge() {
    engine::ui::Text* text = graphic.get();
    engine::ui::RectTransform* textRect = rectOf(text);
    engine::ui::RectTransform* frame = gameObject()->getComponent<engine::ui::RectTransform>();
    if (!text || !textRect || !frame) {
        needMove = false;
        return;
    }
    judgedText_ = text->text;
    // A text that shrinks to fit moves only when it is still too wide at its smallest size.
    judgedTextWidth_ = text->shrinkToFit ? text->layout(textRect->rect()).width : text->preferredWidth();
    // A rect without a width falls back to sizeDelta. update makes the same choice, so the two
    // widths compare equal until something changes.
    judgedFrameWidth_ = frame->rect().width > 0.0f ? frame->rect().width : frame->sizeDelta.x;
    maxDelta = judgedTextWidth_ - judgedFrameWidth_;
    if (maxDelta <= 0.0f) {
        needMove = false;
        textRect->anchoredPosition = oriPos;
    } else {
        needMove = true;
    }
}

void ComMarquee::update() {
    engine::ui::Text* text = graphic.get();
    engine::ui::RectTransform* frame = gameObject()->getComponent<engine::ui::RectTransform>();
    if (text && frame) {
        const float frameWidth = frame->rect().width > 0.0f ? frame->rect().width : frame->sizeDelta.x;
        if (text->text != judgedText_ || frameWidth != judgedFrameWidth_) {
            judge();
        }
    }
    engine::ui::RectTransform* textRect = rectOf(text);
    if (!needMove || !textRect) {
        return;
    }
    textRect->anchoredPosition += dir * speed;
    const float x = textRect->anchoredPosition.x;
    const float p = textRect->pivot.x;
    // With the anchor at the same fraction of the frame as the pivot, x = maxDelta * p lines up
    // the left edges. For an overflow of 100, a centre pivot and padding 10, the text turns at x =
    // 60 and x = -60.
    if (x >= padding + maxDelta * p) {
        dir = {-1.0f, 0.0f};
        // The count drops at the left limit and is tested here, so a start of 1 gives one trip
        // left and back. A negative start only moves further from 0.
        if (Index == 0) {
            needMove = false;
        }
    } else if (x <= -(padding + maxDelta * (1.0f - p))) {
        Index -= 1;
        dir = {1.0f, 0.0f};
    }
}

}  // namespace arcroll
