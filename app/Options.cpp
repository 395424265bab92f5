/*
 * Turns the command line into an Options value in one pass over argv, and holds the usage and
 * version texts. Each argument is split into a name and an optional inline value, then matched
 * against a chain of known names; options with a value fetch it through a shared lambda that may
 * consume the next argument. The first bad argument ends the parse with a reason in the error
 * string. Rules that span several options are checked after the loop, so the order of arguments
 * does not matter to them.
 */
#include "app/Options.h"

#include <cmath>
#include <string_view>

#include "engine/text/Numbers.h"

namespace arcroll::app {

namespace {
// Steps finer than a millisecond only slow a run down.
constexpr long long kMinFps = 1;
constexpr long long kMaxFps = 1000;
}  // namespace

std::string usageText() {
    return "usage: arcroll [options]\n"
           "  --headless          run the game loop with no window and no audio device\n"
           "  --frames N          stop after N frames (with --play, not before the song was looked up)\n"
           "  --screenshot FILE   save the frame at --at as a PNG (drawn offscreen), then quit\n"
           "  --at SECONDS        that frame: SECONDS into the run's music (outside a run: of game "
           "time; default 0)\n"
           "  --data-dir DIR      keep the player's data in DIR (default $XDG_DATA_HOME/arcroll)\n"
           "  --assets DIR        read the packaged assets from DIR (default: assets next to the "
           "executable)\n"
           "  --set NAME=VALUE    override a setting (repeatable)\n"
           "  --play ID           enter song ID (from the main screen) instead of the first screen\n"
           "  --autoplay          let the autoplay input play the run\n"
           "  --exit-after-run    quit when the run has ended and print its result as one JSON line\n"
           "  --script FILE       play the UI scenario FILE as the pointer, quit when it ends\n"
           "  --fps N             headless: N frames per second of game time on the fixed step "
           "(default 120)\n"
           "  --import FILE       add a song file to My Music, print it as one JSON line, exit\n"
           "  --version           print the program's version and exit\n"
           "  --help              print this text and exit\n";
}

// ARCROLL_VERSION has to be a string literal macro, because the three pieces are joined at compile
// time.
std::string versionText() {
    return "arcroll " ARCROLL_VERSION "\n";
}

// Fields start from the defaults in Options and are overwritten as arguments match, so a repeated
// option keeps its last value, except --set, which collects them all. Nothing of a partly filled
// Options reaches the caller on failure.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    bool atGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Options that take a value accept both "--opt value" and "--opt=value".
        std::string_view value;
        bool hasInlineValue = false;
        std::string_view name = arg;
        // The split is at the first equals sign, so --set=A=B gives the name --set and the value
        // A=B. Arguments without the leading dashes are kept whole.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasInlineValue = true;
        }
        // Works on the loop's own variables by reference: without an inline value it advances i,
        // so the loop does not read the value again as an option. The next argument is taken as it
        // stands, even if it starts with dashes: "--script --headless" names a file called
        // --headless. An inline value may be empty, as in "--data-dir=".
        auto takeValue = [&]() -> bool {
            if (hasInlineValue) {
                return true;
            }
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };

        if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--version") {
            o.version = true;
        } else if (name == "--headless") {
            o.headless = true;
        } else if (name == "--frames") {
            if (!takeValue()) {
                return std::nullopt;
            }
            auto n = engine::text::parseInt64(value);
            // Zero passes, and since frames is an optional, a limit of 0 stays distinct from no
            // limit.
            if (!n || *n < 0) {
                error = "--frames needs a whole number of frames, not \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            o.frames = *n;
        } else if (name == "--play") {
            if (!takeValue()) {
                return std::nullopt;
            }
            auto id = engine::text::parseInt64(value);
            // The upper bound is the largest 32-bit int, so the cast below loses nothing. Zero is
            // refused because playSongId uses it for no song asked for.
            if (!id || *id <= 0 || *id > 2147483647LL) {
                error = "--play needs a song id, not \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            o.playSongId = static_cast<int>(*id);
        } else if (name == "--fps") {
            if (!takeValue()) {
                return std::nullopt;
            }
            auto n = engine::text::parseInt64(value);
            // Checked on the 64-bit number before narrowing, so a huge value is refused rather
            // than wrapped into the range.
            if (!n || *n < kMinFps || *n > kMaxFps) {
                error = "--fps needs a whole number of frames per second from " + std::to_string(kMinFps) +
                        " to " + std::to_string(kMaxFps) + ", not \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            o.fps = static_cast<int>(*n);
        } else if (name == "--autoplay") {
            o.autoplay = true;
        } else if (name == "--exit-after-run") {
            o.exitAfterRun = true;
        } else if (name == "--data-dir") {
            if (!takeValue()) {
                return std::nullopt;
            }
            // The view points into argv; the assignment makes the string's own copy.
            o.dataDir = value;
        } else if (name == "--assets") {
            if (!takeValue()) {
                return std::nullopt;
            }
            o.assetsDir = value;
        } else if (name == "--script") {
            if (!takeValue()) {
                return std::nullopt;
            }
            o.script = std::string(value);
        } else if (name == "--import") {
            if (!takeValue()) {
                return std::nullopt;
            }
            // An empty importFile means no import was asked for, so an empty name has to be an
            // error here instead of being silently ignored.
            if (value.empty()) {
                error = "--import needs a file name";
                return std::nullopt;
            }
            o.importFile = std::string(value);
        } else if (name == "--set") {
            if (!takeValue()) {
                return std::nullopt;
            }
            // The value may hold further equals signs: "A=B=C" sets A to "B=C", and "A=" sets A to
            // an empty text. A missing sign or an empty name, as in "=B", is refused.
            auto eq = value.find('=');
            if (eq == std::string_view::npos || eq == 0) {
                error = "--set needs NAME=VALUE";
                return std::nullopt;
            }
            o.settings.emplace_back(std::string(value.substr(0, eq)), std::string(value.substr(eq + 1)));
        } else if (name == "--screenshot") {
            if (!takeValue()) {
                return std::nullopt;
            }
            // An empty path is how the rest of the program recognises that no screenshot is
            // wanted.
            if (value.empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            o.screenshotPath = value;
        } else if (name == "--at") {
            if (!takeValue()) {
                return std::nullopt;
            }
            auto seconds = engine::text::parseDouble(value);
            // NaN would slip past the comparison with zero, since comparing it is false either
            // way; the finite test catches it along with infinity.
            if (!seconds || !std::isfinite(*seconds) || *seconds < 0.0) {
                error = "--at needs a time in seconds, not \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            o.screenshotAt = *seconds;
            // Remembered separately, because "--at 0" leaves the same screenshotAt as not giving
            // the option.
            atGiven = true;
        } else {
            error = "unknown option " + std::string(arg) + " (try --help)";
            return std::nullopt;
        }
    }
    // Checked only now so that --at may come before --screenshot.
    if (atGiven && o.screenshotPath.empty()) {
        error = "--at only says when to take --screenshot FILE";
        return std::nullopt;
    }
    return o;
}

}  // namespace arcroll::app
