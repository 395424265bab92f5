/*
 * Loads one song's level behind a progress screen, then hands over to GameLayer or returns to the
 * main screen on a failure. init starts three jobs that add to curProgress: the chart 40, the
 * music 30 and the element pools 30. The jobs only record their results, their progress or a
 * failure. update acts on these, giving up on a failure or a stall and scheduling enterGame at
 * 100. The chart and music loaders and the clock come from LevelLoadSources::current(), where they
 * can be replaced.
 */
#include "game/ui/GameLoadLayer.h"

#include <chrono>
#include <random>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioScript.h"
#include "game/core/GameLog.h"
#include "game/core/TimerUtil.h"
#include "game/data/EMessageType.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/PoolManager.h"
#include "game/gameplay/SongEntity.h"
#include "game/ui/LayerManager.h"
#include "game/ui/ToastScript.h"

namespace arcroll {
namespace {

engine::Ref<GameLoadLayer> s_instance;

LevelLoadSources defaultSources() {
    LevelLoadSources s;
    s.loadChart = [](const std::string& configNote, std::function<void(std::vector<NodeData>&)> onload,
                     LoadReport report) {
        // report is a copy of the caller's, so its callbacks can be moved out here although init
        // passes the same report to both loaders.
        SongEntity::Instance().getSongData(configNote, std::move(onload), std::move(report.failed));
    };
    s.loadMusic = [](int id, std::function<void()> started, LoadReport report) {
        AudioScript::getAudioScript()->playMusicByDownFile(
            std::to_string(id), false, std::move(started), std::move(report.progress),
            [id, failed = std::move(report.failed)] {
                // The player's failure callback carries no reason, so one is written here with the
                // song's id.
                if (failed) {
                    failed("the music of song " + std::to_string(id) + " did not load");
                }
            });
    };
    s.realTime = [] {
        // steady_clock is not moved by a change of the device's date or time, which could
        // otherwise fake or hide a stall.
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    return s;
}

double realNow() {
    const auto& clock = LevelLoadSources::current().realTime;
    // Without a clock each reading is 0, so no time seems to pass and the stall limit in update is
    // not reached.
    return clock ? clock() : 0.0;
}

constexpr const char* kLevelTemplate = "Prefabs/Layers/GameLayer";
constexpr const char* kResultsTemplate = "Prefabs/Layers/GameOverLayer";

constexpr float kBarWidth = 572.0f;
constexpr float kBarHeight = 21.0f;

}  // namespace

LevelLoadSources& LevelLoadSources::current() {
    // Built on the first call and later changed in place by useDefaults, so references handed out
    // earlier stay valid.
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
        // Static, so it is seeded once per run and not for each loading screen.
        static std::mt19937 rng(std::random_device{}());
        // The distribution includes its upper bound, hence size - 1. The check for an empty list
        // must come first, as 0 - 1 would wrap round to a huge index.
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
    // Another loading screen may already hold s_instance; its entry must survive the end of this
    // one.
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
        // A song without a progress row can still load: song 12 then asks for the chart "12".
        songListData = SongListData{};
        songListData.id = id;
        songListData.configNote = std::to_string(id);
    }
    // The progress and the three flags are reset before the jobs start, since a loader may call
    // back before it returns and its share would be lost.
    curProgress = 0.0f;
    isUpdate = true;
    chartLoaded_ = musicLoaded_ = poolsLoaded_ = false;
    madeProgress();
    checkTemplates();
    startTask(preload());

