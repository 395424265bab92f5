#include "game/gameplay/PoolManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/Resources.h"
#include "game/gameplay/BlockScript.h"
#include "game/gameplay/GameplayComponents.h"

namespace arcroll {

namespace {
std::size_t g_instancesCreated = 0;
}

std::size_t PoolUtils::instancesCreated() {
    return g_instancesCreated;
}

PoolUtils::PoolUtils(std::string prefName) : _prefName(std::move(prefName)) {
    registerGameplayComponents();
    const std::string path = "Prefabs/Games/" + _prefName;
    _pref = engine::Resources::load<engine::Template>(path);
    if (!_pref)
        engine::Log::warning("PoolUtils: no template " + path);
}

void PoolUtils::push(engine::GameObject* obj) {
    if (count_ == ring_.size()) {
        // Grow and unroll so the queue order is kept.
        std::vector<engine::Ref<engine::GameObject>> bigger(ring_.empty() ? 8 : ring_.size() * 2);
        for (std::size_t i = 0; i < count_; ++i)
            bigger[i] = ring_[(head_ + i) % ring_.size()];
        ring_ = std::move(bigger);
        head_ = 0;
    }
    ring_[(head_ + count_) % ring_.size()] = obj;
    ++count_;
}

engine::GameObject* PoolUtils::pop() {
    while (count_ > 0) {
        engine::GameObject* obj = ring_[head_].get();
        ring_[head_] = nullptr;
        head_ = (head_ + 1) % ring_.size();
        --count_;
        if (obj)
            return obj;  // instances destroyed with an old pool root are skipped
    }
    return nullptr;
}

engine::GameObject* PoolUtils::Create() {
    if (!_pref)
        return nullptr;
    engine::GameObject* obj = engine::instantiate(*_pref, PoolManager::Instance().poolRoot());
    if (!obj)
        return nullptr;
    obj->setName(_prefName);
    obj->setActive(false);
    ++g_instancesCreated;
    return obj;
}

void PoolUtils::PoolExpansion(int count) {
    for (int i = 0; i < count; ++i) {
        engine::GameObject* obj = Create();
        if (!obj)
            return;
        push(obj);
    }
}

engine::GameObject* PoolUtils::CreatePref() {
    if (engine::GameObject* obj = pop())
        return obj;
    return Create();
}

void PoolUtils::Release(engine::GameObject* obj) {
    engine::GameObject* root = PoolManager::Instance().poolRoot();
    // A second release of the same instance would hand it out twice.
    if (!obj->activeSelf() && obj->parent() == root)
        return;
    obj->setActive(false);
    obj->setParent(root, false);
    push(obj);
}

void PoolUtils::Clear() {
    while (count_ > 0)
        engine::destroy(pop());
    ring_.clear();
    head_ = 0;
}

PoolManager& PoolManager::Instance() {
    static PoolManager instance;
    return instance;
}

engine::GameObject* PoolManager::poolRoot() {
    if (auto* root = mPoolRoot.get())
        return root;
    engine::GameObject* root = engine::GameObject::create("PoolRoot");
    engine::dontDestroyOnLoad(root);
    mPoolRoot = root;
    return root;
}

PoolUtils& PoolManager::pool(std::string_view prefName) {
    auto it = _poolUtils.find(prefName);
    if (it == _poolUtils.end()) {
        it = _poolUtils.emplace(std::string(prefName), std::make_unique<PoolUtils>(std::string(prefName)))
                 .first;
    }
    return *it->second;
}

void PoolManager::PoolExpansion(std::string_view prefName, int count) {
    pool(prefName).PoolExpansion(count);
}

engine::GameObject* PoolManager::CreatePref(std::string_view prefName) {
    return pool(prefName).CreatePref();
}

void PoolManager::Release(engine::GameObject* obj) {
    if (!obj || obj->isDestroyed())
        return;
    if (BlockScript* b = obj->getComponent<BlockScript>()) {
        b->releaseAttachments();
        engine::destroy(b);
    }
    auto it = _poolUtils.find(obj->name());
    if (it == _poolUtils.end()) {
        engine::destroy(obj);
        return;
    }
    it->second->Release(obj);
}

void PoolManager::Clear() {
    for (auto it = _poolUtils.rbegin(); it != _poolUtils.rend(); ++it)
        it->second->Clear();
    _poolUtils.clear();
}

}  // namespace arcroll
