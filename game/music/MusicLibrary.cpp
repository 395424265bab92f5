/*
 * Turns a song file into a stored folder of audio, charts and a record, and reads such folders
 * back. importFile checks and reads the file, and importBytes hashes the bytes and returns at once
 * if find knows the hash. Otherwise it decodes, analyses, builds the charts and calls store. The
 * MD5 of the bytes is the key throughout: it names the folder, yields the song id and must match
 * the record. A refused import leaves the output song untouched.
 */
#include "game/music/MusicLibrary.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "engine/analysis/AudioFile.h"
#include "engine/analysis/SongAnalysis.h"
#include "engine/crypto/Crypto.h"
#include "engine/storage/DatabaseFiles.h"
#include "game/music/OwnChart.h"

namespace arcroll::music {
namespace fs = std::filesystem;
namespace {

constexpr const char* kRecordName = "song.json";
constexpr const char* kPartialPrefix = ".partial-";

bool writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing first lets the stream state show a failed write. A failed open also ends up as
    // false here.
    out.flush();
    return static_cast<bool>(out);
}

bool writeText(const fs::path& path, const std::string& text) {
    return writeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Songs with a faster stream of notes rate higher, on the shipped songs' scale of 1 to 5.
int difficultyOf(const std::vector<songgen::ChartNote>& chart, double seconds) {
    const double perSecond = static_cast<double>(chart.size()) / std::max(1.0, seconds);
    // 300 notes in 120 seconds are 2.5 per second; 1.5 / 0.6 is 2.5, cut to 2, which gives 3. The
    // clamp holds slow songs at 1 and dense ones at 5.
    return std::clamp(1 + static_cast<int>((perSecond - 1.0) / 0.6), 1, 5);
}

int idFromHash(const std::string& hash) {
    // Six hex digits add 0 to 16777215 to the first own id, so the same bytes get the same id on
    // each import: a hash starting 0000ff adds 255.
    return kFirstOwnSongId + static_cast<int>(std::stoul(hash.substr(0, 6), nullptr, 16));
}

// Returns a whole file name, not just an extension: MP3 becomes audio.mp3.
std::string lowerExtension(const std::string& format) {
    std::string ext = format;
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return "audio." + ext;
}

}  // namespace

MusicLibrary::MusicLibrary(fs::path dataDir) : dataDir_(std::move(dataDir)) {}

MusicLibrary::Outcome MusicLibrary::importFile(const fs::path& file, OwnSong& out, std::string& error,
                                               const std::function<bool(double)>& progress) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "there is no file there";
        return Outcome::Refused;
    }
    const auto size = fs::file_size(file, ec);
    if (ec) {
        error = "the file cannot be read";
        return Outcome::Refused;
    }
    // Checked before the buffer is allocated, since the whole file is read into memory.
    if (size > kMaxSongFileBytes) {
        error = "the file is larger than 512 MB";
        return Outcome::Refused;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken fails here, because the read comes up short. An
    // empty file is passed on to importBytes.
    if (!in && !bytes.empty()) {
        error = "the file cannot be read";
        return Outcome::Refused;
    }
    return importBytes(bytes, file.filename().string(), out, error, progress);
}

MusicLibrary::Outcome MusicLibrary::importBytes(std::span<const std::uint8_t> bytes,
                                                const std::string& fileName, OwnSong& out, std::string& error,
                                                const std::function<bool(double)>& progress) {
    const std::string hash =
        engine::crypto::md5Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The hash covers content only, so a renamed copy is recognised too and the costly decoding
    // and analysis are skipped.
    if (find(hash, out))
        return Outcome::AlreadyThere;

    engine::analysis::DecodedAudio audio;
    if (!engine::analysis::decodeAudioFile(bytes, audio, error))
        return Outcome::Refused;
    engine::analysis::SongAnalysis analysis;
    bool cancelled = false;
    auto report = [&](double share) {
        // analyseSong returns false for a cancelled run as well as a failed one; this flag tells
        // them apart for the message. Without a progress callback nothing cancels.
        cancelled = progress && !progress(share);
        return !cancelled;
    };
    if (!engine::analysis::analyseSong(audio, analysis, report)) {
        error = cancelled ? "the import was cancelled" : "no steady beat was found in it";
        return Outcome::Refused;
    }
    std::vector<std::vector<songgen::ChartNote>> charts;
    const int id = idFromHash(hash);
    if (!chartsFromAnalysis(analysis, id, charts, error))
        return Outcome::Refused;

    OwnSong song;
    song.id = id;
    song.hash = hash;
    std::string stem = fs::path(fileName).stem().string();
    // The title comes from the tag, then from the cleaned file name, then from the start of the
    // hash, so it is never empty.
    song.title = audio.title.empty() ? engine::analysis::cleanTagText(stem) : audio.title;
    if (song.title.empty())
        song.title = "Song " + hash.substr(0, 6);
    song.artist = audio.artist;
    song.audioFile = lowerExtension(audio.format);
    song.seconds = analysis.seconds;
    song.bpm = analysis.bpm;
    song.gainDb = analysis.gainDb;
    // The second chart alone sets the rating, whichever difficulty is played.
    song.difficulty = difficultyOf(charts[1], analysis.seconds);
    std::vector<std::string> chartTexts;
    for (std::size_t d = 0; d < charts.size(); ++d) {
        song.notes[d] = static_cast<int>(charts[d].size());
        chartTexts.push_back(songgen::chartJson(charts[d]).dump() + "\n");
    }
    // store renames the finished folder to this path, so it must be set before the call.
    song.folder = storeDir() / hash;
    if (!store(song, bytes, chartTexts, error))
        return Outcome::Refused;
    out = song;
    return Outcome::Imported;
}

