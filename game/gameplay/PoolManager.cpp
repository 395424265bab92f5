#include "game/gameplay/PoolManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"
#include "game/gameplay/BlockScript.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/NoteMath.h"
#include "game/gameplay/Ring3DMeshCreator.h"

namespace arcroll {

namespace {
std::size_t g_instancesCreated = 0;

// Material parameters a spawn may add to a pooled piece (fog density, rotation switch...).
constexpr std::size_t kSpawnParameters = 2;
}  // namespace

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
    ++created_;
    return obj;
}

void PoolUtils::PoolExpansion(int count) {
    for (int i = 0; i < count; ++i) {
        engine::GameObject* obj = Create();
        if (!obj)
            return;
        warm(obj);
        push(obj);
    }
    // Every instance may be out in play at once, each with its element behaviour:
    // their memory is set aside now, while the level loads.
    const std::size_t instances = PoolManager::Instance().instancesPooled();
    BlockScript::reserveStorage(instances);
    BlockScript::reserveAll(instances);
    engine::reserveLivenessBlocks(instances);
}

void PoolUtils::warm(engine::GameObject* obj) {
    // What an instance makes the first time it is used is made here, while the level
    // loads, instead of in a frame of play: room for the behaviour in its component list
    // and for a key and an arrow among its children; its materials, with room for the
    // parameters a spawn sets; the components of the parts its template keeps hidden.
    obj->reserveComponents(1);
    obj->reserveChildren(2);
    std::vector<engine::GameObject*> parts{obj};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t c = 0; c < parts[i]->childCount(); ++c)
            parts.push_back(parts[i]->child(c));
    }
    std::vector<engine::GameObject*> hidden;
    for (engine::GameObject* part : parts) {
        for (auto* r : part->getComponents<engine::render::MeshRenderer>()) {
            for (const auto& m : r->materials())
                m->reserveParameters(kSpawnParameters);
        }
        if (part != obj && !part->activeSelf())
            hidden.push_back(part);
    }
    obj->setActive(true);  // a template whose root is kept hidden is woken here too
    for (engine::GameObject* part : hidden) {
        part->setActive(true);
        part->setActive(false);
    }
    obj->setActive(false);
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

std::size_t PoolManager::instancesPooled() const {
    std::size_t total = 0;
    for (const auto& [name, pool] : _poolUtils)
        total += pool->created();
    return total;
}

std::span<const std::pair<const char*, int>> PoolManager::levelPools() {
    static constexpr std::pair<const char*, int> kPools[] = {
        {"Arch", 20}, {"Arrow", 10},      {"BianSeArch", 5}, {"diamond", 25},
        {"Key", 1},   {"LuoXuanArch", 3}, {"star", 1},       {"Tunnel", 2},
    };
    return kPools;
}

void PoolManager::PrepareFor(const std::vector<NodeData>& chart) {
    // Elements are spawned this long before their note and removed at the latest this
    // long after it (or after their end, for spirals and tunnels).
    constexpr float kAhead = 3.0f;
    constexpr float kArchLinger = 0.25f;
    constexpr float kPickupLinger = 2.0f;
    struct Change {
        float time;
        int delta;
        const char* pool;
    };
    std::vector<Change> changes;
    std::vector<NoteMath::Decoy> decoys;
    int stars = 0;
    RingData widestSpiral;
    for (const NodeData& n : chart) {
        const char* name = nullptr;
        int count = 1;
        float end = n.time + kPickupLinger;
        switch (n.type) {
            case BlockType::Normal:
            case BlockType::Move:
            case BlockType::ShrinkArch:
                name = "Arch";
                NoteMath::makeDecoys(n, 0, 1, decoys);
                count += static_cast<int>(decoys.size());
                end = n.time + kArchLinger;
                break;
            case BlockType::ChangeColor:
                name = "BianSeArch";
                break;
            case BlockType::Diamond:
                name = "diamond";
                break;
            case BlockType::SpiralArch:
            case BlockType::Tunnel:
                name = n.type == BlockType::Tunnel ? "Tunnel" : "LuoXuanArch";
                if (n.type == BlockType::SpiralArch)
                    widestSpiral.AngleArea = std::max(widestSpiral.AngleArea, std::abs(n.size * 360.0f));
                end = std::max(n.time, NoteMath::number(n.p1).value_or(n.time)) + kPickupLinger;
                break;
            case BlockType::Star:
                ++stars;
                break;
        }
        if (name) {
            changes.push_back({n.time - kAhead, count, name});
            changes.push_back({end, -count, name});
        }
    }
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return a.time != b.time ? a.time < b.time : a.delta < b.delta;  // a removal first at a tie
    });
    std::map<std::string_view, std::pair<int, int>> load;  // pool: (out now, most out at once)
    for (const Change& c : changes) {
        auto& [now, most] = load[c.pool];
        now += c.delta;
        most = std::max(most, now);
    }
    load["star"].second = stars;
    for (const auto& [name, counts] : load) {
        PoolUtils& p = pool(name);
        const int missing = counts.second - static_cast<int>(p.size());
        if (missing > 0)
            p.PoolExpansion(missing);
    }
    // A spiral's arrays only ever grow: one build at the widest spiral of the chart sizes them now.
    if (widestSpiral.AngleArea > 0.0f) {
        widestSpiral.TotalLenth = 1.0f;
        widestSpiral.RingLenth = 0.5f;
        pool("LuoXuanArch").forEachQueued([&](engine::GameObject* obj) {
            if (auto* spiral = obj->getComponent<Ring3DMeshCreator>())
                spiral->SetRingData(widestSpiral);
        });
    }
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
