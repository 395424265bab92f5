/*
 * Gives a component its view of the object it is attached to, and passes enable changes and tasks
 * on to that object's scene. Without an object or a scene, lookups return null or an empty name,
 * setEnabled only stores the flag and task calls do nothing beyond a warning.
 */
#include "engine/scene/Component.h"

#include <typeinfo>

#include "engine/platform/Log.h"
#include "engine/scene/Demangle.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TaskScheduler.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Stored before sync() so that the scene sees the new value.
    enabled_ = enabled;
    if (gameObject_ && gameObject_->scene()) {
        gameObject_->scene()->sync(this);
    }
}

TaskHandle Component::startTask(Task task) {
    Scene* scene = gameObject_ ? gameObject_->scene() : nullptr;
    // A null scene also covers a missing object, so the last test can dereference gameObject_.
    if (!scene || destroyedFlag_ || !gameObject_->activeInHierarchy()) {
        Log::warning(typeName() + ".startTask: the component is not active in a scene; the task is dropped");
        return {};
    }
    return scene->scheduler().start(this, std::move(task));
}

void Component::stopTask(TaskHandle handle) {
    if (handle && gameObject_ && gameObject_->scene()) {
        gameObject_->scene()->scheduler().stop(handle);
    }
}

void Component::stopAllTasks() {
    if (gameObject_ && gameObject_->scene()) {
        gameObject_->scene()->scheduler().stopOwnedBy(this);
    }
}

std::string Component::typeName() const {
    return demangle(typeid(*this).name());
}

}  // namespace engine
