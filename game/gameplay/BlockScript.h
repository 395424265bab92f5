#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/RecycledBlocks.h"
#include "game/gameplay/DrawMeshArch.h"
#include "game/gameplay/NodeData.h"
#include "game/gameplay/Ring3DMeshCreator.h"

namespace arcroll {

// The behaviour of one spawned track element: places and shapes it from its
// note, moves or shrinks it, counts a late touch and a miss, and sends it back
// to its pool when its time is over. Added at each spawn, removed at release; its
// memory is recycled, so a spawn in play takes none from the heap.
class BlockScript : public engine::Component, public engine::RecycledStorage<BlockScript> {
public:
    NodeData songData;
    bool isTrueBlock = true;
    bool isKey = false;
    bool isArrow = false;
    engine::Color color;
    float time = 0.0f;
    engine::Ref<engine::GameObject> _keyObj;
    engine::Ref<engine::GameObject> _arrowObj;
    engine::Ref<DrawMeshArch> drawMeshArch;
    engine::Ref<Ring3DMeshCreator> meshCreator;
    float curPos = 0.0f;
    float endPos = 0.0f;
    bool isCollision = false;

    // Sets the element up for note `songData_` (right after it left the pool).
    void init(const NodeData& songData_, const engine::Color& color_, bool isArrow_, bool isTrueBlock_,
              bool isKey_);

    // The width the arch is drawn at now (a shrinking arch narrows to its note's size).
    float drawnWidth() const { return drawnWidth_; }

    // Returns the key and arrow to their pools and undoes the pickup's lift; called on release.
    void releaseAttachments();

    // Every element behaviour that exists, in no fixed order (one released this
    // frame stays listed, no longer active, until the frame ends).
    static const std::vector<BlockScript*>& all();
    // Makes room in that list for `count` live behaviours, so spawning in play does not grow it.
    static void reserveAll(std::size_t count);
    // Rises with every behaviour made: the order elements were spawned in.
    std::uint64_t spawnSerial() const { return spawnSerial_; }

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void setArchColor();
    void setArchWidth(float width);
    void step();
    float drawnWidth_ = 0.0f;
    glm::vec3 liftedChildRest_{0.0f};
    bool lifted_ = false;
    std::size_t allIndex_ = 0;
    std::uint64_t spawnSerial_ = 0;
};

// World units per second of the running level (24 when no level runs).
float currentSpeed();

}  // namespace arcroll
