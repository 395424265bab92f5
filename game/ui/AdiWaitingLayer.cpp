/*
 * Shows a countdown ring while an ad answer is awaited. awake publishes the layer as the current
 * instance and listens for the early close, start loads the timer, and update turns the spinner
 * and drains the ring. Either the message or the timer ends the wait, and closed_ makes sure only
 * the first of them acts.
 */
#include "game/ui/AdiWaitingLayer.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/text/Format.h"
#include "game/core/GameLog.h"
#include "game/data/EMessageType.h"

namespace arcroll {
namespace {
engine::Ref<AdiWaitingLayer> s_instance;
// Degrees per second the spinner turns.
constexpr float kSpinSpeed = 240.0f;
}  // namespace

void AdiWaitingLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<AdiWaitingLayer>("AdiWaitingLayer")
        .inherits<LayerBase>()
        .field("aniImage", &AdiWaitingLayer::aniImage)
        .field("ani", &AdiWaitingLayer::ani)
        .field("totalTime", &AdiWaitingLayer::totalTime);
}

AdiWaitingLayer* AdiWaitingLayer::Instance() {
    return s_instance.get();
}

void AdiWaitingLayer::awake() {
    s_instance = this;
    engine::Ref<AdiWaitingLayer> self(this);
    closeListener_ =
        engine::MessageBus::shared().addListener(EMessageType::AdiWaitingClose, [self](const std::any&) {
            if (AdiWaitingLayer* me = self.get(); me && !me->closed_) {
                me->closed_ = true;
                me->Close();
            }
        });
}

void AdiWaitingLayer::start() {
    if (auto* ring = aniImage.get()) {
        ring->setFillAmount(1.0f);
    }
    timeTimer = totalTime;
}

void AdiWaitingLayer::update() {
    if (closed_) {
        return;
    }
    // Real time: the wait guards an answer from outside, and an ad on screen stops the game clock.
    const float dt = static_cast<float>(engine::Time::unscaledDeltaTime());
    if (auto* spinner = ani.get()) {
        glm::vec3 euler = spinner->localEulerAngles();
        // Scaling by dt keeps the speed independent of the frame rate; at 240 degrees a second a
        // full turn takes 1.5 seconds.
        euler.z -= kSpinSpeed * dt;
        spinner->setLocalEulerAngles(euler);
    }
    if (timeTimer > 0.0f) {
        timeTimer -= dt;
        GameLog::Debug(engine::text::formatText("AdiWaitingLayer {0:F2}", timeTimer));
        if (auto* ring = aniImage.get()) {
            // The fill is the share of time left: 0.25 seconds of a 1 second wait gives 0.25.
            ring->setFillAmount(totalTime > 0.0f ? timeTimer / totalTime : 0.0f);
        }
    }
    // Tested outside the block above, so a totalTime of 0 closes the layer on its first update.
    if (timeTimer <= 0.0f) {
        // Set before Close and the message, so a close request sent in reply is ignored. Only this
        // timeout path sends AdiWaitingClosed; an early close does not.
        closed_ = true;
        Close();
        engine::MessageBus::shared().send(EMessageType::AdiWaitingClosed);
    }
}

void AdiWaitingLayer::onDestroy() {
    engine::MessageBus::shared().removeListener(closeListener_);
    // Cleared only if it still points here, so a layer that has since taken over as the instance
    // is not dropped.
    if (s_instance.get() == this) {
        s_instance = nullptr;
    }
}

}  // namespace arcroll
