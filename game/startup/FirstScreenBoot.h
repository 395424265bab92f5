#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Task.h"

namespace arcroll {

// The start-up this build has until the full start-up sequence lands: it
// wires the game's services to each other, brings up the resource store and
// the tables, and then enters one song in place of the first screen. The
// start-up sequence replaces this class as a whole.
class FirstScreenBoot : public engine::Component {
public:
    // The song entered once the data is ready; 0 enters the guide song.
    int songId = 0;
    // The entry tag handed to the level.
    std::string from = "homepage";

    // Registers the game's components and plugs the level's ports, the song
    // source and the enter-game screens together. Call once before the first frame.
    static void wireServices();
    // Starts the boot on its own kept object.
    static FirstScreenBoot* begin(int songId, const std::string& from);

    // True once the song was entered.
    bool entered() const { return entered_; }
    // Why the song could not be entered; empty while all is well.
    const std::string& error() const { return error_; }

protected:
    void start() override;

private:
    engine::Task run();
    bool entered_ = false;
    std::string error_;
};

}  // namespace arcroll
