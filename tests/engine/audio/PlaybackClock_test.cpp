/*
 * Feeds a clock made-up device callbacks, each giving a time, the first frame of a block, its
 * length and the rate, then asks which frame is being mixed at a given time. The three schedules
 * are a jittery one, a slightly fast one and one with a gap.
 */
#include "engine/audio/PlaybackClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 512;

TEST(PlaybackClock, FiltersCallbackJitterAndNeverStepsBack) {
    engine::PlaybackClock clock;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-0.003, 0.003);
    const double period = static_cast<double>(kBlock) / kRate;
    double lastEstimate = -1e9;
    double worst = 0;
    for (int k = 0; k < 20000; ++k) {
        double nominal = k * period;
        clock.onCallback(nominal + jitter(rng), static_cast<std::int64_t>(k) * kBlock, kBlock, kRate);
        for (int s = 1; s <= 4; ++s) {
            // Four queries a quarter period apart, the last falling where the next callback is
            // due, so the estimate is also checked between callbacks.
            double t = nominal + s * period / 4.0;
            double est = clock.mixFrameAt(t);
            ASSERT_GE(est, lastEstimate);
            lastEstimate = est;
            // The first 2000 callbacks, about 21 s, are left for the filter to settle.
            if (k > 2000)
                worst = std::max(worst, std::fabs(est / kRate - t));
        }
    }
    EXPECT_LT(worst, 0.001);
}

TEST(PlaybackClock, FollowsADeviceRunningOffItsNominalRate) {
    engine::PlaybackClock clock;
    const double truePeriod = kBlock / (kRate * 1.0005);  // a card 0.05 % fast
    for (int k = 0; k < 30000; ++k)
        clock.onCallback(k * truePeriod, static_cast<std::int64_t>(k) * kBlock, kBlock, kRate);
    double t = 30000 * truePeriod;
    // The tolerance is 9.6 frames; a clock trusting the nominal rate would be about 0.16 s off by
    // now.
    EXPECT_NEAR(clock.mixFrameAt(t), 30000.0 * kBlock, 0.0002 * kRate);
    EXPECT_NEAR(clock.period(), truePeriod, 1e-7);
}

TEST(PlaybackClock, RestartsAfterAStallInsteadOfCrawlingBack) {
    engine::PlaybackClock clock;
    const double period = static_cast<double>(kBlock) / kRate;
    for (int k = 0; k < 100; ++k)
        clock.onCallback(k * period, static_cast<std::int64_t>(k) * kBlock, kBlock, kRate);
    // The device goes quiet for half a second and comes back on a new schedule.
    double resume = 100 * period + 0.5;
    // The frame count goes on from 51200 although half a second passed, so plain extrapolation
    // would be 24000 frames ahead.
    clock.onCallback(resume, 100 * kBlock, kBlock, kRate);
    EXPECT_NEAR(clock.mixFrameAt(resume), 100.0 * kBlock, 1.0);
}

}  // namespace
