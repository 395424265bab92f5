/*
 * Pays out one reward: type 2 adds `value` diamonds, type 1 unlocks the song with id `value`, and
 * other types do nothing.
 */
#include "game/data/CommonUtil.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"

namespace arcroll {

int CommonUtil::SongRewardFallbackDiamonds(Consts::Layer layer) {
    return layer == Consts::Layer::KeyCollectLayer ? 1000 : 200;
}

void CommonUtil::GetReward(int type, int value, Consts::Layer layer) {
    if (type == 2) {
        GameData::changeMyDiamond(value, "Reward");
        return;
    }
    if (type != 1) {
        return;
    }
    // Without unlock data for the id, diamonds replace the song: 1000 on KeyCollectLayer,
    // otherwise 200.
    if (const SongListData* song = SongListEntity::getInstance().getUnlockDataBySongId(value)) {
        GameData::setLocalSongData(song->id, LocalSongData(song->id, 1, 0, 0));
        return;
    }
    GameData::changeMyDiamond(SongRewardFallbackDiamonds(layer), "Reward");
}

}  // namespace arcroll
