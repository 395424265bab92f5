#pragma once

#include "game/resources/OwnSongSource.h"

namespace arcroll::music {

// The charts and audio of the songs on the shelf, read from "MyMusic/<hash>/" in the
// data folder: chart names "own_<id>_<difficulty>", song ids from kFirstOwnSongId on.
class OwnSongFiles final : public OwnSongSource {
public:
    bool isChart(const std::string& notePath) const override;
    std::optional<std::string> chartText(const std::string& notePath) const override;
    bool isSong(const std::string& songPath) const override;
    AudioClip songClip(const std::string& songPath) const override;
};

// Makes the shelf's songs known to the catalogue and the resource loads (start-up, tests).
void installOwnSongs();

}  // namespace arcroll::music
