/*
 * Fills a progress bar by frame time and, once it reaches 100, replaces the loading screen with
 * the main screen. awake publishes the instance and subscribes to the ad-loaded message, and
 * update moves the bar. An ad that arrives early only sets curProgress to 100, so both routes end
 * in the same branch of update, which starts switchToMain.
 */
#include "game/ui/LoadLayer.h"

#include <random>
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/ads/AdsManager.h"
#include "game/data/EMessageType.h"
#include "game/ui/LayerManager.h"

namespace arcroll {
namespace {
engine::Ref<LoadLayer> s_instance;

// count must be at least 1, because count - 1 would wrap round at 0; awake checks for an empty
// list first.
int pickVariant(std::size_t count) {
    static std::mt19937 rng{std::random_device{}()};
    return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, count - 1)(rng));
}

}  // namespace

LoadLayer* LoadLayer::Instance() {
    return s_instance.get();
}

void LoadLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<LoadLayer>("LoadLayer")
        .inherits<LayerBase>()
        .field("rootLst", &LoadLayer::rootLst)
        .field("progress_front", &LoadLayer::progress_front)
        .field("text_progress", &LoadLayer::text_progress)
        .field("_totalTime", &LoadLayer::_totalTime);
}

void LoadLayer::awake() {
    s_instance = this;
    AdsManager::canShowOpenAdOnStart = false;
    engine::Ref<LoadLayer> self(this);
    adLoadListener_ =
        engine::MessageBus::shared().addListener(EMessageType::AdLoadSucceed, [self](const std::any&) {
            if (LoadLayer* me = self.get()) {
                me->OnOpenLoadSucceed();
            }
        });
    if (!rootLst.empty()) {
        shownRoot = pickVariant(rootLst.size());
        for (std::size_t i = 0; i < rootLst.size(); ++i) {
            if (engine::GameObject* root = rootLst[i].get()) {
                root->setActive(static_cast<int>(i) == shownRoot);
            }
        }
    }
}

void LoadLayer::start() {
    AdsManager::Instance()->ShowBanner();
}

void LoadLayer::update() {
    if (!isUpdate) {
        return;
    }
    if (curProgress >= 100.0f) {
        curProgress = 100.0f;
        isUpdate = false;
    } else {
        // With _totalTime at 12, a frame of 0.06 s adds 0.5 to the bar.
        curProgress += engine::Time::deltaTime() * 100.0f / _totalTime;
    }
    if (auto* text = text_progress.get()) {
        text->setText(std::to_string(static_cast<int>(curProgress)) + "%");
    }
    if (auto* fill = progress_front.get()) {
        fill->setSize({curProgress / 100.0f * kBarWidth, kBarHeight});
    }
    // When the timer fills the bar, update still runs once more before isUpdate stops it.
    // switching_ keeps that extra frame from starting a second switch.
    if (curProgress >= 100.0f && !switching_) {
        switching_ = true;
        startTask(switchToMain());
    }
}

engine::Task LoadLayer::switchToMain() {
    co_await engine::waitSeconds(0.1);
    LayerManager::ShowLayer(Consts::Layer::MainLayer);
    AdsManager::Instance()->ShowOpenAd();
    // Destroyed rather than closed: the last closed layer stays what it was.
    engine::destroy(gameObject());
}

void LoadLayer::OnOpenLoadSucceed() {
    curProgress = 100.0f;
}

void LoadLayer::onDestroy() {
    engine::MessageBus::shared().removeListener(adLoadListener_);
    // A newer loading screen may already have registered itself, and its entry must survive the
    // end of this one.
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

}  // namespace arcroll
