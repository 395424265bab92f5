#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/NodeData.h"
#include "game/gameplay/NoteMath.h"

namespace arcroll {

// What a finished run leaves for the results screen; kept until the next run starts.
struct RunResult {
    int score = 0;
    int getStarCount = 0;
    int getDiamondCount = 0;
    bool isEnd = false;
    bool mIsGetKey = false;
    SongListData songListData;
    std::string enter_type;
    bool isGuideSong = false;
    float musicPlayTime = 0.0f;
    float endTime = 0.0f;
};

// The controller of one run of one song: the scene and camera, the music clock,
// the spawner that puts each note's element on the track three seconds of music
// ahead, the run's counters, and the hand-over to the results screen.
class GameLayer : public engine::Component {
public:
    enum class GameState : std::int32_t { WaitStart = 0, Gaming = 1, Pause = 2, End = 3 };

    engine::Ref<engine::Transform> cameraTrans;
    engine::Ref<engine::Transform> blockTrans;
    // The camera's bloom effect object; active means on.
    engine::Ref<engine::GameObject> bloom;
    GameState gameState = GameState::WaitStart;
    std::vector<engine::Color> listColors;
    int defaultScene = -1;
    float _keyProcess = 0.75f;
    int curColorIndex = 0;
    std::deque<NodeData> songBlockList;
    std::map<int, float> processStarTimeDic;
    int score = 0;
    SongListData songListData;
    int getStarCount = 0;
    int getDiamondCount = 0;
    bool isEnd = false;
    bool isGuideSong = false;
    int comboCount = 0;
    float musicPlayTime = 0.0f;
    float addBlockTime = 3.0f;
    bool isShowKey = true;
    bool mIsGetKey = false;
    float endTime = 0.0f;
    std::string enter_type;
    int addedStarCount = 0;
    int addedArchArrowCount = 0;
    bool _isArrow = false;
    int addScore = 0;
    bool isCallGameOver = false;

    GameLayer();
    GameLayer(const GameLayer& other);

    // The run controller while a run exists; null otherwise.
    static GameLayer* Instance();
    // The results of the run that ended last (or of the one running).
    static const RunResult& lastRun();
    // Seeds the run's random choices (colours, scene); runs are repeatable with a fixed seed.
    static void setRandomSeed(std::uint32_t seed);

    // Sets the run up for song `songID` with its loaded chart.
    void init(int songID, const std::string& _enter_type, std::vector<NodeData> NodeDataLst);
    // Starts the clock and the music; false when the chart has no notes left.
    bool startGame();
    // Ends the run once (true: the song ended; false: the player gave up).
    void gameOver(bool _isEnd);
    // Scores a hit of `collisionLevel`.
    void AddScore(int collisionLevel);
    // The current theme colour.
    engine::Color getCurColor() const;
    // The run's clock at music position `musicTime`: behind it by the player's audio offset.
    float clockAt(double musicTime) const { return static_cast<float>(musicTime) - audioOffset_; }
    // The song's speed: world units per second of music.
    float getDistanceBeiShu() const { return static_cast<float>(songListData.speed); }
    // Spawns the element of the next note when it is due (at most one per call).
    void checkAddBlock();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::GameObject* spawn(const char* pool);
    void saveResult();
    int randomInt(int lo, int hi);
    std::vector<NoteMath::Decoy> decoys_;
    float audioOffset_ = 0.0f;  // seconds, read when the run starts
};

}  // namespace arcroll
