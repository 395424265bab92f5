/*
 * Assembles a level that runs without a window or an audio device. The constructor puts an engine
 * on a manual clock, installs the fakes as the gameplay ports and stocks the element pools;
 * loading a chart then instantiates the level template on top of that. Frames advance only through
 * run(), so a test decides exactly how much time passes. Input and the pools are shared by the
 * process, which is why they are reset both on the way in and on the way out.
 */
#include "LevelHarness.h"

namespace arcroll::testing {

NodeData note(float time, BlockType type, float pos, float size, std::string moveAB, std::string p1,
              std::string fillAB) {
    NodeData n;
    n.time = time;
    n.type = type;
    n.pos = pos;
    n.size = size;
    n.moveAB = std::move(moveAB);
    n.p1 = std::move(p1);
    n.fillAB = std::move(fillAB);
    return n;
}

LevelHarness::LevelHarness(int speed, int hp) {
    engine::EngineOptions options;
    options.fixedStep = kStep;
    engine = std::make_unique<engine::Engine>(clock, options);
    engine::physics::attachToEngine(*engine);
    engine::input::attachToEngine(*engine);
    // The fake music moves by the engine's own frame delta, so its position keeps pace with the
    // frames at whatever step is set.
    engine->addStage(engine::FrameStage::Time, [this] { music.advance(engine::Time::unscaledDeltaTime()); });
    engine::input::Input::reset();
    registerGameplayComponents();
    // A fixed seed makes the level's random choices repeat from run to run.
    GameLayer::setRandomSeed(20251);
    for (const auto& [id, name] : {std::pair{2001, "Test Song"}, std::pair{1001, "Guide"}}) {
        SongListData row;
        row.id = id;
        row.name = name;
        row.configNote = std::to_string(id);
        row.speed = speed;
        row.hp = hp;
        progress.songs[id] = row;
    }
    // Lives start full, and FakeHud::AddHp caps at the same number of hearts.
    hud.curHp = hud.hearts = hp;
    GameplayPorts ports;
    ports.music = &music;
    ports.hud = &hud;
    ports.layers = &layers;
    ports.progress = &progress;
    ports.texts = &texts;
    ports.device = &device;
    installed.install(ports);
    PoolManager& pools = PoolManager::Instance();
    pools.Clear();
    for (const char* name :
         {"Arch", "Arrow", "BianSeArch", "diamond", "Key", "LuoXuanArch", "star", "Tunnel"}) {
        pools.PoolExpansion(name, 4);
    }
}

LevelHarness::~LevelHarness() {
    // A test's ScriptedInput declared after the harness is already destroyed here, so the pointer
    // to it has to go first.
    engine::input::Input::setSource(nullptr);
    engine::input::Input::reset();
    PoolManager::Instance().Clear();
    // Members die in reverse order, which would take music before the engine whose Time stage uses
    // it; resetting here ends the engine while the fakes still exist.
    engine.reset();
}

GameLayer* LevelHarness::load(std::vector<NodeData> chart, int songId) {
    auto tpl = engine::Resources::load<engine::Template>("Prefabs/Layers/GameLayer");
    if (!tpl)
        return nullptr;
    engine::GameObject* obj = engine::instantiate(*tpl);
    level = obj ? obj->getComponent<GameLayer>() : nullptr;
    if (level)
        level->init(songId, "", std::move(chart));
    return level;
}

GameLayer* LevelHarness::loadFile(const std::string& name, int songId) {
    std::vector<NodeData> chart;
    // Tells a failed load from a chart with no notes. It can be read right after the call because
    // FixtureTexts answers before LoadText returns.
    bool loaded = false;
    SongEntity::Instance().getSongData(name, [&](std::vector<NodeData>& list) {
        chart = list;
        loaded = true;
    });
    return loaded ? load(std::move(chart), songId) : nullptr;
}

void LevelHarness::setStep(double seconds) {
    engine->setFixedStep(seconds);
}

void LevelHarness::run(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves exactly one fixed step before each engine step, so at kStep run(120) is
        // one second.
        clock->advance(engine->options().fixedStep);
        engine->step();
    }
}

std::vector<BlockScript*> LevelHarness::elements() const {
    std::vector<BlockScript*> out;
    // The level instance can be gone, as after a finished run, and then the list is empty.
    if (!GameLayer::Instance() || !GameLayer::Instance()->blockTrans)
        return out;
    engine::GameObject* blocks = GameLayer::Instance()->blockTrans->gameObject();
    for (std::size_t i = 0; i < blocks->childCount(); ++i) {
        engine::GameObject* c = blocks->child(i);
        // Elements that were destroyed or switched off on return to their pool do not count; the
        // rest keep their child order.
        if (c && !c->isDestroyed() && c->activeSelf()) {
            if (auto* b = c->getComponent<BlockScript>())
                out.push_back(b);
        }
    }
    return out;
}

}  // namespace arcroll::testing
