#pragma once

#include <optional>
#include <string>

#include "game/resources/ResTypes.h"

// The player's own songs are not in the resource store: their charts and audio
// are read from "MyMusic/<hash>/" in the data folder. ResourceManager asks here
// first, so every screen that loads a song by its id loads an own song too.
namespace arcroll::OwnSongFiles {

// True when `notePath` ("Notes/own_<id>_<difficulty>.json") names an own song's chart.
bool isChart(const std::string& notePath);
// The chart's text; nullopt (logged) when it cannot be read.
std::optional<std::string> chartText(const std::string& notePath);

// True when `songPath` ("Songs/<id>.mp3") is an own song's, by its id.
bool isSong(const std::string& songPath);
// A streamed clip of the stored file with the song's loudness gain; null (logged) when it does not open.
AudioClip songClip(const std::string& songPath);

// Hands what was read at once to a load's callbacks, as a load from memory does.
template <class T, class OnLoad>
void serve(const T& value, const OnLoad& onload, const ProgressCallback& onProgress) {
    if (onload)
        onload(value);
    if (onProgress)
        onProgress(1.0f);
}

}  // namespace arcroll::OwnSongFiles
