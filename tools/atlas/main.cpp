// Paints the UI sprites and packs each atlas into "<out>/<name>.png" with
// its description "<out>/<name>.json", as the UI reads them from "Atlas/<name>".
//   arcroll_atlas --out DIR --fonts DIR --songs FILE...   (the song lists whose ids get icons)
// and the HUD's number font (its descriptor into the --fonts folder).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Screenshot.h"
#include "engine/text/RectPacker.h"
#include "tools/atlas/GameScreenSprites.h"
#include "tools/atlas/NumberFont.h"
#include "tools/atlas/SetScreenSprites.h"
#include "tools/atlas/Sprites.h"

namespace {

namespace fs = std::filesystem;
using arcroll::atlas::SpriteArt;

// Tries square pages from 128 up to 4096, doubling each time, and writes the first one that holds
// every sprite. The list is taken by value because it gets sorted. An empty list still produces a
// blank page of 128.
bool writeAtlas(const fs::path& out, const std::string& name, std::vector<SpriteArt> sprites,
                std::string& error) {
    // Tallest first packs shelves tightly.
    std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteArt& a, const SpriteArt& b) {
        // Strictly greater, as a sort needs; the stable sort keeps sprites of equal height in list
        // order, so the layout repeats from run to run.
        return a.canvas.height() > b.canvas.height();
    });
    for (int size = 128; size <= 4096; size *= 2) {
        // A fresh packer per size, because spots handed out on a page that proved too small mean
        // nothing on the next.
        engine::text::ShelfPacker packer(size, size, 2);
        std::vector<engine::text::PackedSpot> spots;
        for (const SpriteArt& s : sprites) {
            const auto spot = packer.insert(s.canvas.width(), s.canvas.height());
            if (!spot) {
                break;
            }
            spots.push_back(*spot);
        }
        // Fewer spots than sprites means the loop above stopped early, so the next size is tried.
        if (spots.size() != sprites.size()) {
            continue;
        }
        // Zero bytes are transparent, which is what stays between the sprites. The largest page
        // needs 4096 * 4096 * 4 = 67108864 bytes, which still fits an int.
        std::vector<std::uint8_t> page(static_cast<std::size_t>(size * size * 4), 0);
        nlohmann::json list = nlohmann::json::object();
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const SpriteArt& s = sprites[i];
            const auto pixels = s.canvas.rgba8();
            for (int y = 0; y < s.canvas.height(); ++y) {
                // Copies one row of 4-byte pixels. Row 3 of a sprite at (10, 20) on a 256 page
                // starts at byte ((20 + 3) * 256 + 10) * 4 = 23592.
                std::copy_n(
                    pixels.begin() + static_cast<std::ptrdiff_t>(y * s.canvas.width() * 4),
                    s.canvas.width() * 4,
                    page.begin() + static_cast<std::ptrdiff_t>(((spots[i].y + y) * size + spots[i].x) * 4));
            }
            const nlohmann::json rect = {spots[i].x, spots[i].y, s.canvas.width(), s.canvas.height()};
            // Two forms result: a bare array of four numbers, or an object with rect and border
            // for sliced sprites. A reader has to accept both, and a repeated name would replace
            // the earlier entry.
            if (s.border == std::array<int, 4>{0, 0, 0, 0}) {
                list[s.name] = rect;
            } else {
                list[s.name] = {{"rect", rect}, {"border", s.border}};
            }
        }
        const nlohmann::json description = {
            {"texture", name + ".png"}, {"width", size}, {"height", size}, {"sprites", list}};
        // The picture goes first, so a failure here leaves no new description pointing at it.
        if (!engine::render::writePng(out / (name + ".png"), page, size, size, error)) {
            return false;
        }
        std::ofstream json(out / (name + ".json"));
        json << description.dump(1) << "\n";
        return static_cast<bool>(json);
    }
    error = "the sprites of " + name + " do not fit a 4096 page";
    return false;
}

// Failure is signalled through error, which has to be empty on entry; the returned list alone does
// not tell. The set drops ids repeated across files and returns them in ascending order.
std::vector<int> songIds(const std::vector<std::string>& files, std::string& error) {
    std::set<int> ids = {1001};  // the built-in guide song
    for (const auto& file : files) {
        std::ifstream in(file);
        // With exceptions off, a missing file or broken JSON yields a discarded value. That is not
        // an array either, so the one check below covers both, and a wrong top level too.
        const auto list = nlohmann::json::parse(in, nullptr, false);
        if (!list.is_array()) {
            error = "cannot read the song list " + file;
            return {};
        }
        for (const auto& row : list) {
            // A row without an id counts as 0, which is removed after the loop. Rows must be
            // objects, since value throws on other types.
            ids.insert(row.value("id", 0));
        }
    }
    ids.erase(0);
    return {ids.begin(), ids.end()};
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out;
    fs::path fontOut;
    std::vector<std::string> songLists;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // When the folder is missing after the flag, the test fails and the argument falls through
        // to the usage message.
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--fonts" && i + 1 < argc) {
            fontOut = argv[++i];
        } else if (arg == "--songs") {
            // Takes arguments up to the next one starting with "--". The flag may be repeated or
            // given no files; the built-in song still gets its icon.
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
                songLists.emplace_back(argv[++i]);
            }
        } else {
            std::fprintf(stderr, "usage: arcroll_atlas --out DIR --fonts DIR --songs FILE...\n");
            return 2;
        }
    }
    if (out.empty() || fontOut.empty()) {
        std::fprintf(stderr, "usage: arcroll_atlas --out DIR --fonts DIR --songs FILE...\n");
        return 2;
    }
    std::error_code ec;
    // Passing ec keeps a failure from throwing. Folders that already exist are fine.
    fs::create_directories(out, ec);
    std::string error;
    const auto ids = songIds(songLists, error);
    // The chain stops at the first failure, so error describes that step; atlases written before
    // it stay on disk. A bad song list ends the run before anything is painted.
    if (!error.empty() || !writeAtlas(out, "common", arcroll::atlas::commonSprites(), error) ||
        !writeAtlas(out, "main", arcroll::atlas::mainSprites(), error) ||
        !writeAtlas(out, "game", arcroll::atlas::gameSprites(), error) ||
        !writeAtlas(out, "set", arcroll::atlas::setSprites(), error) ||
        !writeAtlas(out, "songicon", arcroll::atlas::songIconSprites(ids), error) ||
        !arcroll::atlas::writeNumberFont(out, fontOut, error)) {
        std::fprintf(stderr, "arcroll_atlas: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
