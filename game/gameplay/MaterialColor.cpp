/*
 * Tints scene pieces with the run's theme colour and fades them in. Receivers join a shared list
 * in awake, take the current colour in onEnable, and gain alpha in update. A recolour through the
 * manager walks that list and reaches the materials through the same setColor as the fade.
 */
#include "game/gameplay/MaterialColor.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Time.h"
#include "game/gameplay/GameLayer.h"

namespace arcroll {

namespace {
// Built on first use, so a receiver can register at any time.
std::vector<engine::Ref<MaterialColor>>& receivers() {
    static std::vector<engine::Ref<MaterialColor>> list;
    return list;
}

void apply(engine::render::Material& m, const std::string& name, float r, float g, float b, float a,
           bool onlyAlpha) {
    engine::Color c = m.getColor(name);
    if (onlyAlpha) {
        c.a = a;
    } else {
        c.r = r, c.g = g, c.b = b;
    }
    m.setColor(name, c);
}
}  // namespace

void MaterialColorManager::add(MaterialColor* receiver) {
    receivers().emplace_back(receiver);
}

std::size_t MaterialColorManager::count() {
    return receivers().size();
}

// Closes gaps while it walks: a list of live, destroyed, live shrinks to two entries in their old
// order.
void MaterialColorManager::setColor(float r, float g, float b, float a) {
    auto& list = receivers();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        MaterialColor* m = list[i].get();
        if (!m)
            continue;
        m->setColor(r, g, b, a, false);
        list[kept++] = list[i];
    }
    list.resize(kept);
}

void MaterialColor::awake() {
    if (isCanBeManager)
        MaterialColorManager::add(this);
}

void MaterialColor::onEnable() {
    GameLayer* level = GameLayer::Instance();
    // Without a run there is no theme colour, so the material stays as it is.
    if (!level)
        return;
    _alpha = isAlphaChange ? 0.0f : 1.0f;
    // Alpha is written first and on its own; the recolour below leaves it untouched.
    setColor(0, 0, 0, _alpha, true);
    const engine::Color c = level->getCurColor();
    setColor(c.r, c.g, c.b, c.a, false);
}

// Alpha grows by 2 per second, so 0 reaches 1 in half a second. The write is capped at 1, and
// updates stop once the counter has passed it.
void MaterialColor::update() {
    if (_alpha > 1.0f)
        return;
    _alpha += 2.0f * engine::Time::deltaTime();
    setColor(0, 0, 0, std::min(_alpha, 1.0f), true);
}

void MaterialColor::setColor(float r, float g, float b, float a, bool onlyAlpha) {
    switch (bianSeType) {
        case BianSeType::Color:
            if (auto* mr = getComponent<engine::render::MeshRenderer>())
                apply(mr->material(), _Color, r, g, b, a, onlyAlpha);
            break;
        case BianSeType::Trail:
            if (auto* tr = getComponent<engine::render::TrailRenderer>())
                apply(tr->material(), _Color, r, g, b, a, onlyAlpha);
            break;
        case BianSeType::Particle: {
            auto* pr = getComponent<engine::render::ParticleSystem>();
            if (!pr)
                break;
            auto& mats = pr->materials();
            // Read before the base layer is written, because the second layer needs the earlier
            // value.
            const float firstAlpha = mats[0]->getColor(_Color).a;
            apply(*mats[0], _Color, r, g, b, a, onlyAlpha);
            if (mats.size() > 1) {
                // The glow layer keeps its own tint in a fade and takes the base layer's old alpha in a
                // recolour.
                apply(*mats[1], _Color, r, g, b, a, onlyAlpha);
                if (!onlyAlpha) {
                    engine::Color c = mats[1]->getColor(_Color);
                    c.a = firstAlpha;
                    mats[1]->setColor(_Color, c);
                }
            }
            break;
        }
    }
}

}  // namespace arcroll
