#pragma once

// Guards for the engine's process-wide state. Each one sets its state up when
// it is made and puts it back when it goes, so a test that stops at a failed
// ASSERT still leaves a clean process for the next one, in any order and when
// its binary runs on its own. Header-only: engine tests use them without
// linking the game.

#include <filesystem>
#include <string>

#include "engine/input/Input.h"
#include "engine/platform/AdMediationBridge.h"
#include "engine/platform/Config.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Time.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TempDir.h"

namespace arcroll::testsupport {

// The settings as the game ships them, loaded for the test and loaded again
// when it ends, so a Config::set of one test never reaches the next.
class ShippedSettings {
public:
    ShippedSettings() { loaded_ = load(error_); }
    ~ShippedSettings() {
        std::string ignored;
        load(ignored);
    }
    ShippedSettings(const ShippedSettings&) = delete;
    ShippedSettings& operator=(const ShippedSettings&) = delete;

    bool loaded() const { return loaded_; }
    const std::string& error() const { return error_; }
    static std::filesystem::path file() {
        return std::filesystem::path(ARCROLL_SOURCE_DIR) / "content/config/settings.json";
    }

private:
    static bool load(std::string& error) { return engine::Config::loadDefaults(file(), error); }
    bool loaded_ = false;
    std::string error_;
};

// A fresh temporary folder as the player's data folder, the previous one back at the end.
class DataFolder {
public:
    DataFolder() : previous_(engine::Paths::persistentDataPath()) {
        engine::Paths::setPersistentDataPath(dir_.path());
    }
    ~DataFolder() { engine::Paths::setPersistentDataPath(previous_); }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::filesystem::path previous_;
};

// The packaged assets folder set for the test, the previous one back at the end.
class AssetsFolder {
public:
    explicit AssetsFolder(const std::filesystem::path& dir) : previous_(engine::Paths::assetsPath()) {
        engine::Paths::setAssetsPath(dir);
    }
    ~AssetsFolder() { engine::Paths::setAssetsPath(previous_); }
    AssetsFolder(const AssetsFolder&) = delete;
    AssetsFolder& operator=(const AssetsFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// The resource root set for the test, the previous one back at the end. The
// resource cache stays: the render tests' textures live in it for the process.
class ResourceRoot {
public:
    explicit ResourceRoot(const std::filesystem::path& dir) : previous_(engine::Resources::root()) {
        engine::Resources::setRoot(dir);
    }
    ~ResourceRoot() { engine::Resources::setRoot(previous_); }
    ResourceRoot(const ResourceRoot&) = delete;
    ResourceRoot& operator=(const ResourceRoot&) = delete;

    // The build's packaged resources.
    static std::filesystem::path packaged() {
        return std::filesystem::path(ARCROLL_ASSETS_DIR) / "Resources";
    }

private:
    std::filesystem::path previous_;
};

// The preferences store opened on `file` for the test and closed when it ends.
class OpenPreferences {
public:
    explicit OpenPreferences(const std::filesystem::path& file) : opened_(engine::Preferences::open(file)) {}
    ~OpenPreferences() { engine::Preferences::close(); }
    OpenPreferences(const OpenPreferences&) = delete;
    OpenPreferences& operator=(const OpenPreferences&) = delete;

    bool opened() const { return opened_; }

private:
    bool opened_;
};

// Input (no source), the UI pointer, the time scale and the mediation bridge as a new
// process has them, at the start and again at the end.
class EngineState {
public:
    EngineState() { reset(); }
    ~EngineState() { reset(); }
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

private:
    static void reset() {
        engine::input::Input::setSource(nullptr);
        engine::input::Input::reset();
        engine::ui::UiSystem::resetPointer();
        engine::Time::setTimeScale(1.0f);
        engine::AdMediationBridge::setCurrent(nullptr);
    }
};

}  // namespace arcroll::testsupport
