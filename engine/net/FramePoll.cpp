#include <memory>

#include "engine/net/Http.h"
#include "engine/scene/Engine.h"

namespace engine::net::Http {

void installFramePoll() {
    // The hook owns a marker; when its Engine goes, the marker goes with it and
    // the next Engine gets a hook of its own.
    static std::weak_ptr<int> installed;
    Engine* engine = Engine::current();
    if (!engine || !installed.expired()) {
        return;
    }
    auto marker = std::make_shared<int>(0);
    installed = marker;
    // Results appear at the start of the frame, before any component looks at them.
    engine->addStage(FrameStage::Input, [marker] { poll(); });
    engine->addIoSource([] { return inFlightCount() > 0; });
}

}  // namespace engine::net::Http