bool MusicLibrary::store(const OwnSong& song, std::span<const std::uint8_t> bytes,
                         const std::vector<std::string>& charts, std::string& error) const {
    std::error_code ec;
    fs::create_directories(storeDir(), ec);
    // The record is not counted; the margin below covers it.
    std::size_t need = bytes.size();
    for (const std::string& c : charts)
        need += c.size();
    // This replaces the error code of create_directories, but a store folder that could not be
    // made fails here as well.
    const auto space = fs::space(storeDir(), ec);
    // Leave room for everything else the game writes.
    if (ec || space.available < need + 64ull * 1024 * 1024) {
        error = "there is not enough free space to keep it";
        return false;
    }
    // Written into a hidden folder, then renamed into place in one step: a crash
    // leaves either the whole song or a partial folder that songs() clears away.
    const fs::path partial = storeDir() / (kPartialPrefix + song.hash);
    // Clears what an interrupted import of the same song may have left, so no old file ends up in
    // the new folder.
    fs::remove_all(partial, ec);
    fs::create_directories(partial, ec);
    bool ok = !ec && writeFile(partial / song.audioFile, bytes);
    // Each step runs only while ok holds, so the first failure skips the rest and the rename.
    // Files are numbered from 1: charts[0] goes to Notes_1.
    for (std::size_t d = 0; ok && d < charts.size(); ++d)
        ok = writeText(partial / ("Notes_" + std::to_string(d + 1)), charts[d]);
    ok = ok && writeText(partial / kRecordName, song.toJson().dump(2) + "\n");
    ok = ok && engine::storage::syncDirectory(partial);
    if (ok) {
        fs::rename(partial, song.folder, ec);
        ok = !ec && engine::storage::syncDirectory(storeDir());
    }
    if (!ok) {
        fs::remove_all(partial, ec);
        error = "it could not be saved in the data folder";
    }
    return ok;
}

// Reports a song only if it is complete: a readable record whose hash equals the folder name,
// every chart and the audio file. Anything less counts as absent, and out is written only on
// success.
bool MusicLibrary::find(const std::string& hash, OwnSong& out) const {
    const fs::path folder = storeDir() / hash;
    std::ifstream in(folder / kRecordName);
    if (!in)
        return false;
    try {
        OwnSong song;
        if (!OwnSong::fromJson(nlohmann::json::parse(in), song) || song.hash != hash)
            return false;
        // Taken from where the record was found, whatever the record itself holds.
        song.folder = folder;
        std::error_code ec;
        for (int d = 1; d <= kOwnDifficulties; ++d)
            if (!fs::is_regular_file(song.chartFile(d), ec))
                return false;
        if (!fs::is_regular_file(folder / song.audioFile, ec))
            return false;
        out = song;
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

std::vector<OwnSong> MusicLibrary::songs() const {
    std::vector<std::pair<fs::file_time_type, OwnSong>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(storeDir(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPartialPrefix, 0) == 0) {
            std::error_code rm;
            fs::remove_all(entry.path(), rm);
            continue;
        }
        OwnSong song;
        // The folder name serves as the hash, so stray or incomplete folders are left out of the
        // list but not deleted.
        if (find(name, song))
            found.emplace_back(fs::last_write_time(entry.path() / kRecordName, ec), song);
    }
    // Oldest record first, with the hash breaking ties so that equal times still give a fixed
    // order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.hash < b.second.hash;
    });
    std::vector<OwnSong> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

}  // namespace arcroll::music
