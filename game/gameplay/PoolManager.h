#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "game/gameplay/NodeData.h"

namespace arcroll {

// One pool: inactive instances of one element template, handed out first in, first out.
class PoolUtils {
public:
    std::string _prefName;
    std::shared_ptr<engine::Template> _pref;  // null when the template did not load
    std::string _path = "Prefabs/Games/{0}";

    // Loads "Prefabs/Games/<prefName>".
    explicit PoolUtils(std::string prefName);

    // Adds `count` new inactive instances, warmed for their first use, and sets aside
    // the memory of the element behaviours they will carry.
    void PoolExpansion(int count);
    // An inactive instance (made on demand when the queue is empty); null without a template.
    engine::GameObject* CreatePref();
    // A new inactive instance under the pool root, named like the pool; null without a template.
    engine::GameObject* Create();
    // Puts `obj` back: inactive, under the pool root, at the end of the queue.
    void Release(engine::GameObject* obj);
    // Destroys every queued instance.
    void Clear();

    // Instances waiting in the queue.
    std::size_t size() const { return count_; }
    // Calls `fn` with every instance waiting in the queue.
    template <class Fn>
    void forEachQueued(Fn fn) const {
        for (std::size_t i = 0; i < count_; ++i) {
            if (engine::GameObject* obj = ring_[(head_ + i) % ring_.size()].get())
                fn(obj);
        }
    }
    // Instances this pool has made.
    std::size_t created() const { return created_; }
    // Instances made by every pool since the process started (made, not reused).
    static std::size_t instancesCreated();

private:
    void push(engine::GameObject* obj);
    void warm(engine::GameObject* obj);
    engine::GameObject* pop();
    // A ring buffer, so steady reuse never allocates.
    std::vector<engine::Ref<engine::GameObject>> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::size_t created_ = 0;
};

// The element pools of the game, one per template name, shared by every level.
class PoolManager {
public:
    static PoolManager& Instance();

    std::map<std::string, std::unique_ptr<PoolUtils>, std::less<>> _poolUtils;

    // Adds `count` inactive instances of `prefName` (creating its pool).
    void PoolExpansion(std::string_view prefName, int count);
    // An inactive instance of `prefName`; the caller activates and parents it. Null without a template.
    engine::GameObject* CreatePref(std::string_view prefName);
    // Gives an instance back: its element behaviour goes (key and arrow back to
    // their pools first); an object whose name is no pool's is destroyed.
    void Release(engine::GameObject* obj);
    // Destroys every queued instance and forgets every pool.
    void Clear();
    // The element templates of a level and how many instances of each the loading screen makes.
    static std::span<const std::pair<const char*, int>> levelPools();
    // Grows the pools to what `chart` can have out in play at once (every element from
    // its spawn, three seconds ahead, to its latest removal; decoys included; one star per
    // star note, as stars are renamed and never come back), so that no pool runs dry in play.
    void PrepareFor(const std::vector<NodeData>& chart);
    // Instances the pools have made (in the queues or out in play).
    std::size_t instancesPooled() const;

    // The object that parents every inactive instance; kept across scene changes.
    engine::GameObject* poolRoot();

private:
    PoolUtils& pool(std::string_view prefName);
    engine::Ref<engine::GameObject> mPoolRoot;
};

}  // namespace arcroll
