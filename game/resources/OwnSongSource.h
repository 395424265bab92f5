#pragma once

#include <optional>
#include <string>

#include "game/resources/ResTypes.h"

namespace arcroll {

// The player's own songs are not in the resource store: the music side installs a
// source for their charts and audio at start-up, and ResourceManager asks it first,
// so every screen that loads a song by its id loads an own song too.
class OwnSongSource {
public:
    virtual ~OwnSongSource() = default;

    // True when `notePath` ("Notes/<name>.json") names an own song's chart.
    virtual bool isChart(const std::string& notePath) const = 0;
    // The chart's text; nullopt (logged) when it cannot be read.
    virtual std::optional<std::string> chartText(const std::string& notePath) const = 0;
    // True when `songPath` ("Songs/<id>.mp3") is an own song's, by its id.
    virtual bool isSong(const std::string& songPath) const = 0;
    // A streamed clip of the stored file with the song's loudness gain; null (logged) when it does not open.
    virtual AudioClip songClip(const std::string& songPath) const = 0;

    // The source in use, or null when there are no own songs. Not owned.
    static const OwnSongSource* installed();
    static void install(const OwnSongSource* source);

    // Hands what was read at once to a load's callbacks, as a load from memory does.
    template <class T, class OnLoad>
    static void serve(const T& value, const OnLoad& onload, const ProgressCallback& onProgress) {
        if (onload)
            onload(value);
        if (onProgress)
            onProgress(1.0f);
    }
};

}  // namespace arcroll
