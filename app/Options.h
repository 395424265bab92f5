#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace arcroll::app {

// What the command line asked for.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<long long> frames;  // stop after this many frames
    std::string screenshotPath;       // --screenshot FILE: save one frame, then quit
    double screenshotAt = 0.0;        // --at SECONDS: which frame
    std::string dataDir;              // empty: the default data folder
    std::string assetsDir;            // empty: "assets" next to the executable
    std::vector<std::pair<std::string, std::string>> settings;  // --set NAME=VALUE, in order
    int playSongId = 0;                                         // --play ID: enter this song first
    bool autoplay = false;                                      // the autoplay input plays the run
    bool exitAfterRun = false;  // quit once the run has ended, printing its result line
    std::string script;         // --script FILE: a UI scenario to play
    int fps = 120;              // --fps N: frames per second of game time on the headless fixed step
    std::string importFile;     // --import FILE: add a song to My Music, print it, exit
};

// Parses argv; on a bad command line returns nullopt with `error` set to a one-line reason.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);

// The --help text.
std::string usageText();
// The --version text: the program's name and version, one line.
std::string versionText();

}  // namespace arcroll::app
