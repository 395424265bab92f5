/*
 * Runs one song import from the command line, sending the result line to standard output, the
 * reason for a refusal to standard error, and both outcomes to the log.
 */
#include "app/ImportCommand.h"

#include <cstdio>

#include "engine/platform/Log.h"
#include "game/music/MusicLibrary.h"

namespace arcroll::app {

int importSong(const std::filesystem::path& file, const std::filesystem::path& dataDir) {
    music::MusicLibrary library(dataDir);
    music::OwnSong song;
    std::string error;
    const auto outcome = library.importFile(file, song, error);
    // Refused is the one outcome that fails: a song already in the library still prints its line
    // and returns 0.
    if (outcome == music::MusicLibrary::Outcome::Refused) {
        engine::Log::warning("import of " + file.string() + " refused: " + error);
        std::fprintf(stderr, "arcroll: cannot import %s: %s\n", file.string().c_str(), error.c_str());
        return 1;
    }
    engine::Log::info(
        "imported " + file.string() + " as song " + std::to_string(song.id) +
        (outcome == music::MusicLibrary::Outcome::AlreadyThere ? " (already in My Music)" : ""));
    std::printf("%s\n", song.summaryLine().c_str());
    return 0;
}

}  // namespace arcroll::app
