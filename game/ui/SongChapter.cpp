/*
 * Drives a row of star milestones and the page turn to the next ones. Init reads the milestones
 * and star totals, picks the page, then draws label, row and bar. A tap on a reached milestone
 * stores its reward together with the claimed mark, and for diamonds opens the reward popup. The
 * message sent when that popup closes makes SongChapter read everything again and, if the page
 * start moved, fill a second row and slide it in. curMinIndex and reachIndex are shared between
 * these steps, so the order of calls matters.
 */
#include "game/ui/SongChapter.h"
#include "game/ui/PageTurn.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Preferences.h"
#include "engine/text/Format.h"
#include "engine/text/Numbers.h"
#include "game/audio/AudioScript.h"
#include "game/core/GameLog.h"
#include "game/data/CommonUtil.h"
#include "game/data/EMessageType.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/ui/ChapterRules.h"
#include "game/ui/LayerManager.h"
#include "game/ui/RewardLayer.h"
#include "game/ui/ToastScript.h"

namespace arcroll {
namespace {

constexpr int kChapter = 1;

// The claimed mark is stored per chapter and star threshold, so two milestones of one chapter need
// different thresholds to be claimed separately.
bool isClaimed(const ChapterData& data) {
    return GameData::getChapterStarState(kChapter, data.star) == 1;
}

// Takes 0xRRGGBB and returns an opaque colour: 0xFFF000 becomes red 1.0, green 240/255 (about
// 0.94), blue 0.
engine::Color hexColor(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

}  // namespace

void SongChapter::registerComponent() {
    auto& registry = engine::ComponentRegistry::instance();
    // Registered without fields, since bind() looks up its parts among the children by name.
    registry.add<SongReward>("SongReward");
    registry.add<SongChapter>("SongChapter")
        .inherits<engine::ui::ListCell>()
        .field("sliced", &SongChapter::sliced)
        .field("Anisliced", &SongChapter::Anisliced)
        .field("progressTxt", &SongChapter::progressTxt)
        .field("ani", &SongChapter::ani)
        .field("showRewardLst", &SongChapter::showRewardLst)
        .field("aniRewardLst", &SongChapter::aniRewardLst)
        .field("showRewardRoot", &SongChapter::showRewardRoot)
        .field("aniRewardRoot", &SongChapter::aniRewardRoot)
        .field("pageTurnDistance", &SongChapter::pageTurnDistance);
}

void SongReward::awake() {
    bind();
}

// The page-turn row is filled while still hidden, before its awake has run.
void SongReward::bind() {
    // Both awake and Init come through here. Without this guard the click listener would be added
    // twice and one tap would run OnClick twice.
    if (bound_) {
        return;
    }
    bound_ = true;
    engine::GameObject* self = gameObject();
    if (engine::GameObject* label = self->findChild("text")) {
        txt_star = label->getComponent<engine::ui::Text>();
    }
    obj_open = self->findChild("open");
    obj_close = self->findChild("close");
    btn_reward = self->getComponent<engine::ui::Button>();
    if (auto* button = btn_reward.get()) {
        engine::Ref<SongReward> ref(this);
        button->onClick.addListener([ref] {
            if (SongReward* me = ref.get()) {
                me->OnClick();
            }
        });
    }
}

void SongReward::Init(const ChapterData& data, int curStar) {
    bind();
    _chapterData = data;
    RefreshShow(curStar);
}

void SongReward::RefreshShow(int curStar) {
    if (auto* label = txt_star.get()) {
        label->setText(std::to_string(_chapterData.star));
    }
    if (auto* open = obj_open.get()) {
        open->setActive(false);
    }
    if (auto* close = obj_close.get()) {
        close->setActive(true);
    }
    // Reaching the threshold exactly counts: 30 stars are enough for a milestone of 30.
    _isEnough = curStar >= _chapterData.star;
    if (!_isEnough) {
        _isCanClick = false;
        if (auto* label = txt_star.get()) {
            label->color = hexColor(0xFFFFFF);
        }
        return;
    }
    if (auto* label = txt_star.get()) {
        label->color = hexColor(0xFFF000);
    }
    if (isClaimed(_chapterData)) {
        if (auto* open = obj_open.get()) {
            open->setActive(true);
        }
        if (auto* close = obj_close.get()) {
            close->setActive(false);
        }
        // With _isEnough true and _isCanClick false, a tap on a claimed milestone does nothing: no
        // second claim and no toast.
        _isCanClick = false;
    } else {
        _isCanClick = true;
    }
}

void SongReward::OnClick() {
    if (_isCanClick) {
        AudioScript::getAudioScript()->playSound_btn();
        // The reward is one text, type before the '_' and amount after it: "2_50" stands for 50
        // diamonds.
        const int type = CommonUtil::splitStr_Start(_chapterData.reward, '_');
        const int value = CommonUtil::splitStr_End(_chapterData.reward, '_');
        // The diamonds and the claimed mark land together or not at all; the gain is
        // reported once it is kept.
        engine::Preferences::Transaction tx;
        if (type == 2) {
            GameData::changeMyDiamondUntracked(value);
        }
        GameData::changeChapterStarState(kChapter, _chapterData.star, 1);
        if (!tx.commit()) {
            // Nothing was stored: the milestone stays on offer.
            GameLog::Error("SongReward.OnClick: the milestone's reward was not saved");
            return;
        }
        // Cleared only after the commit, so a failed save can be tapped again while a stored
        // reward cannot be paid twice. The open and closed looks stay as they are until
        // RefreshShow next runs.
        _isCanClick = false;
        if (type == 2) {
            GameData::trackDiamondChange(value);
            LayerBase* base = LayerManager::ShowLayer(Consts::Layer::RewardLayer);
            if (auto* popup = base ? base->gameObject()->getComponent<RewardLayer>() : nullptr) {
                popup->Init("2", std::to_string(value), true);
            }
        }
        return;
    }
    if (!_isEnough) {
        ToastScript::show("Not Enough Stars");
    }
}

// Records where both rows rest before any slide has moved them; pageTurn hands these positions to
// every slide.
void SongChapter::awake() {
    if (auto* root = showRewardRoot.get()) {
        initShowRootPos = root->localPosition();
    }
    if (auto* root = aniRewardRoot.get()) {
        initAniRootPos = root->localPosition();
    }
    engine::Ref<SongChapter> self(this);
    listener_ =
        engine::MessageBus::shared().addListener(EMessageType::RewardLayerClose, [self](const std::any&) {
            if (SongChapter* me = self.get()) {
                me->OnRewardLayerClose();
            }
        });
}

void SongChapter::onDestroy() {
    engine::MessageBus::shared().removeListener(listener_);
}

void SongChapter::reload() {
    list = ChapterEntity::getInstance().getChapterData(kChapter);
    curStar = GameData::getStar();
    // Each song counts for three stars, so 40 songs make a total of 120.
    allStar = SongListEntity::getInstance().getSongCount() * 3;
}

void SongChapter::Init() {
    // The page choice needs the fresh list and star count, and RefreshShow needs the page:
    // curMinIndex starts at -1, which is no valid index.
    reload();
    ChoosePage(true);
    RefreshShow();
}

void SongChapter::ChoosePage(bool isInit) {
    const int start = ChapterRules::PageStart(list, curStar, isClaimed);
    if (start != curMinIndex) {
        curMinIndex = start;
        if (!isInit) {
            isPlayAni = true;
        }
    }
}

void SongChapter::RefreshReward(const std::vector<engine::Ref<SongReward>>& rewardList, int minIndex,
                                bool isSetReachIndex) {
    if (isSetReachIndex) {
        // Kept in the member because barFill reads it afterwards. It belongs to the page filled
        // last, so fill a row before setting its bar.
        reachIndex = ChapterRules::ReachIndex(list, minIndex, curStar);
    }
    for (std::size_t k = rewardList.size(); k-- > 0;) {
        SongReward* slot = rewardList[k].get();
        // Slot k shows milestone minIndex + k: on a page starting at 5, slot 2 shows list[7].
        const std::size_t index = static_cast<std::size_t>(minIndex) + k;
        if (!slot) {
            continue;
        }
        // A table shorter than a page leaves the slots past its end hidden.
        slot->gameObject()->setActive(index < list.size());
        if (index < list.size()) {
            slot->Init(list[index], curStar);
        }
    }
}

float SongChapter::barFill() const {
    return ChapterRules::BarFill(list, curMinIndex, reachIndex, curStar);
}

void SongChapter::RefreshShow() {
    if (auto* label = progressTxt.get()) {
        label->setText(engine::text::formatText("{0}/{1}", curStar, allStar));
    }
    RefreshReward(showRewardLst, curMinIndex, true);
    if (auto* bar = sliced.get()) {
        bar->setFillAmount(barFill());
    }
}

void SongChapter::OnRewardLayerClose() {
    reload();
    // Drawn before the page is chosen again, so the visible row still shows the old page, now with
    // the new claim on it. Choosing first would make that row jump to the next page ahead of the
    // slide.
    RefreshShow();
    ChoosePage(false);
    if (!isPlayAni) {
        return;
    }
    // Reset here so that the next popup to close does not repeat the slide without a page change.
    isPlayAni = false;
    // curMinIndex is already the new page, so the incoming row and its bar show the next
    // milestones while the old row slides away.
    RefreshReward(aniRewardLst, curMinIndex, true);
    if (auto* bar = Anisliced.get()) {
        bar->setFillAmount(barFill());
    }
    startTask(pageTurn());
}

engine::Task SongChapter::pageTurn() {
    // The callback refills the shown row from curMinIndex, which brings it to the new page as
    // well.
    return PageTurnSlide(showRewardRoot, aniRewardRoot, initShowRootPos, initAniRootPos, pageTurnDistance,
                         [this] { RefreshShow(); });
}

}  // namespace arcroll
