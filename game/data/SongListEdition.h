#pragma once

#include <string>

namespace arcroll {

// Picks the song list edition of this installation: "songListO" (organic) or
// "songList" (nation). Offline and audit runs use the organic list and store
// nothing; the first online run decides from the install facts and the
// country list, stores the choice and reports the install facts.
std::string ChooseSongListEdition();

}  // namespace arcroll
