#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/CatalogueRows.h"

// What the level run needs from the parts of the game around it: the music
// player, the in-game HUD, the layers, the player state, the song catalogue,
// the resource texts and the device. The level reaches them through
// GameplayPorts::current(); tests plug in recording fakes. An unset port falls
// back to the game's own service where it sits below the level (the stored
// player state and catalogue, the resource facade); the music, the HUD and the
// layers answer neutrally until start-up plugs in the audio service and the
// screens.
namespace arcroll {

// The music voice that is also the run's clock.
class IMusicPlayer {
public:
    virtual ~IMusicPlayer() = default;
    virtual void resumeMusic() {}
    virtual void pauseMusic() {}
    virtual void stopMusic() {}
    virtual bool isPlaying() const { return false; }
    // Playback position in seconds.
    virtual double getTime() const { return 0.0; }
    virtual void setTime(double) {}
    // Plays a short effect by name ("star1", "diamond").
    virtual void playSound(std::string_view) {}
    // Buzzes the device; 0 means the short default buzz.
    virtual void vibrate(int /*milliseconds*/) {}
};

// The in-game HUD: lives, score texts, key and stars of the run.
class IGameHud {
public:
    virtual ~IGameHud() = default;
    // One life lost, combo reset, the miss rating shown; the last life kills the ball.
    virtual void miss() {}
    // Every life gone at once.
    virtual void HpDie() {}
    virtual void refreshScore(int /*value*/, int /*collisionLevel*/) {}
    virtual void AddKey() {}
    virtual void getStar(int /*index*/) {}
    // One life given back by a revive.
    virtual void AddHp() {}
};

// Opening and closing the screens the run hands over to.
class IGameLayers {
public:
    virtual ~IGameLayers() = default;
    virtual void showGameUI() {}
    virtual void closeGameUI() {}
    virtual void showGuide() {}
    virtual void showGameOver() {}
    virtual void showRelive() {}
    virtual void showWelcome() {}
    // Short floating message to the player.
    virtual void toast(std::string_view) {}
    // Leaves the level loading and returns to the main screen.
    virtual void backToMain() {}
};

// The player state and catalogue values the run reads and writes. The
// default answers from the stored player state and the song catalogue.
class IPlayerProgress {
public:
    virtual ~IPlayerProgress() = default;
    // Adds one to the stored play count.
    virtual void addPlayCount();
    // The scene number of the run.
    virtual void setSceneId(int id);
    // Stored "isFirstEnter" (1 until the tutorial was played).
    virtual int isFirstEnter() const;
    // The equipped ball skin.
    virtual int skinId() const;
    // The scene the player equipped in the shop; 0 when none was chosen there.
    virtual int equippedScene() const;
    // Stored "ShowGameOverLayerCount".
    virtual int showGameOverLayerCount() const;
    virtual int guideSongId() const;
    // The catalogue row of a song.
    virtual std::optional<SongListData> getDataBySongId(int id) const;
    // The stored steering sensitivity (1.2, the default, turns the ball one degree per pixel).
    virtual float sensitivity() const;
    // The player's calibrated offsets in seconds: how late the music is heard, and a frame seen.
    virtual float audioOffset() const;
    virtual float visualOffset() const;
};

// Resource texts by logical path ("Notes/1001.json"); nullopt when not available.
// The default asks the resource facade.
class IResourceTexts {
public:
    virtual ~IResourceTexts() = default;
    virtual void LoadText(const std::string& path, std::function<void(std::optional<std::string>)> onLoad);
    // Forgets a text that loaded but turned out unusable, so the next load fetches it again.
    virtual void EvictBrokenText(const std::string& path);
};

// Device facts.
class IDeviceFacts {
public:
    virtual ~IDeviceFacts() = default;
    // Total RAM in bytes; phones answer a fixed 2,000,000,000.
    virtual std::int64_t totalRam() const { return 2'000'000'000LL; }
    // The developer panel's memory figure in bytes, to try out the graphics tiers.
    virtual void setTotalRam(std::int64_t /*bytes*/) {}
};

struct GameplayPorts {
    IMusicPlayer* music = nullptr;
    IGameHud* hud = nullptr;
    IGameLayers* layers = nullptr;
    IPlayerProgress* progress = nullptr;
    IResourceTexts* texts = nullptr;
    IDeviceFacts* device = nullptr;

    // The ports in use; unset ones answer with their neutral defaults.
    static GameplayPorts& current();
    // Installs `ports` (null members fall back to the defaults).
    static void install(const GameplayPorts& ports);

    IMusicPlayer& musicPlayer() const;
    IGameHud& gameHud() const;
    IGameLayers& gameLayers() const;
    IPlayerProgress& playerProgress() const;
    IResourceTexts& resourceTexts() const;
    IDeviceFacts& deviceFacts() const;
};

}  // namespace arcroll
