#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// The HUD over a level: the ready panel before the first tap, then the score,
// the rating of each hit with the points floating up, the progress bar with
// its star marks, the lives and the key slots. It keeps the run's lives: a
// miss costs one and the last one kills the ball.
class GameUILayer : public LayerBase {
public:
    engine::Ref<engine::GameObject> topObj;
    engine::Ref<engine::ui::Text> txt_score;
    engine::Ref<engine::GameObject> readyPanel;
    engine::Ref<engine::GameObject> btn_pause;
    engine::Ref<engine::Transform> progress_bg;
    engine::Ref<engine::ui::RectTransform> progressTrans;
    engine::Ref<engine::Transform> fingerTrans;
    engine::Ref<engine::GameObject> perfectObj;
    engine::Ref<engine::GameObject> perfectAddObj;
    engine::Ref<engine::GameObject> goodObj;
    engine::Ref<engine::GameObject> missObj;
    std::vector<engine::Ref<engine::ui::Text>> list_addScore;
    engine::Ref<engine::ui::Image> keyObj;
    engine::Ref<engine::GameObject> keyEffect;
    engine::Ref<engine::Transform> keyRoot;
    engine::Ref<engine::Transform> hpRoot;
    engine::Ref<engine::ui::Button> btn_start;
    glm::vec2 progressSize{477.0f, 4.0f};

    engine::tween::Sequence seq_finger;
    std::vector<engine::tween::Sequence> list_addScoreTween;
    std::vector<engine::Ref<engine::ui::Image>> hpItems;
    int curHp = 0;
    int keyCnt = 0;
    std::vector<engine::Ref<engine::ui::Image>> keyItems;

    // The HUD while it exists; null otherwise.
    static GameUILayer* Instance();
    // Misses counted by the HUD of the current or last run.
    static int missCount();

    // Leaves the ready screen and starts the run.
    void StartGame();
    // One life lost, the combo reset, the miss rating shown.
    void miss();
    // One heart emptied; losing the last one kills the ball.
    void LoseHp();
    // Every heart emptied at once.
    void HpDie();
    // One heart given back, up to the hearts in use.
    void AddHp();
    // Shows a scoring hit of `value` points at `collisionLevel`.
    void refreshScore(int value, int collisionLevel);
    // The run's key pickup (once a run): the key flies to its slot.
    void AddKey();
    // Lights star mark `index` (1..3) on the progress bar.
    void getStar(int index);
    // Adds a star milestone at `time` to the level's map.
    void setStarProgress(int index, float time);
    // Moves the progress bar and the run's share (GameData::GameProcess).
    void updateProgress();
    // Back from the ready screen: the run ends without reaching the song's end.
    void onClickBack();
    // Pauses the music and the run.
    void onClickPause();

    // Registers the HUD's component and its button actions.
    static void registerComponent();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void setUpHp();
    void setUpKeys();
    void hidePopups();
    // The rating pop-ups and the floating points, all hidden at once.
    void hideHitTexts();
    void hideFloatingText(std::size_t index);
};

}  // namespace arcroll
