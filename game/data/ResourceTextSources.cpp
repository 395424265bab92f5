/*
 * Installs two callbacks that route the text requests of TableTextSource to ResourceManager: one
 * returns a text directly, the other delivers it later through `done`. ResourceManager::Instance()
 * is looked up inside each callback, at request time.
 */
#include "game/data/ResourceTextSources.h"

#include "game/data/TableTextSource.h"
#include "game/resources/ResourceManager.h"

namespace arcroll {

void UseResourceManagerTexts() {
    TableTextSource::SetTableTexts([](std::string_view logicalPath) {
        return ResourceManager::Instance()->LoadText(std::string(logicalPath));
    });
    TableTextSource::SetAsyncLoader([](const std::string& logicalPath,
                                       std::function<void(std::optional<std::string>)> done) {
        ResourceManager::Instance()->LoadText(
            logicalPath, [done = std::move(done)](const std::optional<std::string>& text) { done(text); });
    });
}

}  // namespace arcroll
