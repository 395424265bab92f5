#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Task.h"

namespace arcroll {

// The start-up sequence of the first scene. On creation it prepares the ad
// callback queue, looks up the player's country alongside, and runs the
// initialisation in order: resource version lists; every table text (with the
// audit flag and the country list fetched meanwhile) and then the ad service;
// the language; and the first screen — the guide song on a first launch, the
// loading screen otherwise. No step waits for the network.
class InitComponent : public engine::Component {
public:
    // The setting that holds the geolocation endpoint (empty: no lookup).
    static constexpr std::string_view kGeolocationSetting = "geolocationUrl";
    // The stored flag that is 1 until the guide song's results were seen.
    static constexpr std::string_view kFirstEnterKey = "isFirstEnter";

    // The live component, or null.
    static InitComponent* Instance();

    // A song to enter once start-up is done instead of the first screen (a developer's shortcut; 0: none).
    int playSongId = 0;
    // Why playSongId could not be entered (not in the catalogue); empty while all is well.
    std::string PlaySongError;
    // True once a country code was received.
    bool LoadCountry = false;
    // True once the first screen has been opened.
    bool Finished = false;

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::Task LoadCountryInfo();
    engine::Task Initialize();
};

}  // namespace arcroll
