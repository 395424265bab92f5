/*
 * Carries one song from set-up to its results. init turns the chart into a queue of notes,
 * startGame starts the clock, and update moves the clock on and lets checkAddBlock take due notes
 * off the front of the queue. gameOver closes the run: it snapshots the results, announces them
 * and has the controller's object destroyed. The snapshot, the current instance and the random
 * generator live at file level, so they outlast a single controller. init has to come before
 * startGame, which refuses an empty queue.
 */
#include "game/gameplay/GameLayer.h"

#include <exception>

#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/MessageBus.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/scene/Time.h"
#include "game/data/EMessageType.h"
#include "game/gameplay/BlockScript.h"
#include "game/gameplay/MaterialColor.h"
#include "game/gameplay/PoolManager.h"

namespace arcroll {

namespace {
engine::Ref<GameLayer> s_instance;
// A copy by value, so the results can still be read after gameOver has destroyed the controller.
RunResult s_lastRun;
// One generator shared by all runs, seeded from the system on first use; setRandomSeed restarts
// its sequence.
std::mt19937& rng() {
    static std::mt19937 engine(std::random_device{}());
    return engine;
}

// In bytes, and the device must have more than this. The default device port answers
// 2,000,000,000, so there init leaves bloom as the scene set it.
constexpr std::int64_t kBloomRam = 4'500'000'000LL;

// Accepts null, so a failed spawn or an absent child can be passed straight in. An object without
// a mesh renderer is left alone.
void setFog(engine::GameObject* obj, float speed) {
    if (!obj)
        return;
    if (auto* r = obj->getComponent<engine::render::MeshRenderer>())
        r->material().setFloat("_FogDensity", speed);
}
}  // namespace

GameLayer* GameLayer::Instance() {
    return s_instance.get();
}
// Refreshes the snapshot first while a run is alive, so a caller in mid-song sees current counters
// rather than those saved by init.
const RunResult& GameLayer::lastRun() {
    if (GameLayer* live = s_instance.get())
        live->saveResult();
    return s_lastRun;
}
void GameLayer::setRandomSeed(std::uint32_t seed) {
    rng().seed(seed);
}

// Both ends are included, and lo must not be greater than hi.
int GameLayer::randomInt(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng());
}

GameLayer::GameLayer() {
    decoys_.reserve(8);
}

// Copies just the settings that templates can fill in; counters, clock and queue start from their
// defaults, so a copy is a fresh run. A new template field has to be added here too, or copies
// lose it.
GameLayer::GameLayer(const GameLayer& other)
    : Component(other),
      cameraTrans(other.cameraTrans),
      blockTrans(other.blockTrans),
      bloom(other.bloom),
      listColors(other.listColors),
      defaultScene(other.defaultScene) {
    decoys_.reserve(8);
}

void GameLayer::awake() {
    s_instance = this;
    s_lastRun = RunResult{};
    // Drawn without looking at the palette's size; getCurColor wraps the index before using it.
    curColorIndex = randomInt(0, 3);
    _keyProcess = 0.75f;
    addBlockTime = 3.0f;
    isShowKey = true;
}

void GameLayer::start() {
    GameplayPorts::current().playerProgress().addPlayCount();
}

void GameLayer::onDestroy() {
    // A newer controller may already have taken the slot in its awake, and its entry must survive
    // the old one's destruction.
    if (s_instance.get() == this || !s_instance)
        s_instance = nullptr;
}

engine::Color GameLayer::getCurColor() const {
    if (listColors.empty())
        return engine::Color{};
    return listColors[static_cast<std::size_t>(
        NoteMath::wrapIndex(curColorIndex, static_cast<int>(listColors.size())))];
}

