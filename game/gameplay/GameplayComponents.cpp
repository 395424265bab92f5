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
    static bool done = false;
    if (done)
        return;
    done = true;
    engine::render::registerRenderComponents();
    engine::physics::registerPhysicsComponents();
    using engine::RegisterComponent;
    RegisterComponent<GameLayer>("GameLayer", [](auto& t) {
        t.field("cameraTrans", &GameLayer::cameraTrans)
            .field("blockTrans", &GameLayer::blockTrans)
            .field("bloom", &GameLayer::bloom)
            .field("listColors", &GameLayer::listColors)
            .field("defaultScene", &GameLayer::defaultScene);
    });
    RegisterComponent<PlayerScript>("PlayerScript",
                                    [](auto& t) { t.field("ballRoot", &PlayerScript::ballRoot); });
    RegisterComponent<PlayerCollision>(
        "PlayerCollision", [](auto& t) { t.field("ballSizeRotate", &PlayerCollision::ballSizeRotate); });
    RegisterComponent<DrawMeshArch>("DrawMeshArch", [](auto& t) {
        t.field("isEnableMeshCollider", &DrawMeshArch::isEnableMeshCollider)
            .field("radius", &DrawMeshArch::radius)
            .field("thickness", &DrawMeshArch::thickness)
            .field("size", &DrawMeshArch::size)
            .field("depth", &DrawMeshArch::depth)
            .field("textureWidth", &DrawMeshArch::textureWidth)
            .field("textureHeight", &DrawMeshArch::textureHeight);
    });
    const auto ringFields = [](auto& t) -> auto& {
        return t.field("minAngle", &Ring3DMeshCreator::minAngle)
            .field("lenth", &Ring3DMeshCreator::lenth)
            .field("innerRadious", &Ring3DMeshCreator::innerRadious)
            .field("outerRadious", &Ring3DMeshCreator::outerRadious)
            .field("highlightingUVPos", &Ring3DMeshCreator::highlightingUVPos);
    };
    RegisterComponent<Ring3DMeshCreator>("Ring3DMeshCreator", [&](auto& t) { ringFields(t); });
    RegisterComponent<Ring3DBandMeshCreator>("Ring3DBandMeshCreator", [&](auto& t) {
        ringFields(t)
            .field("bandRadius", &Ring3DBandMeshCreator::bandRadius)
            .field("bandHalfAngle", &Ring3DBandMeshCreator::bandHalfAngle);
    });
    RegisterComponent<MaterialColor>("MaterialColor", [](auto& t) {
        t.field("bianSeType", &MaterialColor::bianSeType)
            .field("isCanBeManager", &MaterialColor::isCanBeManager)
            .field("_Color", &MaterialColor::_Color)
            .field("isAlphaChange", &MaterialColor::isAlphaChange);
    });
    RegisterComponent<SceneScript>("SceneScript");
    RegisterComponent<ShaderParamControl>("ShaderParamControl", [](auto& t) {
        t.field("isSmallToBig", &ShaderParamControl::isSmallToBig)
            .field("paramName", &ShaderParamControl::paramName)
            .field("minValue", &ShaderParamControl::minValue)
            .field("maxValue", &ShaderParamControl::maxValue)
            .field("durTime", &ShaderParamControl::durTime)
            .field("isStart", &ShaderParamControl::isStart)
            .field("isTrail", &ShaderParamControl::isTrail);
    });
    RegisterComponent<SceneFogColor>("SceneFogColor", [](auto& t) {
        t.field("color", &SceneFogColor::color)
            .field("on", &SceneFogColor::on)
            .field("density", &SceneFogColor::density);
    });
    RegisterComponent<ParticleControl>("ParticleControl",
                                       [](auto& t) { t.field("effect", &ParticleControl::effect); });
    RegisterComponent<LuoXuanArchScript>(
        "LuoXuanArchScript", [](auto& t) { t.field("paramName", &LuoXuanArchScript::paramName); });
    RegisterComponent<Rotation>("Rotation");
    RegisterComponent<DrawMeshCone>("DrawMeshCone", [](auto& t) {
        t.field("radius", &DrawMeshCone::radius)
            .field("height", &DrawMeshCone::height)
            .field("smooth", &DrawMeshCone::smooth)
            .field("isEnableMeshCollider", &DrawMeshPrimitive::isEnableMeshCollider);
    });
    RegisterComponent<DrawMeshCylinder>("DrawMeshCylinder", [](auto& t) {
        t.field("radius", &DrawMeshCylinder::radius)
            .field("height", &DrawMeshCylinder::height)
            .field("smooth", &DrawMeshCylinder::smooth)
            .field("isEnableMeshCollider", &DrawMeshPrimitive::isEnableMeshCollider);
    });
    RegisterComponent<DrawMeshSphere>("DrawMeshSphere", [](auto& t) {
        t.field("radius", &DrawMeshSphere::radius).field("smooth", &DrawMeshSphere::smooth);
    });
    RegisterComponent<DrawMeshCube>("DrawMeshCube", [](auto& t) {
        t.field("size", &DrawMeshCube::size)
            .field("isEnableMeshCollider", &DrawMeshPrimitive::isEnableMeshCollider);
    });
    RegisterComponent<DrawMeshPlane>("DrawMeshPlane", [](auto& t) {
        t.field("size", &DrawMeshPlane::size)
            .field("isEnableMeshCollider", &DrawMeshPrimitive::isEnableMeshCollider);
    });
    RegisterComponent<CanvasInput>("CanvasInput",
                                   [](auto& t) { t.field("idleSeconds", &CanvasInput::idleSeconds); });
}

}  // namespace arcroll
