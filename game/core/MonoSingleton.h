#pragma once

#include <mutex>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Demangle.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace arcroll {

// A scene component of which one instance serves the whole run. Instance()
// finds the live one or makes it on an object named "<Class>(Singleton) "
// that survives scene changes. A second component of the class destroys
// itself when it is created. Subclasses that override awake() or OnDestroy()
// call the base first.
template <class T>
class MonoSingleton : public engine::Component {
public:
    // The instance, found or created under the class's lock; Init() runs once per initialisation.
    static T* Instance() {
        std::lock_guard lock(_lock);
        if (!_instance) {
            _instance = engine::findObjectOfType<T>();
        }
        if (!_instance) {
            _isInitialized = false;
            engine::GameObject* object = engine::GameObject::create(className());
            object->addComponent<T>();  // the creation step runs here
            object->setName(className() + "(Singleton) ");
            engine::dontDestroyOnLoad(object);
        }
        T* instance = _instance.get();
        if (!_isInitialized && instance) {
            _isInitialized = true;
            instance->Init();
        }
        return instance;
    }

    // The destruction step: the class forgets its instance.
    virtual void OnDestroy() {
        std::lock_guard lock(_lock);
        // Only the known instance is forgotten: a duplicate that removed itself
        // must not make the class lose the one that stays.
        if (!_instance || _instance.target() == static_cast<T*>(this)) {
            _instance.reset();
        }
    }
    // Does nothing; the concrete class sets itself up here.
    virtual void Init() {}

protected:
    // The creation step.
    void awake() override {
        if (!_instance) {
            _instance = static_cast<T*>(this);
        } else if (_instance.get() != static_cast<T*>(this)) {
            engine::destroy(this);
            return;
        }
        if (!_isInitialized) {
            engine::dontDestroyOnLoad(gameObject()->root());
            _isInitialized = true;
            Init();
        }
    }
    void onDestroy() override { OnDestroy(); }

    // The class name without its namespace ("Timer").
    static std::string className() {
        const std::string full = engine::demangle(typeid(T).name());
        const auto colon = full.rfind("::");
        return colon == std::string::npos ? full : full.substr(colon + 2);
    }

    static inline engine::Ref<T> _instance;
    // Re-entrant, so an Init() that asks for Instance() again does not deadlock.
    static inline std::recursive_mutex _lock;
    static inline bool _isInitialized = false;
};

}  // namespace arcroll
