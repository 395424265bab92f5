#include "game/ui/GameLoadLayer.h"

#include <random>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioScript.h"
#include "game/core/GameLog.h"
#include "game/core/TimerUtil.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/PoolManager.h"
#include "game/gameplay/SongEntity.h"
#include "game/ui/LayerManager.h"

namespace arcroll {
namespace {

engine::Ref<GameLoadLayer> s_instance;

LevelLoadSources defaultSources() {
    LevelLoadSources s;
    s.loadChart = [](const std::string& configNote, std::function<void(std::vector<NodeData>&)> onload) {
        SongEntity::Instance().getSongData(configNote, std::move(onload));
    };
    s.loadMusic = [](int id, std::function<void()> started) {
        AudioScript::getAudioScript()->playMusicByDownFile(std::to_string(id), false, std::move(started),
                                                           nullptr);
    };
    return s;
}

constexpr float kBarWidth = 572.0f;
constexpr float kBarHeight = 21.0f;

}  // namespace

LevelLoadSources& LevelLoadSources::current() {
    static LevelLoadSources sources = defaultSources();
    return sources;
}

void LevelLoadSources::useDefaults() {
    current() = defaultSources();
}

GameLoadLayer* GameLoadLayer::Instance() {
    return s_instance.get();
}

void GameLoadLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<GameLoadLayer>("GameLoadLayer")
        .inherits<LayerBase>()
        .field("rootLst", &GameLoadLayer::rootLst)
        .field("img_progress", &GameLoadLayer::img_progress)
        .field("progress_front", &GameLoadLayer::progress_front)
        .field("text_progress", &GameLoadLayer::text_progress);
}

void GameLoadLayer::awake() {
    s_instance = this;
    AdsManager::canShowOpenAdOnStart = false;
    if (!rootLst.empty()) {
        static std::mt19937 rng(std::random_device{}());
        const auto pick = std::uniform_int_distribution<std::size_t>(0, rootLst.size() - 1)(rng);
        for (std::size_t i = 0; i < rootLst.size(); ++i) {
            if (auto* bg = rootLst[i].get()) {
                bg->setActive(i == pick);
            }
        }
    }
}

void GameLoadLayer::start() {
    AdsManager::Instance()->ShowBanner();
}

void GameLoadLayer::onDestroy() {
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

void GameLoadLayer::init(int id, const std::string& entry) {
    PoolManager::Instance().Clear();
    from = entry;
    songId = id;
    if (auto row = GameplayPorts::current().playerProgress().getDataBySongId(id)) {
        songListData = *row;
    } else {
        songListData = SongListData{};
        songListData.id = id;
        songListData.configNote = std::to_string(id);
    }
    curProgress = 0.0f;
    isUpdate = true;
    startTask(preload());

    engine::Ref<GameLoadLayer> self(this);
    LevelLoadSources& sources = LevelLoadSources::current();
    if (sources.loadChart) {
        sources.loadChart(songListData.configNote, [self](std::vector<NodeData>& notes) {
            if (auto* me = self.get()) {
                me->_nodeDatas = notes;
                PoolManager::Instance().PrepareFor(notes);
                me->curProgress += 40.0f;
            }
        });
    }
    if (sources.loadMusic) {
        sources.loadMusic(id, [self] {
            if (auto* me = self.get()) {
                GameplayPorts::current().musicPlayer().pauseMusic();
                me->curProgress += 30.0f;
            }
        });
    }
}

engine::Task GameLoadLayer::preload() {
    // One template a frame keeps the loading screen drawing while the pools fill.
    for (const auto& [name, count] : PoolManager::levelPools()) {
        PoolManager::Instance().PoolExpansion(name, count);
        co_await engine::nextFrame();
    }
    if (GameplayPorts::current().playerProgress().isFirstEnter() == 1) {
        co_await engine::waitSeconds(5.0);
    }
    curProgress += 30.0f;
}

void GameLoadLayer::showProgress() {
    const float shown = curProgress;
    if (auto* text = text_progress.get()) {
        text->setText(std::to_string(static_cast<int>(shown)) + "%");
    }
    if (auto* bar = progress_front.get()) {
        bar->setSize({shown / 100.0f * kBarWidth, kBarHeight});
    }
    if (auto* fill = img_progress.get()) {
        fill->setFillAmount(shown / 100.0f);
    }
}

void GameLoadLayer::update() {
    if (!isUpdate) {
        return;
    }
    if (curProgress >= 100.0f) {
        curProgress = 100.0f;
        isUpdate = false;
    }
    showProgress();
    if (curProgress == 100.0f) {
        engine::Ref<GameLoadLayer> self(this);
        TimerUtil::getInstance()->delayTime(1.0f, [self] {
            if (auto* me = self.get()) {
                me->enterGame();
            }
        });
    }
}

void GameLoadLayer::enterGame() {
    if (GameLayer::Instance()) {
        GameLog::Error("GameLoadLayer.enterGame失败:GameLayer不为空");
        backToMain();
        return;
    }
    auto tpl = engine::Resources::load<engine::Template>("Prefabs/Layers/GameLayer");
    engine::GameObject* obj = tpl ? engine::instantiate(*tpl) : nullptr;
    if (GameLayer* level = obj ? obj->getComponent<GameLayer>() : nullptr) {
        level->init(songId, from, _nodeDatas);
    } else {
        GameLog::Error("GameLoadLayer.enterGame: no level template");
    }
    Close();
}

void GameLoadLayer::backToMain() {
    if (!gameObject() || gameObject()->isDestroyed()) {
        return;
    }
    LayerManager::ShowLayer(Consts::Layer::MainLayer);
    PoolManager::Instance().Clear();
    Close();
}

}  // namespace arcroll
