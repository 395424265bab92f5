#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Task.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/CatalogueRows.h"
#include "game/gameplay/NodeData.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// What a load tells the loading screen besides its result.
struct LoadReport {
    // A sign of life, such as a download's fraction: it holds off the give-up guard.
    std::function<void(float fraction)> progress;
    // The load failed, and why (one line for the log).
    std::function<void(const std::string& why)> failed;
};

// Where the loading screen gets a song's chart and music, and the real time
// its give-up guard reads. The defaults use the chart loader, the audio
// service and the monotonic clock; tests put in their own.
struct LevelLoadSources {
    // Loads chart `configNote`; `onload` gets the notes, or `report.failed` why there are none.
    std::function<void(const std::string& configNote, std::function<void(std::vector<NodeData>&)> onload,
                       LoadReport report)>
        loadChart;
    // Loads song `songId` as level music; `started` runs once it plays, or `report.failed` why it cannot.
    std::function<void(int songId, std::function<void()> started, LoadReport report)> loadMusic;
    // Monotonic seconds of real time (never frame time: a stalled download stalls real time only).
    std::function<double()> realTime;

    // The sources in use.
    static LevelLoadSources& current();
    // Back to the chart loader and the audio service.
    static void useDefaults();
};

// The screen between choosing a song and playing it. It empties the pools,
// then loads the chart (40 %), the music (30 %) and refills the pools (30 %) in
// parallel, and one second after 100 % creates the level with the chart. It
// also makes sure the level and results screen templates load. As soon as one
// of these loads fails, or when none of them has moved for kGiveUpSeconds of
// real time, it gives up: the reason goes to the log, the player sees "Songs
// not ready" and is back on the main screen.
class GameLoadLayer : public LayerBase {
public:
    // Real seconds without any load moving after which the screen gives up.
    static constexpr double kGiveUpSeconds = 20.0;

    std::vector<engine::Ref<engine::GameObject>> rootLst;
    engine::Ref<engine::ui::Image> img_progress;
    engine::Ref<engine::ui::RectTransform> progress_front;
    engine::Ref<engine::ui::Text> text_progress;
    int songId = 0;
    bool isUpdate = false;
    float curProgress = 0.0f;
    SongListData songListData;
    std::vector<NodeData> _nodeDatas;
    std::string from;

    // The loading layer while it exists; null otherwise.
    static GameLoadLayer* Instance();

    // Starts loading song `songId`, entered from `from`.
    void init(int songId, const std::string& from);
    // Creates the level with the loaded chart and closes the screen.
    void enterGame();
    // Gives up loading and returns to the main screen.
    void backToMain();
    // A load failed: the screen gives up on its next frame, `why` being the reason (the first one counts).
    void loadFailed(const std::string& why);

    static void registerComponent();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Task preload();
    void showProgress();
    // Checks the templates the level and its results screen are made from.
    void checkTemplates();
    // Restarts the give-up guard's count.
    void madeProgress();
    // The loads still awaited, for the give-up reason.
    std::string awaited() const;
    // Logs `why`, says it on the bus ("LevelLoadFailed"), shows the toast and returns to the main screen.
    void giveUp(const std::string& why);

    std::shared_ptr<engine::Template> levelTemplate_;
    bool chartLoaded_ = false;
    bool musicLoaded_ = false;
    bool poolsLoaded_ = false;
    bool gaveUp_ = false;
    std::string failure_;
    double lastProgressAt_ = 0.0;
    float lastFraction_ = -1.0f;
};

}  // namespace arcroll
