#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "game/gameplay/Rotation.h"

namespace arcroll {

// The ball: it rides the track axis at the depth the music clock gives, turns
// about the axis by the player's horizontal drag (one degree per pixel at the
// default sensitivity of 1.2, in proportion to the stored sensitivity), shows
// the equipped skin with its trail, plays the hit effects, dies and revives.
class PlayerScript : public engine::Component {
public:
    enum class Hit { Block, Star, Diamond };

    engine::Ref<engine::Transform> cameraTrans;
    glm::vec3 cameraOffset{0.0f};
    engine::Ref<engine::Transform> ballRoot;
    engine::Ref<engine::render::ParticleSystem> hitBlock2;
    engine::Ref<engine::render::ParticleSystem> hitStar;
    engine::Ref<engine::render::ParticleSystem> hitDiamond;
    engine::Ref<engine::Transform> ballBody;
    engine::Ref<engine::Transform> ballTrail;
    // The skin's spinning parts under its "ball" child; still until play starts.
    std::vector<engine::Ref<Rotation>> ballAnis;
    engine::Ref<engine::render::ParticleSystem> trailOffZ;
    float julibeishu = 1.0f;
    bool isSetTrailZ = true;
    bool isDie = false;
    bool isInLuoXuan = false;
    engine::Ref<engine::GameObject> obj_ball;
    float before_x = -9999.0f;

    // The ball while a level exists; null otherwise.
    static PlayerScript* Instance();

    // Shows skin `skindId` (0: the equipped one).
    void SetBall(int skindId);
    // 2 shows trail variant 1, 1 shows variant 0; other values change nothing.
    void showTrail(int stageTrail);
    // The ball dies: music paused, the run paused, the revive offer opened. Once.
    void die();
    // The ball comes back three seconds of music earlier.
    void relive();
    // Plays one of the ball's hit effects.
    void playHit(Hit which);
    // Whether the ball, its trail and its hit effects are drawn: not while the run is
    // stopped under the pause or revive screen, so nothing of it shows through them.
    bool ballShown() const;

    // The ball's roll about the track axis, 0..360 degrees.
    float roll() const;
    // Sets the roll (any value; read back in 0..360).
    void setRoll(float degrees);

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    engine::Ref<engine::render::ParticleSystem> loadEffect(const char* name);
    // Hides the ball with everything under its root (a hidden effect loses its particles,
    // so a burst from before the stop does not come back with the ball), or shows it again.
    void showBall(bool shown);

    static constexpr float kDefaultSensitivity = 1.2f;
    float dragScale_ = 1.0f;  // degrees per pixel of drag
    // How far ahead of the clock the visible ball and the camera are drawn (the visual offset), world units.
    float visualLead_ = 0.0f;
};

}  // namespace arcroll
