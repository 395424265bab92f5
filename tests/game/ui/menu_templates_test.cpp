/*
 * Loads three menu layer templates from the source tree's content folder and reports each loader
 * error as a failure of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Template.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/LevelScreens.h"

namespace arcroll {
namespace {

// Every field, path and component named in the menu templates resolves.
TEST(MenuTemplates, LoadWithoutProblems) {
    // Components and layers are registered before loading, because the templates refer to them by
    // name.
    engine::ui::UiSystem::registerComponents();
    registerUiLayers();
    const std::string folder = std::string(ARCROLL_SOURCE_DIR) + "/content/Resources/Prefabs/Layers/";
    for (const char* name : {"GameOverLayer", "SongLayer", "RewardLayer"}) {
        std::vector<engine::TemplateError> errors;
        EXPECT_TRUE(engine::Template::loadFile(folder + name + ".json", &errors)) << name;
        for (const auto& e : errors) {
            ADD_FAILURE() << e.toString();
        }
    }
}

}  // namespace
}  // namespace arcroll
