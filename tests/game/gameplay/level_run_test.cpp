#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LevelHarness.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "game/audio/AudioScript.h"
#include "game/gameplay/AutoplayInput.h"

namespace arcroll::testing {
namespace {

// The all-types chart, every hit at the centre: nine scoring hits (six arches,
// the full ring, the spiral, the last arch) with a growing combo: 10 + 8 x 12.
constexpr int kAllTypesAutoplayScore = 106;

struct RunRecord {
    RunResult result;
    std::vector<std::string> hud;
    std::vector<std::string> layers;
    int sceneId = 0;
};

RunRecord autoplayRun(std::uint32_t seed = 20251) {
    LevelHarness h;
    GameLayer::setRandomSeed(seed);  // the scene and the colours
    AutoplayInput autoplay;
    engine::input::Input::setSource(&autoplay);
    EXPECT_TRUE(h.loadFile("all_types"));
    EXPECT_TRUE(h.start());
    h.runUntil([&] { return GameLayer::Instance() == nullptr; }, 30 * 120);
    return {GameLayer::lastRun(), h.hud.events, h.layers.calls, h.progress.sceneId};
}

TEST(LevelEndToEnd, AutoplayClearsEveryNoteType) {
    const RunRecord r = autoplayRun();
    EXPECT_TRUE(r.result.isEnd);
    EXPECT_EQ(r.result.score, kAllTypesAutoplayScore);
    EXPECT_EQ(r.result.getStarCount, 3);
    EXPECT_EQ(r.result.getDiamondCount, 2);
    EXPECT_TRUE(r.result.mIsGetKey);
    EXPECT_FLOAT_EQ(r.result.endTime, 22.0f);
    EXPECT_EQ(std::count(r.hud.begin(), r.hud.end(), "miss"), 0);
    EXPECT_EQ(std::count(r.hud.begin(), r.hud.end(), "HpDie"), 0);
    EXPECT_EQ(std::count(r.hud.begin(), r.hud.end(), "score 10 L3"), 1);
    EXPECT_EQ(std::count(r.hud.begin(), r.hud.end(), "score 12 L3"), 8);
    EXPECT_EQ(std::count(r.layers.begin(), r.layers.end(), "GameOverLayer"), 1);
    EXPECT_EQ(std::count(r.layers.begin(), r.layers.end(), "GameReliveLayer"), 0);
}

// The random choices dress the run (scene, colours) but never change its record.
TEST(LevelEndToEnd, SameChartSameRunInAnyScene) {
    const RunRecord a = autoplayRun(1);
    const RunRecord b = autoplayRun(2);
    EXPECT_NE(a.sceneId, b.sceneId);
    EXPECT_EQ(a.result.score, b.result.score);
    EXPECT_EQ(a.hud, b.hud);
    EXPECT_EQ(a.layers, b.layers);
}

TEST(LevelEndToEnd, WithoutInputTheLivesGoOnScheduleAndTheBallDies) {
    LevelHarness h;  // 3 lives
    ASSERT_TRUE(h.loadFile("all_types"));
    ASSERT_TRUE(h.start());
    h.run(4 * 120);
    // The first three true arches are away from the resting ball; each is missed
    // on the first frame past 0.2 s after its time.
    ASSERT_EQ(h.hud.missClocks.size(), 3u);
    const float times[] = {1.0f, 1.5f, 2.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(h.hud.missClocks[i], times[i] + 0.2f) << i;
        EXPECT_LE(h.hud.missClocks[i], times[i] + 0.2f + kStep + 1e-4) << i;
    }
    ASSERT_NE(PlayerScript::Instance(), nullptr);
    EXPECT_TRUE(PlayerScript::Instance()->isDie);
    EXPECT_EQ(h.level->gameState, GameLayer::GameState::Pause);
    EXPECT_EQ(h.layers.count("GameReliveLayer"), 1);
    EXPECT_FALSE(h.music.playing);
    // The run stands still while the revive offer is open.
    const float stopped = h.clockNow();
    h.run(120);
    EXPECT_EQ(h.clockNow(), stopped);
    EXPECT_EQ(h.hud.missClocks.size(), 3u);
    EXPECT_EQ(h.level->score, 0);
}

// The audio service on the null device playing a song's own MP3 through the real
// decoder, loaded and paused the way the loading screen leaves it. The level's
// music port is left to its default, the audio service's music voice.
class NullDeviceMusic {
public:
    NullDeviceMusic(LevelHarness& h, const std::string& mp3) {
        ready = engine::AudioSystem::init(std::make_unique<engine::NullAudioDevice>());
        engine::AudioSystem::driveFrom(*h.engine);
        AudioScript::setSongSource(
            [mp3](const std::string&, AudioScript::ClipCallback onLoad, AudioScript::ProgressCallback) {
                onLoad(engine::AudioClip::openSong(mp3));
            },
            [](const std::string&) { return std::shared_ptr<engine::AudioClip>(); });
        AudioScript::getAudioScript()->playMusicByDownFile(
            "1006", false, [] { AudioScript::getAudioScript()->pauseMusic(); }, nullptr);
        GameplayPorts ports = GameplayPorts::current();
        ports.music = nullptr;
        GameplayPorts::install(ports);
    }
    ~NullDeviceMusic() {
        AudioScript::setSongSource(nullptr, nullptr);
        engine::AudioSystem::shutdown();
    }
    bool ready = false;
};

struct ShippedRun {
    RunResult result;
    std::vector<std::string> hud;
    std::vector<float> scoreClocks;
    int relives = 0;
    double maxDrift = 0.0;  // clock against the music voice, seconds
};

ShippedRun playOnTheNullDevice(const std::vector<NodeData>& chart, const std::string& mp3) {
    LevelHarness h;
    NullDeviceMusic music(h, mp3);
    EXPECT_TRUE(music.ready);
    AutoplayInput autoplay;
    engine::input::Input::setSource(&autoplay);
    EXPECT_TRUE(h.load(chart));
    EXPECT_TRUE(h.start());
    const IMusicPlayer& voice = GameplayPorts::current().musicPlayer();
    ShippedRun out;
    h.runUntil(
        [&] {
            GameLayer* level = GameLayer::Instance();
            if (level && voice.isPlaying())
                out.maxDrift = std::max(out.maxDrift, std::abs(level->musicPlayTime - voice.getTime()));
            return level == nullptr;
        },
        130 * 120);
    out.result = GameLayer::lastRun();
    out.hud = h.hud.events;
    out.scoreClocks = h.hud.scoreClocks;
    out.relives = h.layers.count("GameReliveLayer");
    return out;
}

// A song the game ships, with every note type, played start to end by the autoplay
// on the game's own music voice: every element is met on its beat, every hit is a
// perfect centre, and a second run gives the same record.
TEST(LevelEndToEnd, AutoplayClearsAShippedSongOnItsOwnMusic) {
    const std::string songs = std::string(ARCROLL_ASSETS_DIR) + "/../generated/songs/";
    std::ifstream in(songs + "Notes/1006");
    if (!in)
        GTEST_SKIP() << "the song tools have not generated " << songs;
    std::stringstream text;
    text << in.rdbuf();
    auto chart = NoteChart::ParseNoteList(text.str());
    ASSERT_TRUE(chart);
    SongEntity::prepareChart(*chart);
    std::map<BlockType, int> count;
    std::vector<float> scoringTimes;  // the notes that score, in chart order
    for (const NodeData& n : *chart) {
        ++count[n.type];
        if (n.type == BlockType::Normal || n.type == BlockType::Move || n.type == BlockType::ShrinkArch ||
            n.type == BlockType::SpiralArch)
            scoringTimes.push_back(n.time);
    }
    ASSERT_EQ(count.size(), 8u);  // every type is in it
    const int hits = static_cast<int>(scoringTimes.size());
    ASSERT_GT(hits, 20);
    // Perfect centre every time and the combo never broken: 10, nine of 12, ten of 13, then 15 each.
    const int perfectScore = 10 + 9 * 12 + 10 * 13 + (hits - 20) * 15;

    const ShippedRun a = playOnTheNullDevice(*chart, songs + "Songs/1006.mp3");
    const RunResult& r = a.result;
    EXPECT_TRUE(r.isEnd);
    EXPECT_EQ(std::count(a.hud.begin(), a.hud.end(), "miss"), 0);
    EXPECT_EQ(a.relives, 0);
    EXPECT_EQ(r.getStarCount, 3);
    EXPECT_EQ(r.getDiamondCount, count[BlockType::Diamond]);
    EXPECT_TRUE(r.mIsGetKey);
    EXPECT_EQ(r.score, perfectScore);
    // The clock is the music's: it never strays far enough to be snapped.
    EXPECT_LT(a.maxDrift, 0.1);
    // Each hit lands on its note: the ball's trigger (radius 0.45 at 24 units a
    // second) meets the arch's front face at most 0.45 / 24 s early, and the
    // per-frame fallback takes it on the frame of its time at the latest.
    ASSERT_EQ(a.scoreClocks.size(), scoringTimes.size());
    for (std::size_t i = 0; i < scoringTimes.size(); ++i) {
        EXPECT_GE(a.scoreClocks[i], scoringTimes[i] - 0.45f / 24.0f - kStep) << "hit " << i;
        EXPECT_LE(a.scoreClocks[i], scoringTimes[i] + kStep + 1e-4) << "hit " << i;
    }

    const ShippedRun b = playOnTheNullDevice(*chart, songs + "Songs/1006.mp3");
    EXPECT_EQ(b.result.score, r.score);
    EXPECT_EQ(b.hud, a.hud);
    EXPECT_EQ(b.scoreClocks, a.scoreClocks);
}

}  // namespace
}  // namespace arcroll::testing
