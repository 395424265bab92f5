// The tutorial song played through the real music service on the null audio
// device: its MP3 is decoded as it plays, the level's clock follows the heard
// position of the music voice without ever having to snap to it, and the
// autoplay clears the song.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../gameplay/LevelHarness.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/storage/Preferences.h"
#include "game/audio/AudioMusicPlayer.h"
#include "game/audio/AudioScript.h"
#include "game/gameplay/AutoplayInput.h"

namespace arcroll::testing {
namespace {

TEST(LevelOnRealAudio, TheLevelClockFollowsTheDecodedSongAndTheAutoplayClearsIt) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("arcroll_realaudio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(engine::Preferences::open(dir / "prefs.db"));
    ASSERT_TRUE(engine::AudioSystem::init(std::make_unique<engine::NullAudioDevice>()));
    const auto generated = std::filesystem::path(ARCROLL_GENERATED_DIR) / "songs";
    AudioScript::setSongSource(
        [&](const std::string& path, AudioScript::ClipCallback onLoad, AudioScript::ProgressCallback) {
            onLoad(engine::AudioClip::openSong(generated / path));
        },
        nullptr);
    {
        LevelHarness h(36, 3);
        h.engine->addStage(engine::FrameStage::Time,
                           [] { engine::AudioSystem::update(engine::Time::unscaledDeltaTime()); });
        AudioMusicPlayer music;
        GameplayPorts ports = GameplayPorts::current();
        ports.music = &music;
        GameplayPorts::install(ports);

        // As the loading screen does: the song starts, is paused at once, and the level resumes it.
        AudioScript* audio = AudioScript::getAudioScript();
        bool started = false;
        audio->playMusicByDownFile(
            "1001", false,
            [&] {
                started = true;
                audio->pauseMusic();
            },
            nullptr);
        ASSERT_TRUE(started);
        std::ifstream in(generated / "Notes" / "1001");
        std::stringstream text;
        text << in.rdbuf();
        auto chart = NoteChart::ParseNoteList(text.str());
        ASSERT_TRUE(chart);
        SongEntity::prepareChart(*chart);

        AutoplayInput autoplay;
        engine::input::Input::setSource(&autoplay);
        ASSERT_TRUE(h.load(*chart));
        ASSERT_TRUE(h.start());
        engine::AudioSource* voice = audio->m_musicPlayer.get();
        double worst = 0;
        int frames = 0;
        float lastClock = 0;
        while (GameLayer::Instance() && frames < 60 * 120) {
            h.run();
            ++frames;
            if (!GameLayer::Instance() || !voice->isPlaying())
                continue;
            const float clock = h.level->musicPlayTime;
            ASSERT_GE(clock, lastClock) << "the level clock went back at frame " << frames;
            lastClock = clock;
            if (frames > 12)
                worst = std::max(worst, std::fabs(static_cast<double>(clock) - voice->time()));
        }
        // The level starts its clock with the music, while the first samples are still on
        // their way to the speaker: it runs ahead of the heard music by the output latency,
        // and never drifts further.
        EXPECT_LT(worst, engine::AudioSystem::format().latency + 0.003)
            << "the level clock drifted from the music";
        const RunResult& r = GameLayer::lastRun();
        EXPECT_TRUE(r.isEnd);
        EXPECT_TRUE(h.hud.missClocks.empty());
        EXPECT_EQ(r.getStarCount, 3);
    }
    AudioScript::setSongSource(nullptr, nullptr);
    engine::AudioSystem::shutdown();
    engine::Preferences::close();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace arcroll::testing
