/*
 * Owns the one RenderSettings object, built on the first current() call.
 */
#include "engine/render/RenderSettings.h"

namespace engine::render {

RenderSettings& RenderSettings::current() {
    static RenderSettings settings;
    return settings;
}

}  // namespace engine::render
