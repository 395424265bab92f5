#pragma once

#include <vector>

#include "engine/scene/MessageBus.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/data/CatalogueRows.h"

namespace arcroll {

class SongLayer;

// One song of the song list: title, artist, icon, difficulty, best stars, a
// play button and a preview toggle with a download ring. Cells are reused for
// other songs as the list scrolls, so a fill sets everything.
class SongItem : public engine::ui::ListCell {
public:
    engine::Ref<engine::ui::Text> songNameTxt;
    engine::Ref<engine::ui::Text> songSingerTxt;
    engine::Ref<engine::ui::Text> difficlutTxt;
    engine::Ref<engine::ui::Image> iconImg;
    engine::Ref<engine::ui::Image> difficlutImg;
    engine::Ref<engine::ui::Image> frameImg;
    engine::Ref<engine::ui::Image> playIcon;
    engine::Ref<engine::ui::Image> playProcess;
    engine::Ref<engine::GameObject> hotObj;
    engine::Ref<engine::GameObject> effectObj;
    engine::Ref<engine::ui::Toggle> tryPlayToggle;
    engine::Ref<engine::ui::Button> playBtn;
    engine::Ref<engine::Transform> btnRoot;
    std::vector<engine::Ref<engine::ui::Image>> starImgLst;

    engine::Ref<SongLayer> parent;
    SongListData songData;

    // Fills the cell with `data`; `isShowEffect` lights the highlight.
    void InitData(const SongListData& data, SongLayer* parentLayer, bool isShowEffect);
    // Star images and buttons again (a visible cell's refresh).
    void refreshCellView() override;
    // Hides every button, then shows the play button and the three stars.
    void RefreshBtnState();
    // The play button: starts the song.
    void onClickPlay();
    // The preview toggle changed.
    void OnTryPlayToggle(bool on);

    static void registerComponent();

protected:
    void awake() override;
    void onDestroy() override;

private:
    void refreshStars();
    void refreshPlayIcon();
    std::vector<engine::ListenerToken> listeners_;
};

}  // namespace arcroll
