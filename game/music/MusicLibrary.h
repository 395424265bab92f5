#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "game/music/OwnSong.h"

// The player's own songs: analysed once, charted at three difficulties and kept
// in the data folder under "MyMusic/<content hash>/", so the same file is never
// analysed twice. Each song is stored whole or not at all.
namespace arcroll::music {

// The largest song file taken (a 20-minute WAV at 96 kHz stereo fits).
constexpr std::uintmax_t kMaxSongFileBytes = 512ull * 1024 * 1024;

class MusicLibrary {
public:
    explicit MusicLibrary(std::filesystem::path dataDir);

    enum class Outcome { Imported, AlreadyThere, Refused };

    // Reads, analyses, charts and stores one file. `progress` (may be empty) hears
    // the share done, 0 to 1, and may return false to cancel (then Refused).
    Outcome importFile(const std::filesystem::path& file, OwnSong& out, std::string& error,
                       const std::function<bool(double)>& progress = {});
    // The same for bytes already read; `fileName` gives the title when the tags do not.
    Outcome importBytes(std::span<const std::uint8_t> bytes, const std::string& fileName, OwnSong& out,
                        std::string& error, const std::function<bool(double)>& progress = {});

    // Every stored song, oldest first; half-written folders left by a crash are removed.
    std::vector<OwnSong> songs() const;
    // The stored song with this content hash, if any.
    bool find(const std::string& hash, OwnSong& out) const;

    // Where songs are kept ("<data>/MyMusic") and where the player drops files ("<data>/music").
    std::filesystem::path storeDir() const { return dataDir_ / "MyMusic"; }
    std::filesystem::path dropFolder() const { return dataDir_ / "music"; }

private:
    bool store(const OwnSong& song, std::span<const std::uint8_t> bytes,
               const std::vector<std::string>& charts, std::string& error) const;

    std::filesystem::path dataDir_;
};

}  // namespace arcroll::music