void GameLayer::init(int songID, const std::string& _enter_type, std::vector<NodeData> NodeDataLst) {
    GameplayPorts& ports = GameplayPorts::current();
    IPlayerProgress& progress = ports.playerProgress();
    isShowKey = true;
    mIsGetKey = false;
    // Every element out is a child of the track: room for all of them now, not in play.
    if (auto* parent = blockTrans.get())
        parent->gameObject()->reserveChildren(PoolManager::Instance().mostOutAtOnce());
    // Without a catalogue row the run goes on with default song data that carries just the id.
    if (auto row = progress.getDataBySongId(songID)) {
        songListData = *row;
    } else {
        engine::Log::warning("GameLayer.init: no catalogue row for song " + std::to_string(songID));
        songListData = SongListData{};
        songListData.id = songID;
    }
    engine::Log::info("GameLayer.init:" + std::to_string(songID) + "  " + songListData.name);
    if (progress.isFirstEnter() == 1 && songID == progress.guideSongId()) {
        isGuideSong = true;
        // The guide song starts on the first colour instead of the random one from awake.
        // Receivers already shown took that random colour, so they are recoloured here.
        curColorIndex = 0;
        const engine::Color c = getCurColor();
        MaterialColorManager::setColor(c.r, c.g, c.b, c.a);
    }
    enter_type = _enter_type;

    // A scene bought and equipped in the shop dresses every level; otherwise the level's own pick.
    int sceneId = progress.equippedScene();
    auto sceneTemplate = [](int id) {
        return engine::Resources::load<engine::Template>("Prefabs/Scenes/scene_" + std::to_string(id));
    };
    auto tpl = sceneId > 0 ? sceneTemplate(sceneId) : nullptr;
    // Reached when nothing is equipped or the equipped scene fails to load. A defaultScene of -1
    // means a random pick from 1 to 3.
    if (!tpl) {
        sceneId = defaultScene;
        if (sceneId == -1)
            sceneId = randomInt(1, 3);
        tpl = sceneTemplate(sceneId);
    }
    progress.setSceneId(sceneId);
    if (auto* cam = cameraTrans.get()) {
        engine::Transform* holder = cam->find("Scene");
        if (tpl) {
            engine::instantiate(*tpl, holder ? holder : cam);
        } else {
            engine::Log::warning("GameLayer.init: no scene " + std::to_string(sceneId));
        }
    }

    ports.gameLayers().showGameUI();

    songBlockList.assign(std::make_move_iterator(NodeDataLst.begin()),
                         std::make_move_iterator(NodeDataLst.end()));
    // The queue is taken to be in time order, so the last entry closes the song: a last note at 60
    // s gives an end time of 62 s, and an empty chart gives 2 s.
    endTime = (songBlockList.empty() ? 0.0f : songBlockList.back().time) + 2.0f;
    int k = 0;
    for (const NodeData& n : songBlockList) {
        // Stars are numbered from 1, matching the names checkAddBlock gives the star objects.
        if (n.type == BlockType::Star)
            processStarTimeDic[++k] = n.time;
    }

    // The clock still stands at 0, so a first note within the opening three seconds is on the
    // track before play starts.
    checkAddBlock();

    if (ports.deviceFacts().totalRam() > kBloomRam) {
        if (auto* b = bloom.get())
            b->setActive(true);
    }
    if (auto* cam = cameraTrans.get()) {
        cam->setLocalRotation(glm::quat(1, 0, 0, 0));
        cam->setLocalPosition({0, 0, cam->localPosition().z});
        if (engine::Transform* first = cam->getChild(0)) {
            glm::vec3 p = first->localPosition();
            p.z -= 3.0f;
            first->setLocalPosition(p);
        }
    }
    if (isGuideSong)
        ports.gameLayers().showGuide();
    saveResult();
}

bool GameLayer::startGame() {
    if (songBlockList.empty())
        return false;
    checkAddBlock();
    gameState = GameState::Gaming;
    GameplayPorts& ports = GameplayPorts::current();
    // Must be read before clockAt, which subtracts it: with an offset of 0.1 s the run's clock
    // starts at -0.1.
    audioOffset_ = ports.playerProgress().audioOffset();
    musicPlayTime = clockAt(0.0);
    IMusicPlayer& music = ports.musicPlayer();
    music.resumeMusic();
    music.setTime(0.0);
    return true;
}

void GameLayer::update() {
    if (gameState != GameState::Gaming)
        return;
    // Frame time drives the clock so that it moves smoothly, and the music corrects it at a drift
    // of 0.1 s or more. At 10.00 against a music position of 10.05 it is left alone; against 10.12
    // it jumps to 10.12. When the music is not playing, frame time alone still carries the run to
    // endTime.
    musicPlayTime += engine::Time::deltaTime();
    IMusicPlayer& music = GameplayPorts::current().musicPlayer();
    if (music.isPlaying()) {
        const float pos = clockAt(music.getTime());
        if (std::abs(musicPlayTime - pos) >= 0.1f)
            musicPlayTime = pos;
    }
    if (musicPlayTime >= endTime) {
        gameOver(true);
        return;
    }
    checkAddBlock();
}

// Returns null when the pool hands out nothing; callers have to check before using the object.
engine::GameObject* GameLayer::spawn(const char* pool) {
    engine::GameObject* obj = PoolManager::Instance().CreatePref(pool);
    if (!obj)
        return nullptr;
    obj->setActive(true);
    if (auto* parent = blockTrans.get())
        obj->setParent(parent->gameObject(), false);
    return obj;
}

