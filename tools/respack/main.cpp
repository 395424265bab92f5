// arcroll_respack: builds the packaged versioned folder and the server folder.
//
//   arcroll_respack --settings settings.json --tables DIR --songs DIR --package DIR --server DIR
//
// The resource version and the cipher key come from the settings file
// ("applicationVersion", "EncryptionKey"), the same values the game reads.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "engine/platform/Config.h"
#include "tools/respack/Packer.h"

int main(int argc, char** argv) {
    respack::Options o;
    std::string settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--settings") {
            settings = value;
        } else if (flag == "--tables") {
            o.tables = value;
        } else if (flag == "--songs") {
            o.songs = value;
        } else if (flag == "--package") {
            o.package = value;
        } else if (flag == "--server") {
            o.server = value;
        } else {
            std::fprintf(stderr, "arcroll_respack: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    if (settings.empty() || o.package.empty() || o.server.empty()) {
        std::fprintf(
            stderr,
            "usage: arcroll_respack --settings FILE --tables DIR --songs DIR --package DIR --server DIR\n");
        return 2;
    }
    std::string error;
    if (!engine::Config::loadDefaults(settings, error)) {
        std::fprintf(stderr, "arcroll_respack: %s\n", error.c_str());
        return 1;
    }
    // RES_VER is "_" and the application version without its dots.
    std::string version = engine::Config::getString("applicationVersion");
    std::erase(version, '.');
    o.resVer = "_" + version;
    o.key = engine::Config::getString("EncryptionKey");
    try {
        auto files = respack::collect(o);
        respack::write(o, files);
        std::printf("arcroll_respack: %zu files packed\n", files.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "arcroll_respack: %s\n", e.what());
        return 1;
    }
    return 0;
}
