#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/AdType.h"
#include "game/data/TableRows.h"
#include "game/ui/GameUISkinItem.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// The HUD over a level: the ready panel before the first tap, then the score,
// the rating of each hit with the points floating up, the progress bar with
// its star marks, the lives and the key slots. It keeps the run's lives: a
// miss costs one and the last one kills the ball. On the ready screen it also
// offers the ball skin carousel (GameUILayerCarousel.cpp).
class GameUILayer : public LayerBase, public engine::ui::IListDataSource, public IAdRewarded {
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

    // The skin carousel.
    engine::Ref<GameUISkinItem> item_Skin;
    engine::Ref<engine::ui::RecyclingListView> scroller;
    engine::Ref<engine::GameObject> tr_skinRoot;
    engine::Ref<engine::GameObject> tr_equipMask;
    engine::Ref<engine::ui::Button> btn_skin;
    engine::Ref<engine::ui::Button> btn_ad;
    engine::Ref<engine::ui::Button> btn_diamond;
    engine::Ref<engine::ui::Text> txt_diamond;
    engine::Ref<engine::ui::Button> btn_equip;
    engine::Ref<engine::ui::Button> btn_skinCancel;
    int _curChoiceSkinId = 0;
    engine::Ref<GameUISkinItem> _curChoiceSkinItem;
    int _diamondCount = 0;
    bool _isShowSkin = false;
    bool _isCanChangeSKin = false;
    bool _isSnapEnd = false;
    std::vector<SkinData> _data;
    std::vector<engine::Ref<GameUISkinItem>> _skinItems;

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
    // Back during a run pauses it, as the pause button does.
    bool OnBackKey() override;

    // Opens the carousel on the equipped skin, or with `isAutolockSkin` on the first locked skin after it.
    void ShowSkinLst(bool isAutolockSkin);
    // No skin is settled: unlock and equip wait, every cell shrinks.
    void EnterSkinNoChange();
    // The unlock, equip and equipped marks for the centred skin.
    void RefreshSkinBtnState();
    void OnDiamondBtnClick();
    void OnAdBtnClick();
    // Stores the centred skin as unlocked and equips it.
    void UnlockSkin();
    void OnEquipBtnClick();
    // Puts the equipped ball back on when another skin was previewed.
    void OnSkinCancelBtnClick();
    void OnAdRewarded(bool rewarded, AdType type) override;
    // The strip came to rest on `cell`.
    void ScrollerSnapped(GameUISkinItem* cell);
    void ScrollerScrollingChanged(bool scrolling);
    // Chooses the cells that show _curChoiceSkinId.
    void Choice();
    void SetChoice(GameUISkinItem* cell);
    // Glides the tapped cell's skin to the centre.
    void JumpToDataIndex(GameUISkinItem* cell);
    void JumpToDataIndex(int index);
    // The skin button: opens or closes the carousel.
    void OnSkinBtnClick();

    int getNumberOfCells(engine::ui::RecyclingListView& list) override;
    float getCellSize(engine::ui::RecyclingListView& list, int dataIndex) override;
    engine::ui::ListCell* getCell(engine::ui::RecyclingListView& list, int dataIndex) override;

    // A cell's width in the carousel (UI units).
    static constexpr float kSkinCellSize = 143.0f;

    // Registers the HUD's component and its button actions.
    static void registerComponent();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // The carousel's list binding, its buttons and its first-show rule.
    void setUpCarousel();
    // The carousel panel or the ready panel, by _isShowSkin.
    void applySkinPanel();
    // The ball back in the equipped skin.
    void showEquippedBall();
    void setUpHp();
    void setUpKeys();
    void hidePopups();
    // The rating pop-ups and the floating points, all hidden at once.
    void hideHitTexts();
    void hideFloatingText(std::size_t index);

    // The skin the ball shows while a locked or unequipped one is previewed (0: the equipped one).
    int _previewSkinId = 0;
};

}  // namespace arcroll