    engine::Ref<GameLoadLayer> self(this);
    LoadReport report;
    report.progress = [self](float fraction) {
        // Only a changed fraction counts as progress, so a download that keeps reporting 0.4 still
        // runs into the stall limit.
        if (auto* me = self.get(); me && fraction != me->lastFraction_) {
            me->lastFraction_ = fraction;
            me->madeProgress();
        }
    };
    report.failed = [self](const std::string& why) {
        if (auto* me = self.get()) {
            me->loadFailed(why);
        }
    };
    LevelLoadSources& sources = LevelLoadSources::current();
    if (sources.loadChart) {
        sources.loadChart(
            songListData.configNote,
            [self](std::vector<NodeData>& notes) {
                if (auto* me = self.get()) {
                    // Kept in this object because enterGame needs the notes long after this
                    // callback has returned.
                    me->_nodeDatas = notes;
                    PoolManager::Instance().PrepareFor(notes);
                    me->chartLoaded_ = true;
                    me->curProgress += 40.0f;
                    me->madeProgress();
                }
            },
            report);
    }
    if (sources.loadMusic) {
        sources.loadMusic(
            id,
            [self] {
                if (auto* me = self.get()) {
                    // The music has started by now; pausing it keeps the song from running on
                    // under the loading screen.
                    GameplayPorts::current().musicPlayer().pauseMusic();
                    me->musicLoaded_ = true;
                    me->curProgress += 30.0f;
                    me->madeProgress();
                }
            },
            report);
    }
}

void GameLoadLayer::checkTemplates() {
    // Both are needed before the run can start: the level's own, and the results
    // screen that settles the run at its end.
    levelTemplate_ = engine::Resources::load<engine::Template>(kLevelTemplate);
    // The template's root must carry a GameLayer, as enterGame looks for it there. Testing it now
    // ends a hopeless load early instead of at 100%.
    if (!levelTemplate_ || !levelTemplate_->root() || !levelTemplate_->root()->getComponent<GameLayer>()) {
        loadFailed(std::string("the level template ") + kLevelTemplate + " did not load");
    }
    // Only tested here and not stored, unlike levelTemplate_, which enterGame instantiates.
    auto results = engine::Resources::load<engine::Template>(kResultsTemplate);
    if (!results || !results->root() || !results->root()->getComponent<LayerBase>()) {
        loadFailed(std::string("the results screen template ") + kResultsTemplate + " did not load");
    }
}

engine::Task GameLoadLayer::preload() {
    // One template a frame keeps the loading screen drawing while the pools fill.
    for (const auto& [name, count] : PoolManager::levelPools()) {
        PoolManager& pools = PoolManager::Instance();
        pools.PoolExpansion(name, count);
        auto pool = pools._poolUtils.find(name);
        // The outcome of PoolExpansion is read back from the pool: no entry, or one without _pref,
        // is taken as a template that did not load.
        if (pool == pools._poolUtils.end() || !pool->second->_pref) {
            loadFailed(std::string("the element template Prefabs/Games/") + name + " did not load");
            // poolsLoaded_ stays false and the last 30 are not added, so the bar cannot reach 100.
            co_return;
        }
        madeProgress();
        co_await engine::nextFrame();
    }
    if (GameplayPorts::current().playerProgress().isFirstEnter() == 1) {
        // This wait marks no progress, so kGiveUpSeconds has to be longer than it, or a load whose
        // other jobs are done would be given up here.
        co_await engine::waitSeconds(5.0);
    }
    poolsLoaded_ = true;
    curProgress += 30.0f;
    madeProgress();
}

void GameLoadLayer::madeProgress() {
    // Restarts the stall limit. The jobs share this one time, so a job that still moves keeps the
    // whole load alive.
    lastProgressAt_ = realNow();
}

void GameLoadLayer::loadFailed(const std::string& why) {
    // Keeps the first reason and leaves the giving up to update, so a callback does not close the
    // screen while init is still running.
    if (failure_.empty()) {
        failure_ = why;
    }
}

std::string GameLoadLayer::awaited() const {
    std::string parts;
    // With only the chart done the result is "the music, the element pools".
    for (auto [done, name] : {std::pair{chartLoaded_, "the chart"},
                              {musicLoaded_, "the music"},
                              {poolsLoaded_, "the element pools"}}) {
        if (!done) {
            parts += (parts.empty() ? "" : ", ") + std::string(name);
        }
    }
    return parts;
}

void GameLoadLayer::giveUp(const std::string& why) {
    // failure_ is not cleared, so update can call this on later frames too; the flag keeps the
    // message, the toast and the return to the main screen to one time.
    if (gaveUp_) {
        return;
    }
    gaveUp_ = true;
    isUpdate = false;
    const std::string failure = "song " + std::to_string(songId) + " did not load: " + why;
    engine::Log::error("GameLoadLayer: " + failure);
    engine::MessageBus::shared().send(EMessageType::LevelLoadFailed, failure);
    ToastScript::show("Songs not ready");
    backToMain();
}

void GameLoadLayer::showProgress() {
    // The label drops any fraction of a percent. At 40 it reads "40%" and the bar is 0.4 * 572 =
    // 228.8 wide.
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
    // A failure reported while the screen was being opened waits for this frame, so
    // the main screen it returns to is not closed by the opening that follows.
    if (!failure_.empty()) {
        giveUp(failure_);
        return;
    }
    if (!isUpdate) {
        return;
    }
    if (realNow() - lastProgressAt_ >= kGiveUpSeconds) {
        giveUp("no load moved for " + std::to_string(static_cast<int>(kGiveUpSeconds)) +
               " s of real time, still waiting for " + awaited());
        return;
    }
    // 40 + 30 + 30 is exactly 100, so all three jobs must have finished. Clearing isUpdate makes
    // later frames return early, which is why enterGame is scheduled only once.
    if (curProgress >= 100.0f) {
        curProgress = 100.0f;
        isUpdate = false;
    }
    showProgress();
    if (curProgress == 100.0f) {
        // The full bar stays for a second. The screen may be gone by then, so the timer holds a
        // Ref and tests it.
        engine::Ref<GameLoadLayer> self(this);
        TimerUtil::getInstance()->delayTime(1.0f, [self] {
            if (auto* me = self.get()) {
                me->enterGame();
            }
        });
    }
}

void GameLoadLayer::enterGame() {
    // A level that is still alive ends this load, so a second one is not made beside it.
    if (GameLayer::Instance()) {
        GameLog::Error("GameLoadLayer.enterGame失败:GameLayer不为空");
        backToMain();
        return;
    }
    engine::GameObject* obj = levelTemplate_ ? engine::instantiate(*levelTemplate_) : nullptr;
    GameLayer* level = obj ? obj->getComponent<GameLayer>() : nullptr;
    if (!level) {
        if (obj) {
            // An instance without a GameLayer cannot be started or closed as a level, so it is
            // removed before giving up.
            engine::destroy(obj);
        }
        giveUp(std::string("the level could not be made from ") + kLevelTemplate);
        return;
    }
    // Comes before Close because the arguments are members of this screen.
    level->init(songId, from, _nodeDatas);
    Close();
}

void GameLoadLayer::backToMain() {
    // Both giveUp and enterGame can lead here, and a screen already destroyed must not open the
    // main screen again.
    if (!gameObject() || gameObject()->isDestroyed()) {
        return;
    }
    LayerManager::ShowLayer(Consts::Layer::MainLayer);
    // Drops the pools that preload and PrepareFor filled for a level that will not start.
    PoolManager::Instance().Clear();
    Close();
}

}  // namespace arcroll
