#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/CatalogueRows.h"
#include "game/gameplay/NodeData.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// Where the loading screen gets a song's chart and music. The defaults use
// the chart loader and the audio service; tests put in their own.
struct LevelLoadSources {
    // Loads chart `configNote`; `onload` gets the notes (never called when the chart is missing).
    std::function<void(const std::string& configNote, std::function<void(std::vector<NodeData>&)> onload)>
        loadChart;
    // Loads song `songId` as level music; `started` runs once it plays.
    std::function<void(int songId, std::function<void()> started)> loadMusic;

    // The sources in use.
    static LevelLoadSources& current();
    // Back to the chart loader and the audio service.
    static void useDefaults();
};

// The screen between choosing a song and playing it. It empties the pools,
// then loads the chart (40 %), the music (30 %) and refills the pools (30 %) in
// parallel, and one second after 100 % creates the level with the chart.
class GameLoadLayer : public LayerBase {
public:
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

    static void registerComponent();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Task preload();
    void showProgress();
};

}  // namespace arcroll