void GameLayer::checkAddBlock() {
    _isArrow = false;
    if (songBlockList.empty())
        return;
    // A reference into the queue, so the note may be popped only after its last use.
    const NodeData& n = songBlockList.front();
    // With a lead of 3 s, a note at 10 s spawns once the clock reaches 7 s.
    if (n.time - musicPlayTime > addBlockTime)
        return;
    if (!isKnownBlockType(n.type)) {
        // A type this game does not know spawns nothing.
        songBlockList.pop_front();
        return;
    }
    engine::Color c = getCurColor();
    const float speed = getDistanceBeiShu();
    const int paletteSize = static_cast<int>(listColors.size());
    engine::GameObject* obj = nullptr;
    bool archType = false;
    switch (n.type) {
        case BlockType::ChangeColor:
            // With a single colour the redraw below would never find a different index and would
            // loop forever.
            if (paletteSize > 1) {
                int next = curColorIndex;
                while (next == curColorIndex)
                    next = randomInt(0, paletteSize - 1);
                curColorIndex = next;
            }
            // The colour read above is the old one; the gate has to show the colour it changes to.
            c = getCurColor();
            obj = spawn("BianSeArch");
            if (obj) {
                setFog(obj, speed);
                setFog(obj->child(0), speed);
            }
            break;
        case BlockType::Star:
            obj = spawn("star");
            // Counted even if the spawn fails, so later stars keep the numbers init gave them.
            addedStarCount += 1;
            if (obj)
                obj->setName(std::to_string(addedStarCount));
            break;
        case BlockType::Diamond:
            obj = spawn("diamond");
            break;
        case BlockType::SpiralArch:
            obj = spawn("LuoXuanArch");
            setFog(obj, speed);
            break;
        case BlockType::Tunnel:
            obj = spawn("Tunnel");
            break;
        default:
            archType = true;
            obj = spawn("Arch");
            setFog(obj, speed);
            // In the guide song the first ten arches carry an arrow.
            if (isGuideSong) {
                addedArchArrowCount += 1;
                if (addedArchArrowCount <= 10)
                    _isArrow = true;
            }
            break;
    }
    if (archType) {
        NoteMath::makeDecoys(n, curColorIndex, paletteSize, decoys_);
        for (const NoteMath::Decoy& d : decoys_) {
            engine::GameObject* decoy = spawn("Arch");
            if (!decoy)
                continue;
            setFog(decoy, speed);
            const engine::Color dc = paletteSize > 0 ? listColors[static_cast<std::size_t>(d.colorIndex)] : c;
            // The fourth argument separates decoys (false) from the note's own element (true);
            // decoys get neither arrow nor key.
            decoy->addComponent<BlockScript>()->init(d.note, dc, false, false, false);
        }
    }
    if (obj) {
        bool key = false;
        if (isShowKey && n.type != BlockType::ChangeColor && n.type != BlockType::Star &&
            n.type != BlockType::Tunnel) {
            // The key goes to the first suitable element spawned after this share of the run: with
            // an end time of 62 s and 0.75, from 46.5 s on. Clearing isShowKey keeps it to one per
            // run.
            key = musicPlayTime >= _keyProcess * endTime;
            if (key)
                isShowKey = false;
        }
        obj->addComponent<BlockScript>()->init(n, c, _isArrow, true, key);
    }
    songBlockList.pop_front();
}

void GameLayer::AddScore(int collisionLevel) {
    addScore = 0;
    const std::optional<int> points = NoteMath::hitPoints(collisionLevel, comboCount);
    IGameHud& hud = GameplayPorts::current().gameHud();
    // A hit that earns no points counts as a miss, yet the HUD is still refreshed with 0.
    if (!points)
        hud.miss();
    const int value = points.value_or(0);
    addScore = value;
    score += value;
    hud.refreshScore(value, collisionLevel);
}

void GameLayer::saveResult() {
    s_lastRun.score = score;
    s_lastRun.getStarCount = getStarCount;
    s_lastRun.getDiamondCount = getDiamondCount;
    s_lastRun.isEnd = isEnd;
    s_lastRun.mIsGetKey = mIsGetKey;
    s_lastRun.songListData = songListData;
    s_lastRun.enter_type = enter_type;
    s_lastRun.isGuideSong = isGuideSong;
    s_lastRun.musicPlayTime = musicPlayTime;
    s_lastRun.endTime = endTime;
}

void GameLayer::gameOver(bool _isEnd) {
    if (isCallGameOver)
        return;
    isEnd = _isEnd;
    // Raised before the message goes out, so a listener that calls gameOver again changes nothing.
    // The snapshot is taken first because the message carries it.
    isCallGameOver = true;
    gameState = GameState::End;
    saveResult();
    engine::MessageBus::shared().send(EMessageType::RunEnded, s_lastRun);
    GameplayPorts& ports = GameplayPorts::current();
    ports.musicPlayer().stopMusic();
    ports.gameLayers().showGameOver();
    engine::destroy(gameObject());
    ports.gameLayers().closeGameUI();
}

}  // namespace arcroll
