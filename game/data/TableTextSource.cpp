#include "game/data/TableTextSource.h"

#include <fstream>
#include <sstream>

#include "engine/storage/Paths.h"

namespace arcroll {
namespace {

struct Sources {
    TableTextSource::Lookup tables;
    TableTextSource::Lookup packaged;
    TableTextSource::AsyncLoad asyncLoad;
};

Sources& sources() {
    static Sources s;
    return s;
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isSafeRelative(std::string_view path) {
    const std::filesystem::path p(path);
    if (p.empty() || p.is_absolute()) {
        return false;
    }
    for (const auto& part : p) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

void TableTextSource::SetTableTexts(Lookup lookup) {
    sources().tables = std::move(lookup);
}

std::optional<std::string> TableTextSource::GetTableText(std::string_view logicalPath) {
    const auto& lookup = sources().tables;
    if (!lookup) {
        return std::nullopt;
    }
    return lookup(logicalPath);
}

void TableTextSource::SetPackagedTexts(Lookup lookup) {
    sources().packaged = std::move(lookup);
}

std::optional<std::string> TableTextSource::GetPackagedText(std::string_view logicalPath) {
    if (const auto& lookup = sources().packaged) {
        return lookup(logicalPath);
    }
    if (!isSafeRelative(logicalPath)) {
        return std::nullopt;
    }
    const auto base = engine::Paths::resourcesPath() / std::filesystem::path(logicalPath);
    for (const char* ext : {".json", ".txt", ""}) {
        auto file = base;
        file += ext;
        if (auto text = readFile(file)) {
            return text;
        }
    }
    return std::nullopt;
}

void TableTextSource::SetAsyncLoader(AsyncLoad loader) {
    sources().asyncLoad = std::move(loader);
}

void TableTextSource::LoadTextAsync(const std::string& logicalPath,
                                    std::function<void(std::optional<std::string>)> done) {
    if (const auto& loader = sources().asyncLoad) {
        loader(logicalPath, std::move(done));
    }
}

}  // namespace arcroll
