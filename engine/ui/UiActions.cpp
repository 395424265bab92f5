/*
 * Keeps a shared table of callables by action name and runs one on a target object. Registering a
 * name again replaces its earlier callable.
 */
#include "engine/ui/UiActions.h"

#include <map>

#include "engine/platform/Log.h"

namespace engine::ui::UiActions {

namespace {
std::map<std::string, Invoker, std::less<>>& table() {
    // Created on first use, so actions can be added during static initialisation.
    static std::map<std::string, Invoker, std::less<>> t;
    return t;
}
}  // namespace

void add(std::string name, Invoker invoker) {
    table()[std::move(name)] = std::move(invoker);
}

bool invoke(std::string_view name, GameObject* target) {
    auto it = table().find(name);
    if (it == table().end()) {
        Log::warning("UiActions: no action '" + std::string(name) + "'");
        return false;
    }
    if (!it->second(target)) {
        Log::warning("UiActions: '" + std::string(name) + "' found no component on its target");
        return false;
    }
    return true;
}

}  // namespace engine::ui::UiActions
