#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/scene/Task.h"

namespace engine {

class GameObject;
class Scene;
class Transform;
namespace detail {
class TaskScheduler;
struct HookProbe;
}  // namespace detail

// A behaviour attached to a GameObject. Hooks, in the order they run:
//   awake()       inside the call that creates the component (or when its
//                 object first becomes active in the hierarchy)
//   onEnable()    each time it becomes active and enabled
//   start()       once, on the next frame, before its first update()
//   update()      every frame while active and enabled
//   lateUpdate()  every frame, after the tasks and timers
//   onDisable()   each time it stops being active and enabled
//   onDestroy()   once, at the end of the frame in which it was destroyed
// A hook that throws is logged with the class and hook name; the frame goes on.
class Component : public Trackable {
public:
    virtual ~Component();
    Component& operator=(const Component&) = delete;

    // The object this component is attached to.
    GameObject* gameObject() const { return gameObject_; }
    // The transform of that object.
    Transform* transform() const;
    // The object's name.
    const std::string& name() const;

    // The enabled flag.
    bool enabled() const { return enabled_; }
    // Enables or disables; calls onEnable/onDisable when that changes whether it runs.
    void setEnabled(bool enabled);
    // True when enabled, its object is active in the hierarchy and it is not destroyed.
    bool isActiveAndEnabled() const { return live_ && !destroyedFlag_; }

    // First component of type T on the same object.
    template <class T>
    T* getComponent() const;

    // Starts a step-wise task owned by this component: it runs at once up to its
    // first wait and is resumed in the frame's task stage. It stops (its frame is
    // destroyed, it is never resumed again) when this component is destroyed or
    // its object is deactivated.
    TaskHandle startTask(Task task);
    // Stops one task of this component; no effect when it already ended.
    void stopTask(TaskHandle handle);
    // Stops every task of this component.
    void stopAllTasks();

    // The class name of the concrete component, demangled ("arcroll::Timer").
    std::string typeName() const;

protected:
    Component() = default;
    // A clone copies the settings (enabled flag and the derived class's fields), not the attachment.
    Component(const Component& other)
        : Trackable(other), hookMask_(other.hookMask_), enabled_(other.enabled_) {}

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class detail::TaskScheduler;
    friend struct detail::HookProbe;

    // Which per-frame hooks the concrete class overrides; the frame skips the others.
    static constexpr std::uint8_t kUpdateHook = 1;
    static constexpr std::uint8_t kLateUpdateHook = 2;

    GameObject* gameObject_ = nullptr;
    std::size_t sceneIndex_ = SIZE_MAX;  // slot in the scene's update list (creation order)
    std::size_t lateIndex_ = SIZE_MAX;   // slot in the scene's lateUpdate list
    int taskCount_ = 0;
    std::uint8_t hookMask_ =
        kUpdateHook | kLateUpdateHook;  // unknown type: call both                  // live tasks owned, so
                                        // destruction skips the scan when 0
    bool enabled_ = true;
    bool awoken_ = false;         // awake() has run
    bool live_ = false;           // onEnable() ran and onDisable() has not
    bool started_ = false;        // start() has run
    bool pendingStart_ = false;   // queued for start()
    bool destroyedFlag_ = false;  // destroy() was called
    bool runnable_ = false;       // live && started && !destroyed: the update loop's one check
};

}  // namespace engine

// Components are always used with their objects.
#include "engine/scene/GameObject.h"
