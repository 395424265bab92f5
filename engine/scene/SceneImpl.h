#pragma once

#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/TaskScheduler.h"

namespace engine {

// The scene's private queues.
struct Scene::Impl {
    detail::TaskScheduler tasks;
    std::vector<Component*> pendingStart;      // enabled, start() not yet run
    std::vector<GameObject*> doomedObjects;    // destroyed this frame
    std::vector<Component*> doomedComponents;  // destroyed alone this frame
    std::vector<Component*> lateComponents;    // those with a lateUpdate(), creation order
    std::vector<Component*> hierarchyScratch;  // refreshHierarchy's working list
    std::vector<GameObject*> subtreeScratch;   // flushDestroyed's working list
    bool holes = false;                        // the lists have null slots
    std::size_t componentRoom = 0;             // components out at once (reserveComponents)
};

}  // namespace engine
