// The ball skin carousel of the HUD's ready screen: a snapping strip of the
// skin table's balls; the centred one is previewed on the ball at once and can
// be unlocked with diamonds or a rewarded video, then equipped.
#include <algorithm>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/storage/Preferences.h"
#include "game/ads/AdsManager.h"
#include "game/core/GameLog.h"
#include "game/core/TimerUtil.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/data/Tables.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/PlayerScript.h"
#include "game/ui/GameUILayer.h"
#include "game/ui/ToastScript.h"
#include "game/ui/UiButtons.h"

namespace arcroll {
namespace {

// Seconds of the glide that centres a skin, and the wait before the first one.
constexpr float kJumpTime = 0.3f;
// In seconds, like kJumpTime. ShowSkinLst lets this pass between reloading the list and gliding to
// its target.
constexpr float kFirstJumpDelay = 0.1f;

void setButtonShown(const engine::Ref<engine::ui::Button>& button, bool shown) {
    if (auto* b = button.get()) {
        b->gameObject()->setActive(shown);
    }
}

}  // namespace

// Called once from awake. The list and the buttons are bound before the panel is chosen, because
// ShowSkinLst may run at the end of this method and needs the data source.
void GameUILayer::setUpCarousel() {
    if (auto* list = scroller.get()) {
        list->setDataSource(this);
        engine::Ref<GameUILayer> self(this);
        list->onScrollingChanged.addListener([self](bool scrolling) {
            if (GameUILayer* hud = self.get()) {
                hud->ScrollerScrollingChanged(scrolling);
            }
        });
        list->onSnapped.addListener([self](engine::ui::ListCell* cell) {
            if (GameUILayer* hud = self.get()) {
                // A cell of another type becomes null here, and ScrollerSnapped ignores null.
                hud->ScrollerSnapped(dynamic_cast<GameUISkinItem*>(cell));
            }
        });
    }
    bindClick(btn_skin.get(), this, &GameUILayer::OnSkinBtnClick);
    bindClick(btn_ad.get(), this, &GameUILayer::OnAdBtnClick);
    bindClick(btn_diamond.get(), this, &GameUILayer::OnDiamondBtnClick);
    bindClick(btn_equip.get(), this, &GameUILayer::OnEquipBtnClick);
    if (auto* cancel = btn_skinCancel.get()) {
        engine::Ref<GameUILayer> self(this);
        cancel->onClick.addListener([self] {
            if (GameUILayer* hud = self.get()) {
                // Taking the preview off comes before the start. If the strip is still moving this
                // call does nothing, and StartGame puts the equipped ball back itself.
                hud->OnSkinCancelBtnClick();
                hud->StartGame();
            }
        });
    }

    // The carousel opens by itself on the first level entered after the first results screen.
    if (GameplayPorts::current().playerProgress().showGameOverLayerCount() <= 0) {
        setButtonShown(btn_skin, false);
        // Held at 1 until a results screen has been counted. The next entry then makes it 2 and
        // opens the carousel; later entries give 3, 4 and so on and leave it closed.
        GameData::SetGameSceneEnterCnt(1);
        applySkinPanel();
        return;
    }
    const int entries = GameData::GameSceneEnterCnt() + 1;
    GameData::SetGameSceneEnterCnt(entries);
    if (entries == 2) {
        // The flag and the panel come first, because the delayed glide in ShowSkinLst is dropped
        // when the panel is not active.
        _isShowSkin = true;
        applySkinPanel();
        ShowSkinLst(true);
    } else {
        applySkinPanel();
    }
}

// Shows exactly one of the two panels. StartGame bypasses this and hides both.
void GameUILayer::applySkinPanel() {
    if (auto* root = tr_skinRoot.get()) {
        root->setActive(_isShowSkin);
    }
    if (auto* panel = readyPanel.get()) {
        panel->setActive(!_isShowSkin);
    }
}

void GameUILayer::OnSkinBtnClick() {
    _isShowSkin = !_isShowSkin;
    applySkinPanel();
    if (_isShowSkin) {
        ShowSkinLst(false);
    } else {
        // Opening hid the banner inside ShowSkinLst, so closing brings it back.
        AdsManager::Instance()->ShowBanner();
        OnSkinCancelBtnClick();
    }
}

// Fills _data from the skin table, picks the skin to start on, reloads the strip and glides there
// a moment later.
void GameUILayer::ShowSkinLst(bool isAutolockSkin) {
    AdsManager::Instance()->HideBanner();
    const int equipped = GameData::SkinId();
    if (_curChoiceSkinId != equipped) {
        // Locks unlock and equip until the new choice has settled, so a press cannot act on the
        // skin chosen earlier.
        EnterSkinNoChange();
    }
    // The carousel can be opened repeatedly and _data is kept in between, so a row already present
    // is not added twice.
    auto addEntry = [this](const SkinData& row) {
        const bool present =
            std::any_of(_data.begin(), _data.end(), [&](const SkinData& e) { return e.ID == row.ID; });
        if (!present) {
            _data.push_back(row);
        }
    };
    auto positionOf = [this](int id) {
        const auto it =
            std::find_if(_data.begin(), _data.end(), [id](const SkinData& e) { return e.ID == id; });
        return it == _data.end() ? -1 : static_cast<int>(it - _data.begin());
    };
    const auto& rows = SkinTable::Instance()->GetAllItem();
    int target = -1;
    if (isAutolockSkin) {
        bool chosen = false;
        for (const auto& row : rows) {
            addEntry(*row);
            // The target stays -1 until the equipped row has been passed, so only locked skins
            // after it qualify. With skins 1 to 4, skin 2 equipped and only 4 locked, row 2 sets
            // the target to position 1 and row 4 moves it to position 3.
            if (target != -1 && !chosen && !GameData::GetLocalSkinData(row->ID)) {
                target = positionOf(row->ID);
                _curChoiceSkinId = row->ID;
                chosen = true;
            }
            if (row->ID == equipped) {
                target = positionOf(row->ID);
            }
        }
        // No locked skin follows the equipped one, so the search restarts at the top. With 4
        // equipped and 2 locked it stops at 2; with everything unlocked it ends on the equipped
        // skin.
        if (!chosen) {
            for (const auto& row : rows) {
                if (row->ID == equipped || !GameData::GetLocalSkinData(row->ID)) {
                    target = positionOf(row->ID);
                    _curChoiceSkinId = row->ID;
                    break;
                }
            }
        }
    } else {
        _curChoiceSkinId = equipped;
        for (const auto& row : rows) {
            addEntry(*row);
        }
        target = positionOf(equipped);
    }
    if (auto* list = scroller.get()) {
        list->reloadData();
    }
    engine::Ref<GameUILayer> self(this);
    // The player may have closed the carousel or left the level during the wait, so both are
    // checked before the glide. A target of -1 is ignored by JumpToDataIndex.
    TimerUtil::getInstance()->delayTime(kFirstJumpDelay, [self, target] {
        GameUILayer* hud = self.get();
        auto* root = hud ? hud->tr_skinRoot.get() : nullptr;
        if (root && root->activeInHierarchy()) {
            hud->JumpToDataIndex(target);
        }
    });
}

// Choice runs when the glide ends and looks for _curChoiceSkinId, so callers set that id
// beforehand.
void GameUILayer::JumpToDataIndex(int index) {
    auto* list = scroller.get();
    if (!list || index < 0) {
        return;
    }
    engine::Ref<GameUILayer> self(this);
    list->tweenToDataIndex(index, 0.5f, kJumpTime, [self] {
        if (GameUILayer* hud = self.get()) {
            hud->Choice();
        }
    });
}

void GameUILayer::JumpToDataIndex(GameUISkinItem* cell) {
    if (!cell) {
        return;
    }
    _curChoiceSkinId = cell->skinData.ID;
    JumpToDataIndex(cell->dataIndex);
    // Shrinks the cells and blocks the buttons during the glide; Choice lifts both for the skin
    // that arrives.
    EnterSkinNoChange();
}

void GameUILayer::EnterSkinNoChange() {
    _isCanChangeSKin = false;
    for (auto& ref : _skinItems) {
        if (GameUISkinItem* cell = ref.get()) {
            cell->NoChoiceItem();
        }
    }
}

void GameUILayer::ScrollerScrollingChanged(bool scrolling) {
    if (scrolling) {
        EnterSkinNoChange();
    } else {
        // Arms ScrollerSnapped for one snap. A snap reported without a preceding stop is ignored.
        _isSnapEnd = true;
    }
}

void GameUILayer::ScrollerSnapped(GameUISkinItem* cell) {
    if (!cell || !_isSnapEnd) {
        return;
    }
    _isSnapEnd = false;
    _curChoiceSkinId = cell->skinData.ID;
    Choice();
}

void GameUILayer::Choice() {
    for (auto& ref : _skinItems) {
        GameUISkinItem* cell = ref.get();
        // _skinItems holds every cell handed out so far, including ones without a current row,
        // which have a negative index. If no cell shows the chosen skin, the buttons stay blocked.
        if (cell && cell->dataIndex >= 0 && cell->skinData.ID == _curChoiceSkinId) {
            SetChoice(cell);
        }
    }
}

void GameUILayer::SetChoice(GameUISkinItem* cell) {
    _curChoiceSkinItem = cell;
    _curChoiceSkinId = cell->skinData.ID;
    cell->ChoiceItem();
    // This opens the unlock, equip and cancel handlers, which return early while the flag is
    // false.
    _isCanChangeSKin = true;
    RefreshSkinBtnState();
    if (PlayerScript* ball = PlayerScript::Instance()) {
        ball->SetBall(_curChoiceSkinId);
        // Remembered so that StartGame can tell a previewed ball from the equipped one.
        _previewSkinId = _curChoiceSkinId;
    }
}

// Type 1 offers the video, type 2 diamonds and type 3 both; a skin without a table row gets type 0
// and neither. A locked type 3 skin priced at 200 shows both unlock buttons and the label 200.
// Once unlocked it shows the equip button, and once equipped only the mark.
void GameUILayer::RefreshSkinBtnState() {
    const auto row = SkinTable::Instance()->GetSkinData(_curChoiceSkinId);
    const int type = row ? row->unlockType : 0;
    const bool unlocked = GameData::GetLocalSkinData(_curChoiceSkinId);
    const bool equipped = _curChoiceSkinId == GameData::SkinId();
    setButtonShown(btn_ad, !unlocked && (type == 1 || type == 3));
    setButtonShown(btn_diamond, !unlocked && (type == 2 || type == 3));
    if (type == 2 || type == 3) {
        // The row exists here, since a missing one gives type 0. OnDiamondBtnClick charges this
        // stored price.
        _diamondCount = row->unlockNum;
        if (auto* label = txt_diamond.get()) {
            label->setText(std::to_string(_diamondCount));
        }
    }
    setButtonShown(btn_equip, unlocked && !equipped);
    if (auto* mask = tr_equipMask.get()) {
        mask->setActive(unlocked && equipped);
    }
}

void GameUILayer::OnDiamondBtnClick() {
    if (!_isCanChangeSKin) {
        return;
    }
    // An exact balance is enough: 200 diamonds pay a price of 200 and leave 0.
    if (GameData::getMyDiamond() < _diamondCount) {
        ToastScript::show("Not Enough Diamonds");
        return;
    }
    // The price and the skin land together: a stop in between leaves both or neither.
    engine::Preferences::Transaction purchase;
    const int left = GameData::changeMyDiamond(-_diamondCount, "unlockSkin");
    UnlockSkin();
    if (!purchase.commit()) {
        // UnlockSkin has already changed the ball and the buttons, so after a failed commit both
        // are set again from the stored skin data.
        showEquippedBall();
        RefreshSkinBtnState();
        return;
    }
    GameLog::Info("unlockSkin " + std::to_string(_curChoiceSkinId) + " for " + std::to_string(_diamondCount) +
                  " diamonds, " + std::to_string(left) + " left");
}

void GameUILayer::OnAdBtnClick() {
    if (!_isCanChangeSKin) {
        return;
    }
    GlobalFunc::ShowRewardAd(AdType::Skin, this);
}

void GameUILayer::OnAdRewarded(bool rewarded, AdType type) {
    // Rewards of other kinds are not meant for the carousel.
    if (type != AdType::Skin) {
        return;
    }
    if (!rewarded) {
        ToastScript::show("Ads not ready");
        return;
    }
    UnlockSkin();
    StartGame();
}

void GameUILayer::UnlockSkin() {
    engine::Preferences::Transaction unlock;
    // Stored before equipping, because the button refresh inside OnEquipBtnClick reads the
    // unlocked state. The transaction groups this write with the equipped skin's.
    GameData::SetLocalSkinData(_curChoiceSkinId, true);
    OnEquipBtnClick();
    unlock.commit();
}

void GameUILayer::OnEquipBtnClick() {
    if (!_isCanChangeSKin) {
        return;
    }
    // The id must be stored first: showEquippedBall asks for the equipped skin, and the button
    // refresh compares against it.
    GameData::SetSkinId(_curChoiceSkinId);
    showEquippedBall();
    RefreshSkinBtnState();
    if (auto* list = scroller.get()) {
        list->refreshActiveCellViews();  // the equipped badge moves
    }
}

void GameUILayer::OnSkinCancelBtnClick() {
    if (!_isCanChangeSKin) {
        return;
    }
    if (_curChoiceSkinId != GameData::SkinId()) {
        showEquippedBall();
    }
}

void GameUILayer::showEquippedBall() {
    if (PlayerScript* ball = PlayerScript::Instance()) {
        // Skin 0 stands for whichever skin is equipped, so no id is passed.
        ball->SetBall(0);
        GameLog::Info("the ball wears skin " + std::to_string(GameData::SkinId()));
    }
    _previewSkinId = 0;
}

int GameUILayer::getNumberOfCells(engine::ui::RecyclingListView&) {
    // Stays 0 until ShowSkinLst has filled _data for the first time.
    return static_cast<int>(_data.size());
}

float GameUILayer::getCellSize(engine::ui::RecyclingListView&, int) {
    return kSkinCellSize;
}

engine::ui::ListCell* GameUILayer::getCell(engine::ui::RecyclingListView& list, int dataIndex) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(_data.size())) {
        return nullptr;
    }
    // The cast relies on the list building its cells from item_Skin, which is a GameUISkinItem.
    auto* cell = static_cast<GameUISkinItem*>(list.getCellView(item_Skin.get()));
    if (!cell) {
        return nullptr;
    }
    engine::Ref<GameUILayer> self(this);
    // Comes before the size check below, which reads the skin data set here. The tap handler goes
    // through a Ref because a cell may outlive the HUD.
    cell->InitData(_data[static_cast<std::size_t>(dataIndex)], [self](GameUISkinItem* tapped) {
        if (GameUILayer* hud = self.get()) {
            hud->JumpToDataIndex(tapped);
        }
    });
    // A reused cell keeps its size from the skin it showed before; only the settled skin is large.
    if (!(_isCanChangeSKin && cell->skinData.ID == _curChoiceSkinId)) {
        cell->NoChoiceItem();
    }
    const bool known = std::any_of(_skinItems.begin(), _skinItems.end(),
                                   [cell](const engine::Ref<GameUISkinItem>& r) { return r.get() == cell; });
    // The list hands the same cells out again, so each is recorded once for Choice and
    // EnterSkinNoChange.
    if (!known) {
        _skinItems.emplace_back(cell);
    }
    return cell;
}

}  // namespace arcroll
