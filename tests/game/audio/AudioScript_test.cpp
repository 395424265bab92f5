/*
 * Drives the music and effects player on a null audio device, with time moved by hand and with
 * song loads that finish when the test says so. A request for a song either finds a clip in held_
 * at once or leaves its callback in pending_ until deliver() hands one over. This lets the tests
 * set the order in which clips arrive, and check that late ones are dropped. The player is created
 * by the first getAudioScript() call, so stored volumes have to be written before it.
 */
#include "game/audio/AudioScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/net/Http.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "engine/scene/Resources.h"
#include "engine/storage/Preferences.h"
#include "game/resources/ResourceManager.h"
#include "tests/support/Live.h"

namespace arcroll {
namespace {

constexpr double kFrame = 1.0 / 60.0;

std::shared_ptr<engine::AudioClip> silentSong(const std::string& name, double seconds) {
    // The samples are interleaved stereo, hence the factor 2: 60 s makes 5,292,000 floats. They
    // hold a constant 0.01 rather than zero.
    std::vector<float> s(static_cast<std::size_t>(seconds * 44100) * 2, 0.01f);
    return engine::AudioClip::fromSamples(name, 44100, std::move(s));
}

// A frame loop on the null device with a song loader whose answers the test releases.
class AudioScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's
        // preferences.
        dir_ = std::filesystem::temp_directory_path() / ("arcroll_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(engine::Preferences::open(dir_ / "prefs.db"));
        engine::Preferences::deleteAll();
        auto device = std::make_unique<engine::NullAudioDevice>();
        // Kept as a plain pointer because the audio system takes ownership on the next line; it
        // must not be used after shutdown.
        device_ = device.get();
        ASSERT_TRUE(engine::AudioSystem::init(std::move(device)));
        engine_ = std::make_unique<engine::Engine>(std::make_shared<engine::ManualFrameClock>());
        engine::Resources::setRoot(std::filesystem::path(ARCROLL_ASSETS_DIR) / "Resources");
        // The first function starts a load and only notes the callback. The second answers at once
        // for clips already in memory, or gives null, which sends the player to the first.
        AudioScript::setSongSource(
            [this](const std::string& path, AudioScript::ClipCallback onLoad, AudioScript::ProgressCallback) {
                requested_.push_back(path);
                pending_[path].push_back(std::move(onLoad));
            },
            [this](const std::string& path) -> std::shared_ptr<engine::AudioClip> {
                auto it = held_.find(path);
                return it == held_.end() ? nullptr : it->second;
            });
        token_ = engine::MessageBus::shared().addListener("AudioLoadSuccess",
                                                          [this](const std::any&) { ++loaded_; });
    }
    // The listener and the song source capture this fixture, so they go first. The engine with its
    // audio sources is destroyed while the audio system is still up, and the folder is removed
    // once the preferences in it are closed.
    void TearDown() override {
        engine::MessageBus::shared().removeListener(token_);
        AudioScript::setSongSource(nullptr, nullptr);
        engine_.reset();
        engine::AudioSystem::shutdown();
        engine::Resources::setRoot({});
        engine::Preferences::close();
        std::filesystem::remove_all(dir_);
    }
    // The audio clock moves first, so scripts running in the frame see the new time.
    void frame() {
        engine::AudioSystem::update(kFrame);
        engine_->runFrame(kFrame);
    }
    // Runs frames until the audio clock reaches `dsp`.
    void runUntil(double dsp) {
        while (engine::AudioSystem::dspTime() < dsp)
            frame();
    }
    // The callbacks are moved out and the entry erased before they are called, so one that
    // requests the same song again starts a new list and does not change the one being walked.
    void deliver(const std::string& path, std::shared_ptr<engine::AudioClip> clip) {
        auto callbacks = std::move(pending_[path]);
        pending_.erase(path);
        for (auto& cb : callbacks)
            cb(clip);
    }
    // Creates the player if there is none yet, and needs its music source to exist.
    engine::AudioSource& music() { return *AudioScript::getAudioScript()->m_musicPlayer.get(); }

