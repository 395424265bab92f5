// The process the kill test kills: plays a scripted session of events against
// the analytics hub, frame after frame, and after each frame's commit prints
// "C <session> <events committed>" so the test knows what must arrive.
// "drain" tracks nothing and exits 0 once the queue is empty (1 after 60 s).
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "engine/analytics/Analytics.h"
#include "engine/net/Http.h"
#include "engine/platform/Log.h"

namespace Analytics = engine::analytics::Analytics;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: analytics_kill_child DATA_FOLDER RECEIVER_URL play|drain\n");
        return 2;
    }
    engine::Log::setStderrEnabled(false);
    engine::analytics::AnalyticsOptions options;
    options.dataFolder = argv[1];
    options.receivers = {{"thinking", argv[2]}};
    options.dropReportService = "thinking";
    options.upload.retryBaseSeconds = 0.01;
    options.upload.retryMaxSeconds = 0.1;
    options.upload.answerTimeoutSeconds = 1.0;
    Analytics::open(options);
    const bool drain = std::string(argv[3]) == "drain";
    std::mt19937 random(std::random_device{}());
    std::int64_t tracked = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        if (!drain) {
            const int n = std::uniform_int_distribution<int>(0, 12)(random);
            for (int i = 0; i < n; ++i) {
                Analytics::track("thinking", "scripted", {{"step", tracked++}, {"screen", "level"}});
            }
        }
        engine::net::Http::poll();
        Analytics::endFrame();
        if (!drain) {
            std::printf("C %s %lld\n", Analytics::sessionId().c_str(), static_cast<long long>(tracked));
            std::fflush(stdout);
        } else {
            const auto s = Analytics::stats();
            if (s.queued == 0 && s.uploaderIdle) {
                Analytics::close();
                return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return drain ? 1 : 0;
}
