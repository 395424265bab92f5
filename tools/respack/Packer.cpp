/*
 * Packs the authored tables and generated songs into two output folders that share one layout.
 * collect reads and encodes the inputs into Packed entries in memory, and write lays the same
 * entries out twice, leaving the server-only ones out of the package. In each folder the files
 * come first, then a list per group with digests and sizes, then an index with the digest of each
 * list. Stale files go last, once the set of written paths is complete.
 */
#include "tools/respack/Packer.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/crypto/Crypto.h"

namespace respack {
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool skipped(const fs::path& p) {
    const std::string name = p.filename().string();
    return name.empty() || name.front() == '.' || name.ends_with(".meta");
}

// A missing directory gives an empty result instead of an error, so a run without tables or songs
// still works.
std::vector<fs::path> filesUnder(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        return out;
    }
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && !skipped(e.path())) {
            out.push_back(e.path());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the group lists the same from run to
    // run, so unchanged lists are not rewritten.
    std::sort(out.begin(), out.end());
    return out;
}

// Texts are stored under the digest of their whole file name (`name`), enciphered.
Packed text(const std::string& group, const std::string& folder, const fs::path& file,
            const std::string& name, const std::string& key) {
    return {group, folder + "/" + engine::crypto::md5Hex(name),
            engine::crypto::aesEncrypt(readAll(file), key)};
}

// The game asks for a chart as "Notes/<id>.json"; the song tools write "Notes/<id>".
std::string chartName(const fs::path& file) {
    std::string name = file.filename().string();
    return name.ends_with(".json") ? name : name + ".json";
}

// Audio keeps its extension; only the name part becomes its digest. Stored plain.
Packed media(const std::string& group, const std::string& folder, const fs::path& file) {
    return {group, folder + "/" + engine::crypto::md5Hex(file.stem().string()) + file.extension().string(),
            readAll(file)};
}

void writeIfChanged(const fs::path& file, const std::string& bytes, std::set<fs::path>& written) {
    // The path is recorded before the comparison, because an unchanged file must also count as
    // written or removeStale would delete it.
    written.insert(file);
    std::error_code ec;
    // The sizes are compared first, so the old file is read only when they match.
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == bytes.size() && readAll(file) == bytes) {
        return;
    }
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// Deletes every regular file under root that this run did not produce, whatever put it there, so
// an output folder must hold nothing else. Paths are gathered first so that nothing is removed
// under a live iterator.
void removeStale(const fs::path& root, const std::set<fs::path>& written) {
    std::vector<fs::path> stale;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file() && !written.count(e.path())) {
            stale.push_back(e.path());
        }
    }
    for (auto& p : stale) {
        fs::remove(p);
    }
}

void writeFolder(const Options& o, const fs::path& root, const std::vector<Packed>& files,
                 bool withServerOnly) {
    const std::string config = "config" + o.resVer;
    // Both groups are created up front, so one without files still gets a list with FileCount:0
    // and a line in the index.
    std::map<std::string, std::vector<const Packed*>> groups{{config, {}}, {"resources", {}}};
    for (const auto& f : files) {
        if (withServerOnly || !f.serverOnly) {
            groups[f.group].push_back(&f);
        }
    }
    std::set<fs::path> written;
    std::string index = "Ver:" + std::to_string(o.listVersion) + "\n";
    for (auto& [group, entries] : groups) {
        std::string list =
            "Ver:" + std::to_string(o.listVersion) + "|FileCount:" + std::to_string(entries.size()) + "\n";
        for (const Packed* p : entries) {
            // Digest and size describe the stored bytes, which for texts means after enciphering.
            list += p->entry + "|" + engine::crypto::sha1Base64(p->bytes) + "|" +
                    std::to_string(p->bytes.size()) + "\n";
            writeIfChanged(root / group / p->entry, p->bytes, written);
        }
        writeIfChanged(root / (group + ".ver.txt"), list, written);
        index += group + "|" + engine::crypto::sha1Base64(list) + "|" + std::to_string(entries.size()) + "\n";
    }
    writeIfChanged(root / ("allver" + o.resVer + ".ver.txt"), index, written);
    removeStale(root, written);
}

}  // namespace

std::vector<Packed> collect(const Options& o) {
    if (o.key.empty()) {
        throw std::runtime_error("no cipher key given");
    }
    const std::string config = "config" + o.resVer;
    std::vector<Packed> out;
    std::set<std::string> seen;
    for (const auto& f : filesUnder(o.tables)) {
        Packed p = text(config, "Tables", f, f.filename().string(), o.key);
        // The entry is built from the bare file name, so a/x.txt and b/x.txt would land on the
        // same stored name; the run stops instead of letting one replace the other.
        if (!seen.insert(p.entry).second) {
            throw std::runtime_error("two tables share the file name " + f.filename().string());
        }
        out.push_back(std::move(p));
    }

    // Names in the manifest are matched against the folder and file name as found on disk, before
    // any digest or added ".json": a chart file Notes/12 is listed as "Notes/12".
    std::set<std::string> serverOnly;
    const fs::path manifest = o.songs / "manifest.json";
    if (fs::is_regular_file(manifest)) {
        auto doc = nlohmann::json::parse(readAll(manifest));
        for (const auto& name : doc.value("serverOnly", nlohmann::json::array())) {
            serverOnly.insert(name.get<std::string>());
        }
    }
    auto add = [&](Packed p, const std::string& source) {
        p.serverOnly = serverOnly.count(source) > 0;
        out.push_back(std::move(p));
    };
    for (const auto& f : filesUnder(o.songs / "Songs")) {
        add(media("resources", "Songs", f), "Songs/" + f.filename().string());
    }
    for (const auto& f : filesUnder(o.songs / "Notes")) {
        add(text("resources", "Notes", f, chartName(f), o.key), "Notes/" + f.filename().string());
    }
    return out;
}

void write(const Options& o, const std::vector<Packed>& files) {
    fs::create_directories(o.package);
    fs::create_directories(o.server);
    writeFolder(o, o.package, files, false);
    writeFolder(o, o.server, files, true);
}

}  // namespace respack