    std::filesystem::path dir_;
    engine::NullAudioDevice* device_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> requested_;
    std::map<std::string, std::vector<AudioScript::ClipCallback>> pending_;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> held_;
    engine::ListenerToken token_ = 0;
    int loaded_ = 0;
};

TEST_F(AudioScriptTest, CreatedOnceOnAPersistentObjectWithItsVoicesAndStoredVolumes) {
    engine::Preferences::setFloat("MusicVolume", 0.4f);
    engine::Preferences::setFloat("SoundVolume", 0.7f);
    AudioScript* a = AudioScript::getAudioScript();
    EXPECT_EQ(a, AudioScript::getAudioScript());
    EXPECT_EQ(a->gameObject()->name(), "Audio");
    ASSERT_TRUE(a->m_musicPlayer);
    EXPECT_EQ(live(a->m_musicPlayer).gameObject()->name(), "musicPlayer");
    EXPECT_TRUE(music().loop());
    EXPECT_FLOAT_EQ(music().volume(), 0.4f);
    // There is one effect voice at the start; more are added when sounds overlap.
    ASSERT_EQ(a->m_soundPlayer.size(), 1u);
    ASSERT_TRUE(a->m_soundPlayer[0]);
    EXPECT_EQ(live(a->m_soundPlayer[0]).gameObject()->name(), "soundPlayer");
    EXPECT_FALSE(live(a->m_soundPlayer[0]).loop());
    EXPECT_FLOAT_EQ(live(a->m_soundPlayer[0]).volume(), 0.7f);
}

TEST_F(AudioScriptTest, PreviewStartsHalfASecondAfterArmingAndRepeatsEachExcerptOnTheAudioClock) {
    // Held in memory, so TryPlay gets its clip within the call and the load counts at once.
    held_["Songs/1004.mp3"] = silentSong("1004", 60);
    // Starting at 100 s catches code that takes the audio clock to begin at zero.
    runUntil(100.0);
    AudioScript* a = AudioScript::getAudioScript();
    a->TryPlay(1004, 30.0f, 45.0f, nullptr);
    const double armed = a->_playDspTime;
    EXPECT_NEAR(armed, 100.0, 0.03);
    EXPECT_EQ(loaded_, 1);
    EXPECT_FALSE(music().isPlaying());

    std::vector<double> starts;
    int seen = 0;
    while (starts.size() < 4) {
        frame();
        // The loop count rises when an excerpt begins, so a change marks a start. The playback
        // position must then be back at the excerpt's beginning, 30 s.
        if (a->_loopCnt != seen) {
            seen = a->_loopCnt;
            starts.push_back(engine::AudioSystem::dspTime());
            EXPECT_TRUE(music().isPlaying());
            EXPECT_NEAR(music().time(), 30.0, 0.03);
        }
    }
    const double slack = kFrame + 512.0 / 44100;  // a frame to notice, a block to reach the clock
    for (std::size_t k = 0; k < starts.size(); ++k)
        EXPECT_NEAR(starts[k], armed + 0.5 + 15.0 * k, slack) << k;

    // Leaving preview mode starts no further repeat; the running excerpt ends at its scheduled end.
    a->mIsPlayTryAudio = false;
    double stopped = 0;
    while (music().isPlaying()) {
        frame();
        stopped = engine::AudioSystem::dspTime();
    }
    EXPECT_NEAR(stopped, starts.back() + 15.0, slack);
    EXPECT_EQ(a->_loopCnt, 4);
}

TEST_F(AudioScriptTest, PreviewFadesInToFullVolumeWhateverTheMusicVolume) {
    AudioScript* a = AudioScript::getAudioScript();
    a->setMusicVolume(0.3f);
    held_["Songs/1002.mp3"] = silentSong("1002", 60);
    a->TryPlay(1002, 10.0f, 20.0f, nullptr);
    // The preview begins silent and not at the stored 0.3.
    EXPECT_FLOAT_EQ(music().volume(), 0.0f);
    // 30 frames are half a second and give half volume, so the fade takes about one second and
    // counts from TryPlay, not from the start of sound half a second later. The 60 frames below
    // take it past its end, where the volume must stay at 1.
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_NEAR(music().volume(), 0.5f, 0.02f);
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_FLOAT_EQ(music().volume(), 1.0f);
}

TEST_F(AudioScriptTest, ALatePreviewClipForAnEarlierSongIsIgnored) {
    AudioScript* a = AudioScript::getAudioScript();
    a->TryPlay(1003, 5.0f, 10.0f, nullptr);
    a->TryPlay(1005, 5.0f, 10.0f, nullptr);
    ASSERT_EQ(requested_, (std::vector<std::string>{"Songs/1003.mp3", "Songs/1005.mp3"}));
    // The older request is answered first. Its clip must be neither counted nor put on the player,
    // because song 1005 has been asked for since.
    deliver("Songs/1003.mp3", silentSong("1003", 30));
    EXPECT_EQ(loaded_, 0);
    EXPECT_FALSE(music().clip());
    deliver("Songs/1005.mp3", silentSong("1005", 30));
    EXPECT_EQ(loaded_, 1);
    EXPECT_EQ(music().clip()->name(), "1005");
    EXPECT_EQ(a->mCurTryPlaySongId, 1005);

    // Entering a level ends preview mode: a clip still on its way is dropped.
    a->TryPlay(1006, 5.0f, 10.0f, nullptr);
    // This request stays unanswered; asking for level music is enough to make the pending preview
    // of 1006 out of date.
    a->playMusicByDownFile("1007", false, nullptr, nullptr);
    deliver("Songs/1006.mp3", silentSong("1006", 30));
    EXPECT_EQ(loaded_, 1);
}

// The player left a level whose song was still downloading and went on to preview
// another: the level's song, arriving at last, leaves the preview alone.
TEST_F(AudioScriptTest, LevelMusicThatArrivesAfterOtherMusicWasAskedForIsDropped) {
    AudioScript* a = AudioScript::getAudioScript();
    bool started = false;
    a->playMusicByDownFile(
        "1007", false, [&] { started = true; }, nullptr);
    // Held, so the preview takes over at once while the level's song 1007 is still pending.
    held_["Songs/1008.mp3"] = silentSong("1008", 30);
    a->TryPlay(1008, 5.0f, 10.0f, nullptr);
    deliver("Songs/1007.mp3", silentSong("1007", 30));
    EXPECT_FALSE(started);
    EXPECT_EQ(music().clip()->name(), "1008");
    EXPECT_TRUE(a->mIsPlayTryAudio);

    // The same rule between two levels: 1003 arrives but was replaced by 1004, so the player keeps
    // its old clip until 1004 comes, and just that request's callback runs.
    a->playMusicByDownFile("1003", false, nullptr, nullptr);
    a->playMusicByDownFile(
        "1004", false, [&] { started = true; }, nullptr);
    deliver("Songs/1003.mp3", silentSong("1003", 30));
    EXPECT_EQ(music().clip()->name(), "1008");
    deliver("Songs/1004.mp3", silentSong("1004", 30));
    EXPECT_TRUE(started);
    EXPECT_EQ(music().clip()->name(), "1004");
}

TEST_F(AudioScriptTest, LevelMusicKeepsTheStoredVolumeAndStartsFromZero) {
    AudioScript* a = AudioScript::getAudioScript();
    a->setMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(engine::Preferences::getFloat("MusicVolume", 1.0f), 0.3f);
    bool called = false;
    // The name is given with its extension here and without it in other tests; both lead to one
    // path, so ".mp3" is not doubled.
    a->playMusicByDownFile(
        "1001.mp3", false,
        [&] {
            called = true;
            // By the time the callback runs, playback has begun, so callers may rely on it.
            EXPECT_TRUE(music().isPlaying());
        },
        nullptr);
    ASSERT_EQ(requested_.back(), "Songs/1001.mp3");
    EXPECT_FALSE(called);
    deliver("Songs/1001.mp3", silentSong("1001", 40));
    EXPECT_TRUE(called);
    // The music source loops when created; level music has to turn that off, or the song would
    // start over at its end.
    EXPECT_FALSE(music().loop());
    EXPECT_FLOAT_EQ(music().volume(), 0.3f);
    EXPECT_DOUBLE_EQ(music().time(), 0.0);
    EXPECT_FALSE(a->mIsPlayTryAudio);

    a->pauseMusic();
    EXPECT_FALSE(music().isPlaying());
    a->resumeMusic();
    EXPECT_TRUE(music().isPlaying());
    a->stopMusic();
    EXPECT_FALSE(music().isPlaying());
}

TEST_F(AudioScriptTest, EffectVoicesGrowToTheMostThatEverOverlappedAndAreReused) {
    AudioScript* a = AudioScript::getAudioScript();
    a->playSound("star1", 1.0f);
    // The first voice is still busy with star1, so a second one is added and takes this sound's
    // volume.
    a->playSound("diamond", 0.5f);
    ASSERT_EQ(a->m_soundPlayer.size(), 2u);
    EXPECT_FLOAT_EQ(live(a->m_soundPlayer[1]).volume(), 0.5f);
    a->playSound_btn();
    ASSERT_EQ(a->m_soundPlayer.size(), 3u);
    for (auto& v : a->m_soundPlayer)
        EXPECT_TRUE(live(v).isPlaying());
    EXPECT_EQ(live(a->m_soundPlayer[2]).clip()->name(), "tap_btn");
    // 120 frames are 2 s, which outlasts these effects and frees their voices.
    for (int i = 0; i < 120; ++i)
        frame();  // every clip has ended
    a->playSound("switch_page", 1.0f);
    EXPECT_EQ(a->m_soundPlayer.size(), 3u);
    // The first idle voice is taken, and the list keeps its three entries.
    EXPECT_EQ(live(a->m_soundPlayer[0]).clip()->name(), "switch_page");
}

TEST_F(AudioScriptTest, SongsHeldByTheResourceFacadePlayAsStreamedClips) {
    // Without a test source the player goes to ResourceManager, where the clip is placed below
    // under the path the player asks for.
    AudioScript::setSongSource(nullptr, nullptr);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    std::ifstream in(std::filesystem::path(ARCROLL_GENERATED_DIR) / "songs" / "Songs" / "1002.mp3",
                     std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string songBytes = read.str();
    bytes->assign(songBytes.begin(), songBytes.end());
    ASSERT_FALSE(bytes->empty());
    ResourceManager::Instance()->loadedAudio["Songs/1002.mp3"] =
        engine::AudioClip::songFromMemory("Songs/1002.mp3", std::move(bytes));

    AudioScript* a = AudioScript::getAudioScript();
    a->TryPlay(1002, 17.5f, 34.9f, nullptr);
    EXPECT_EQ(loaded_, 1);
    auto clip = music().clip();
    ASSERT_TRUE(clip);
    // A clip made from song bytes in memory is decoded as it plays, unlike the ready-made samples
    // used above.
    EXPECT_TRUE(clip->isStreamed());
    EXPECT_GT(clip->length(), 60.0);

    bool called = false;
    a->playMusicByDownFile(
        "1002", false, [&] { called = true; }, nullptr);
    // The clip is already loaded, so the callback runs inside the call with no delivery.
    EXPECT_TRUE(called);
    EXPECT_EQ(music().clip(), clip);  // the facade's clip, reused
    for (int i = 0; i < 30; ++i)
        frame();
    // 30 frames are 0.5 s; 0.3 leaves room for startup while still showing that the streamed song
    // moves on.
    EXPECT_GT(music().time(), 0.3);
}

}  // namespace
}  // namespace arcroll
