/*
 * Keeps three replaceable functions in one process-wide store and sends text requests through
 * them. With no function set, a table lookup answers nothing, a packaged lookup falls back to the
 * engine's resources, and an asynchronous load does nothing.
 */
#include "game/data/TableTextSource.h"

#include "engine/scene/Resources.h"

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

}  // namespace

// A table reads its text when its instance is first created, so the lookup must be set before
// that; otherwise the table stays empty until it is reloaded.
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
    // When a replacement is set its answer is final: nothing from it does not fall through to the
    // engine's resources.
    if (const auto& lookup = sources().packaged) {
        return lookup(logicalPath);
    }
    const auto asset = engine::Resources::load<engine::TextAsset>(logicalPath);
    if (!asset) {
        return std::nullopt;
    }
    return asset->bytes;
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
