#pragma once

#include "game/gameplay/GameplayPorts.h"

namespace arcroll {

// The level run's music player, served by the audio service: the music voice
// is the run's clock, effects go to the growing effect voices, and buzzes to
// Vibration (0 asks for the short 40 ms buzz).
class AudioMusicPlayer final : public IMusicPlayer {
public:
    void resumeMusic() override;
    void pauseMusic() override;
    void stopMusic() override;
    bool isPlaying() const override;
    double getTime() const override;
    void setTime(double seconds) override;
    void playSound(std::string_view name) override;
    void vibrate(int milliseconds) override;
};

}  // namespace arcroll
