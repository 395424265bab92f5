#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The application's phone activity as the game sees it: named methods that
// answer a text or a flag. On a phone this is the Android activity; on the
// desktop a stand-in answers what the game expects of a fresh, organic install.
class PhoneActivity {
public:
    virtual ~PhoneActivity() = default;

    // Calls a method that answers text; nullopt with `error` set when the call failed.
    virtual std::optional<std::string> callString(std::string_view method, std::string& error) = 0;
    // Calls a method that answers a flag; nullopt with `error` set when the call failed.
    virtual std::optional<bool> callBool(std::string_view method, std::string& error) = 0;

    // The current activity, or null when the application has none. On the
    // desktop the stand-in over the persistent data folder is made on first use.
    static PhoneActivity* current();
    // Replaces the current activity (null: no activity at all).
    static void setCurrent(std::unique_ptr<PhoneActivity> activity);
};

// The desktop stand-in. "getInstallReferrer" answers empty text,
// "getIsOrganic" true, and "checkIsFirstInstall" true exactly on the first run
// of a data folder: the first stand-in made over a folder leaves a marker file
// there and answers true for its whole life; later ones find the marker.
class DesktopPhoneActivity : public PhoneActivity {
public:
    // The marker file's name inside the data folder.
    static constexpr std::string_view kMarkerName = "first_install.marker";

    explicit DesktopPhoneActivity(const std::filesystem::path& dataFolder);

    std::optional<std::string> callString(std::string_view method, std::string& error) override;
    std::optional<bool> callBool(std::string_view method, std::string& error) override;

    // Whether this run is the folder's first.
    bool isFirstRun() const { return firstRun_; }

private:
    bool firstRun_ = false;
};

}  // namespace engine
