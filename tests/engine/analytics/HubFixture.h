#pragma once

// A fresh data folder with the analytics hub over it, the loopback receiver,
// and frames run as the game runs them (the HTTP client polled, then the frame's end).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/analytics/Analytics.h"
#include "engine/net/Http.h"
#include "tests/support/AnalyticsReceiver.h"
#include "tests/support/NginxServer.h"

namespace arcroll::testsupport {

class HubFixture : public ::testing::Test {
public:
    // One frame: the HTTP client polled, then the frame's end.
    static void frame() {
        engine::net::Http::poll();
        engine::analytics::Analytics::endFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }

protected:
    void TearDown() override { engine::analytics::Analytics::close(); }

    // Options with quick retries and a short answer timeout, so faults heal within a test.
    engine::analytics::AnalyticsOptions options(bool withReceiver = true) const {
        engine::analytics::AnalyticsOptions o;
        o.dataFolder = data.path();
        o.receivers = {{"thinking", withReceiver ? receiver.url("thinking") : ""},
                       {"firebase", withReceiver ? receiver.url("firebase") : ""}};
        o.upload.retryBaseSeconds = 0.02;
        o.upload.retryMaxSeconds = 0.2;
        o.upload.answerTimeoutSeconds = 0.5;
        o.dropReportService = "thinking";
        return o;
    }
    // Runs frames until `done`, for at most 20 s of real time.
    static bool framesUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            frame();
        }
        return true;
    }
    // Runs frames (at least one, which commits what was tracked) until the queue is empty and nothing is
    // in flight.
    static bool drained() {
        frame();
        return framesUntil([] {
            const auto s = engine::analytics::Analytics::stats();
            return s.queued == 0 && s.uploaderIdle;
        });
    }

    TempDir data;
    AnalyticsReceiver receiver;
};

}  // namespace arcroll::testsupport
