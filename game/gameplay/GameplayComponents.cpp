/*
 * Binds gameplay component types to the names templates use for them, and their settable fields to
 * member pointers. The strings stand apart from the C++ names, so a member can be renamed while
 * its string stays the same. Fields left out here keep their C++ defaults or are filled in at run
 * time. The engine's own render and physics components are registered by the same call, before the
 * gameplay ones.
 */
#include "game/gameplay/GameplayComponents.h"

#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/gameplay/CanvasInput.h"
#include "game/gameplay/DrawMeshArch.h"
#include "game/gameplay/DrawMeshSphere.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/MaterialColor.h"
#include "game/gameplay/MeshPrimitives.h"
#include "game/gameplay/PlayerCollision.h"
#include "game/gameplay/PlayerScript.h"
#include "game/gameplay/Ring3DBandMeshCreator.h"
#include "game/gameplay/Ring3DMeshCreator.h"
#include "game/gameplay/Rotation.h"
#include "game/gameplay/SceneDressing.h"
#include "game/gameplay/SceneScript.h"

namespace arcroll {

void registerGameplayComponents() {
    // Guards the engine registrations below as well as the gameplay ones, so repeated calls add
    // nothing twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& registry = engine::ComponentRegistry::instance();
    engine::render::registerRenderComponents();
    engine::physics::registerPhysicsComponents();
    // These five fields are the ones GameLayer's copy constructor carries over; the two lists have
    // to change together. Scores, counters and the clock belong to a run and are not registered.
    registry.add<GameLayer>("GameLayer")
        .field("cameraTrans", &GameLayer::cameraTrans)
        .field("blockTrans", &GameLayer::blockTrans)
        .field("bloom", &GameLayer::bloom)
        .field("listColors", &GameLayer::listColors)
        .field("defaultScene", &GameLayer::defaultScene);
    registry.add<PlayerScript>("PlayerScript").field("ballRoot", &PlayerScript::ballRoot);
    registry.add<PlayerCollision>("PlayerCollision")
        .field("ballSizeRotate", &PlayerCollision::ballSizeRotate);
    registry.add<DrawMeshArch>("DrawMeshArch")
        .field("isEnableMeshCollider", &DrawMeshArch::isEnableMeshCollider)
        .field("radius", &DrawMeshArch::radius)
        .field("thickness", &DrawMeshArch::thickness)
        .field("size", &DrawMeshArch::size)
        .field("depth", &DrawMeshArch::depth)
        .field("textureWidth", &DrawMeshArch::textureWidth)
        .field("textureHeight", &DrawMeshArch::textureHeight);
    // Adds the fields that both ring types share. It returns the registration by reference so that
    // the caller can chain further fields, and that chain should stay within one statement in case
    // the registration is a temporary.
    const auto ringFields = [](auto&& t) -> auto& {
        return t.field("minAngle", &Ring3DMeshCreator::minAngle)
            .field("lenth", &Ring3DMeshCreator::lenth)
            .field("innerRadious", &Ring3DMeshCreator::innerRadious)
            .field("outerRadious", &Ring3DMeshCreator::outerRadious)
            .field("highlightingUVPos", &Ring3DMeshCreator::highlightingUVPos);
    };
    ringFields(registry.add<Ring3DMeshCreator>("Ring3DMeshCreator"));
    // The shared fields are bound through Ring3DMeshCreator's member pointers, which works because
    // the band creator inherits them; its own two fields follow in the same chain.
    ringFields(registry.add<Ring3DBandMeshCreator>("Ring3DBandMeshCreator"))
        .field("bandRadius", &Ring3DBandMeshCreator::bandRadius)
        .field("bandHalfAngle", &Ring3DBandMeshCreator::bandHalfAngle);
    // The running fade value _alpha is left out, since MaterialColor resets it whenever it is
    // enabled during a run.
    registry.add<MaterialColor>("MaterialColor")
        .field("bianSeType", &MaterialColor::bianSeType)
        .field("isCanBeManager", &MaterialColor::isCanBeManager)
        .field("_Color", &MaterialColor::_Color)
        .field("isAlphaChange", &MaterialColor::isAlphaChange);
    // Registered by name alone, so a template can attach it but has no fields to set through this
    // entry.
    registry.add<SceneScript>("SceneScript");
    registry.add<ShaderParamControl>("ShaderParamControl")
        .field("isSmallToBig", &ShaderParamControl::isSmallToBig)
        .field("paramName", &ShaderParamControl::paramName)
        .field("minValue", &ShaderParamControl::minValue)
        .field("maxValue", &ShaderParamControl::maxValue)
        .field("durTime", &ShaderParamControl::durTime)
        .field("isStart", &ShaderParamControl::isStart)
        .field("isTrail", &ShaderParamControl::isTrail);
    registry.add<SceneFogColor>("SceneFogColor")
        .field("color", &SceneFogColor::color)
        .field("on", &SceneFogColor::on)
        .field("density", &SceneFogColor::density);
    registry.add<ParticleControl>("ParticleControl").field("effect", &ParticleControl::effect);
    registry.add<LuoXuanArchScript>("LuoXuanArchScript").field("paramName", &LuoXuanArchScript::paramName);
    registry.add<Rotation>("Rotation");
    // The collider switch is bound through DrawMeshPrimitive, the base that holds it; the
    // cylinder, cube and plane below do the same.
    registry.add<DrawMeshCone>("DrawMeshCone")
        .field("radius", &DrawMeshCone::radius)
        .field("height", &DrawMeshCone::height)
        .field("smooth", &DrawMeshCone::smooth)
        .field("isEnableMeshCollider", &DrawMeshPrimitive::isEnableMeshCollider);
    registry.add<DrawMeshCylinder>("DrawMeshCylinder")
        .field("radius", &DrawMeshCylinder::radius)
        .field("height", &DrawMeshCylinder::height)
        .field("smooth", &DrawMeshCylinder::smooth)
        .field("isEnableMeshCollider", &DrawMeshPrimitive::isEnableMeshCollider);
    // Derives directly from Component rather than from DrawMeshPrimitive, so it has no collider
    // switch to register.
    registry.add<DrawMeshSphere>("DrawMeshSphere")
        .field("radius", &DrawMeshSphere::radius)
        .field("smooth", &DrawMeshSphere::smooth);
    registry.add<DrawMeshCube>("DrawMeshCube")
        .field("size", &DrawMeshCube::size)
        .field("isEnableMeshCollider", &DrawMeshPrimitive::isEnableMeshCollider);
    registry.add<DrawMeshPlane>("DrawMeshPlane")
        .field("size", &DrawMeshPlane::size)
        .field("isEnableMeshCollider", &DrawMeshPrimitive::isEnableMeshCollider);
    registry.add<CanvasInput>("CanvasInput").field("idleSeconds", &CanvasInput::idleSeconds);
}

}  // namespace arcroll
