#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "LevelHarness.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "game/audio/AudioMusicPlayer.h"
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
        // The music voice of the audio service is the run's clock, as start-up wires it.
        static AudioMusicPlayer audio;
        GameplayPorts ports = GameplayPorts::current();
        ports.music = &audio;
        GameplayPorts::install(ports);
    }
    ~NullDeviceMusic() {
        AudioScript::setSongSource(nullptr, nullptr);
        engine::AudioSystem::shutdown();
    }
    bool ready = false;
};

// A song the game ships: its generated chart as the loader prepares it, and its
// catalogue speed. Notes that score, in chart order, and the score of a run that
// meets every one of them at the centre without breaking the combo.
struct ShippedSong {
    int id = 0;
    int speed = 24;
    std::vector<NodeData> chart;
    std::map<BlockType, int> count;
    std::vector<float> scoringTimes;
    int perfectScore = 0;
};

const std::string kGeneratedSongs = std::string(ARCROLL_ASSETS_DIR) + "/../generated/songs/";

std::optional<ShippedSong> shippedSong(int id) {
    std::ifstream in(kGeneratedSongs + "Notes/" + std::to_string(id));
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    auto chart = NoteChart::ParseNoteList(text.str());
    if (!chart)
        return std::nullopt;
    ShippedSong song;
    song.id = id;
    SongEntity::prepareChart(*chart);
    song.chart = std::move(*chart);
    engine::Resources::setRoot(std::string(ARCROLL_ASSETS_DIR) + "/Resources");
    if (auto row = IPlayerProgress().getDataBySongId(id))  // the shipped catalogue
        song.speed = row->speed;
    for (const NodeData& n : song.chart) {
        ++song.count[n.type];
        if (n.type == BlockType::Normal || n.type == BlockType::Move || n.type == BlockType::ShrinkArch ||
            n.type == BlockType::SpiralArch)
            song.scoringTimes.push_back(n.time);
    }
    // 10, nine of 12, ten of 13, then 15 each.
    const int hits = static_cast<int>(song.scoringTimes.size());
    for (int combo = 1; combo <= hits; ++combo)
        song.perfectScore += combo == 1 ? 10 : combo <= 10 ? 12 : combo <= 20 ? 13 : 15;
    return song;
}

struct ShippedRun {
    RunResult result;
    std::vector<std::string> hud;
    std::vector<float> scoreClocks;
    int relives = 0;
    double maxDrift = 0.0;  // clock against the music voice, seconds
};

// Plays `song` with the autoplay to its end; with `mp3`, on the audio service's own
// music voice (the null device and the real decoder), else on the frame-driven fake.
ShippedRun playShipped(const ShippedSong& song, const std::string& mp3 = "") {
    LevelHarness h(song.speed);
    std::optional<NullDeviceMusic> music;
    if (!mp3.empty()) {
        music.emplace(h, mp3);
        EXPECT_TRUE(music->ready);
    }
    AutoplayInput autoplay;
    engine::input::Input::setSource(&autoplay);
    EXPECT_TRUE(h.load(song.chart));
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
        150 * 120);
    out.result = GameLayer::lastRun();
    out.hud = h.hud.events;
    out.scoreClocks = h.hud.scoreClocks;
    out.relives = h.layers.count("GameReliveLayer");
    return out;
}

// Cleared: to the end, nothing missed, every pickup taken, every hit a perfect
// centre on its beat. The ball's trigger (radius 0.45) meets an arch's front face at
// most 0.45 / speed seconds early; the per-frame fallback takes it on the frame of
// its time at the latest.
void expectCleared(const ShippedSong& song, const ShippedRun& run) {
    const RunResult& r = run.result;
    EXPECT_TRUE(r.isEnd);
    EXPECT_EQ(std::count(run.hud.begin(), run.hud.end(), "miss"), 0);
    EXPECT_EQ(std::count(run.hud.begin(), run.hud.end(), "HpDie"), 0);
    EXPECT_EQ(run.relives, 0);
    EXPECT_EQ(r.getStarCount, 3);
    EXPECT_EQ(r.getDiamondCount,
              song.count.count(BlockType::Diamond) ? song.count.at(BlockType::Diamond) : 0);
    EXPECT_TRUE(r.mIsGetKey);
    EXPECT_EQ(r.score, song.perfectScore);
    ASSERT_EQ(run.scoreClocks.size(), song.scoringTimes.size());
    const float early = 0.45f / static_cast<float>(song.speed);
    for (std::size_t i = 0; i < song.scoringTimes.size(); ++i) {
        EXPECT_GE(run.scoreClocks[i], song.scoringTimes[i] - early - kStep) << "hit " << i;
        EXPECT_LE(run.scoreClocks[i], song.scoringTimes[i] + kStep + 1e-4) << "hit " << i;
    }
}

// Every song the game ships, at its catalogue speed, played start to end by the autoplay.
TEST(LevelEndToEnd, AutoplayClearsEveryShippedSong) {
    int songs = 0;
    for (int id = 1001; id <= 1010; ++id) {
        SCOPED_TRACE("song " + std::to_string(id));
        const auto song = shippedSong(id);
        if (!song)
            GTEST_SKIP() << "the song tools have not generated " << kGeneratedSongs;
        expectCleared(*song, playShipped(*song));
        ++songs;
    }
    EXPECT_EQ(songs, 10);
}

// A shipped song with every note type on the game's own music voice: the clock
// follows the music without a snap, the song is cleared, and a second run gives
// the same record.
TEST(LevelEndToEnd, AutoplayClearsAShippedSongOnItsOwnMusic) {
    const auto song = shippedSong(1006);
    if (!song)
        GTEST_SKIP() << "the song tools have not generated " << kGeneratedSongs;
    ASSERT_EQ(song->count.size(), 8u);  // every type is in it
    EXPECT_EQ(song->speed, 44);
    const std::string mp3 = kGeneratedSongs + "Songs/1006.mp3";
    const ShippedRun a = playShipped(*song, mp3);
    expectCleared(*song, a);
    EXPECT_LT(a.maxDrift, 0.1);
    const ShippedRun b = playShipped(*song, mp3);
    EXPECT_EQ(b.result.score, a.result.score);
    EXPECT_EQ(b.hud, a.hud);
    EXPECT_EQ(b.scoreClocks, a.scoreClocks);
}

}  // namespace
}  // namespace arcroll::testing
