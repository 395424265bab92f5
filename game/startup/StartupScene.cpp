/*
 * Builds the first scene in code and links the platform object to the level's ports and to
 * analytics. The component types are registered first, then the canvases are made, and the object
 * that runs the start-up sequence comes last, so the sequence finds the rest in place. Memory
 * questions from the level and from analytics end at the same PlatformUtil object.
 */
#include "game/startup/StartupScene.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsEventExecutor.h"
#include "game/analytics/AnalyticsServices.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/gameplay/CanvasInput.h"
#include "game/startup/GlobalComponent.h"
#include "game/startup/InitComponent.h"
#include "game/startup/LiuHaiUtil.h"
#include "game/startup/NativeManager.h"
#include "game/startup/PlatformUtil.h"
#include "game/ui/AdScreens.h"

namespace arcroll {

void registerStartupComponents() {
    // A static initialiser runs once, so further calls do not register the types again.
    static const bool done = [] {
        auto& registry = engine::ComponentRegistry::instance();
        registry.add<InitComponent>("InitComponent");
        registry.add<GlobalComponent>("GlobalComponent")
            .field("Canvas", &GlobalComponent::Canvas)
            .field("Canvas_High", &GlobalComponent::Canvas_High)
            .field("Canvas_Top", &GlobalComponent::Canvas_Top)
            .field("UICamera", &GlobalComponent::UICamera)
            .field("UICamera_High", &GlobalComponent::UICamera_High)
            .field("UICamera_Top", &GlobalComponent::UICamera_Top);
        registry.add<LiuHaiUtil>("LiuHaiUtil");
        registry.add<NativeManager>("NativeManager");
        registry.add<AdsEventExecutor>("AdsEventExecutor");
        return true;
    }();
    (void)done;
}

std::int64_t PlatformDeviceFacts::totalRam() const {
    return PlatformUtil::getInstance()->getTotalRam();
}

void PlatformDeviceFacts::setTotalRam(std::int64_t bytes) {
    // Takes effect through getTotalRam(): on the desktop 0 brings back the default of
    // 8,000,000,000, while the phone variant stores the figure but goes on answering
    // 2,000,000,000.
    PlatformUtil::getInstance()->totalRam = bytes;
}

void installPlatformDeviceFacts() {
    static PlatformDeviceFacts facts;
    // Starts from the installed ports, so that the music, HUD and layer ports are kept and only
    // the device is replaced.
    GameplayPorts ports = GameplayPorts::current();
    ports.device = &facts;
    GameplayPorts::install(ports);
}

AnalyticProfile ReadAnalyticProfile() {
    // Reading the profile is not free of side effects: this update runs each time, before the
    // retention day is asked for.
    GameData::UpdateLastGamePlayed();
    AnalyticProfile profile;
    profile.abTest = GameData::ABTestName();
    profile.retentionDay = GameData::UserRetentionDay();
    // Whole units of 1,048,576 bytes, with the fraction cut off: 8,000,000,000 bytes give 7629 and
    // 2,000,000,000 give 1907.
    profile.memoryMegabytes = static_cast<int>(PlatformUtil::getInstance()->getTotalRam() / (1024 * 1024));
    profile.firstInstall = GlobalFunc::GetFirstInstall();
    return profile;
}

engine::GameObject* createFirstScene(int playSongId) {
    registerStartupComponents();
    engine::GameObject* canvas = engine::ui::UiSystem::ensureRoots();
    // The canvas may exist from an earlier call, and a second CanvasInput must not be added to it.
    if (canvas && !canvas->getComponent<CanvasInput>()) {
        canvas->addComponent<CanvasInput>();
    }
    placeAdScreens();
    engine::GameObject* global = engine::GameObject::create("GlobalComponent");
    auto* component = global->addComponent<GlobalComponent>();
    component->Canvas = canvas;
    // Looked up by name, so it has to come after ensureRoots().
    component->Canvas_High = engine::GameObject::find("Canvas_High");
    // The game has no canvas above Canvas_High; popups that want the top use it.
    component->Canvas_Top = component->Canvas_High;
    // Passes the function itself, not a profile read at this point.
    CreateAnalyticsObjects(ReadAnalyticProfile);
    // Set up inactive: the sequence starts when the object first becomes active.
    engine::GameObject* init = engine::GameObject::create("InitComponent");
    init->setActive(false);
    // The song id is set while the object is still inactive, because awake() starts the sequence
    // that reads it.
    init->addComponent<InitComponent>()->playSongId = playSongId;
    init->setActive(true);
    return init;
}

}  // namespace arcroll
