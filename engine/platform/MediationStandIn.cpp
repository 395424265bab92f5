/*
 * Simulates an ad service with a timed job queue. Calls from the game change the state of each ad
 * kind under mutex_ and queue jobs, which one worker thread runs by due time, so messages reach
 * the sink from that thread. A load runs from startLoad() to finishLoad(), which marks the kind
 * loaded or starts over with a longer wait. Showing an ad uses up its load, except for a banner,
 * which stays loaded and pays again at each refresh. Helpers that touch this state do not lock;
 * their caller must hold mutex_.
 */
#include "engine/platform/MediationStandIn.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/platform/Config.h"

namespace engine {
namespace {

// First loads are queued in this order. The constructor also fills kinds_ from this list, so a
// kind left out would have no unit id and would not load.
constexpr std::array<const char*, 5> kLoadOrder = {MediationStandIn::kOpen, MediationStandIn::kBanner,
                                                   MediationStandIn::kNative, MediationStandIn::kInterstitial,
                                                   MediationStandIn::kReward};

// Message "type" values the stand-in sends.
enum : int {
    kInit = 0,
    kLoad = 1,
    kLoadSuccess = 2,
    kLoadFail = 3,
    kShow = 5,
    kHide = 6,
    kClick = 7,
    kRewardGet = 8,
    kRevenue = 10,
};

// The most a failed load waits before it tries again, in seconds.
constexpr double kMaxRetrySeconds = 64.0;
// How long a full-screen ad the game does not draw stays up on the desktop.
constexpr double kFullScreenSeconds = 5.0;

// A kind that matches no case, even an empty one, gets the reward name, so message() calls this
// only for a kind that is not empty.
const char* displayName(const std::string& kind) {
    if (kind == MediationStandIn::kNative)
        return "NATIVE";
    if (kind == MediationStandIn::kBanner)
        return "BANNER";
    if (kind == MediationStandIn::kInterstitial)
        return "INTER";
    if (kind == MediationStandIn::kOpen)
        return "APPOPEN";
    return "REWARDED";
}

}  // namespace

// Settings are forced into range here: a fill rate of 1.7 becomes 1.0 and a delay of -2 becomes 0.
// The constructor does not repeat these limits, so options built by hand are used as given.
MediationStandIn::Options MediationStandIn::optionsFromSettings() {
    Options options;
    options.loadDelaySeconds = std::max(0.0, Config::getDouble("adStandInLoadDelaySeconds", 0.5));
    options.fillRate = std::clamp(Config::getDouble("adStandInFillRate", 0.9), 0.0, 1.0);
    // Each banner impression queues the next one after this time, so the floor of one second keeps
    // a zero setting from sending them back to back.
    options.bannerRefreshSeconds = std::max(1.0, Config::getDouble("adStandInBannerRefreshSeconds", 30.0));
    return options;
}

// random_ reads options_.seed, which works because options_ is declared, and therefore
// initialised, first.
MediationStandIn::MediationStandIn(Options options)
    : options_(std::move(options)),
      random_(options_.seed != 0 ? options_.seed
                                 : static_cast<std::uint32_t>(Clock::now().time_since_epoch().count())) {
    for (const char* kind : kLoadOrder) {
        // An interstitial gets "standin-INTER-01", which the next step lowers to
        // "standin-inter-01".
        kinds_[kind].unitId = std::string("standin-") + displayName(kind) + "-01";
        std::transform(kinds_[kind].unitId.begin(), kinds_[kind].unitId.end(), kinds_[kind].unitId.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    // Started last, so the worker cannot meet a half-filled kinds_.
    worker_ = std::thread([this] { workerLoop(); });
}

// The flag is set under mutex_, so the worker cannot read it as false and then fall asleep after
// the notification has passed. The join waits for a job that is already running.
MediationStandIn::~MediationStandIn() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// Waits for a delivery in progress, because send() holds the same mutex while it calls the sink.
// Once this returns, the old sink gets no more messages.
void MediationStandIn::setMessageSink(MessageSink sink) {
    std::lock_guard lock(sinkMutex_);
    sink_ = std::move(sink);
}

// An ad is available only from a filled load until it is shown. Nothing loads before "InitMax" or
// in scripted mode, so the answer is then false, as it is for an unknown method.
bool MediationStandIn::callBool(std::string_view method) {
    std::lock_guard lock(mutex_);
    auto loaded = [this](const char* kind) { return kinds_[kind].loaded; };
    if (method == "isAvailableNative")
        return loaded(kNative);
    if (method == "isAvailableReward")
        return loaded(kReward);
    if (method == "isAvailableOpen")
        return loaded(kOpen);
    if (method == "isAvailableInter")
        return loaded(kInterstitial);
    return false;
}

// The order of the checks matters: "InitMax" comes first, scripted mode then ignores everything
// else, banner calls are accepted before the start, and the rest need it. Only the first argument
// is used, as the placement of a shown ad or the kind of a clicked one.
void MediationStandIn::call(std::string_view method, const std::vector<std::string>& args) {
    const std::string arg = args.empty() ? std::string() : args.front();
    std::lock_guard lock(mutex_);
    if (method == "InitMax") {
        // A repeated "InitMax" must not start a second round of loads, nor replay a script.
        if (initialised_) {
            // The game started its ad side again (a new receiver): it hears where things stand.
            if (!options_.script) {
                // Only loaded kinds are listed. One that is still loading reports by itself when
                // finishLoad() runs.
                std::vector<std::string> state = {message(kInit, "")};
                for (const char* kind : kLoadOrder) {
                    if (kinds_[kind].loaded) {
                        state.push_back(message(kLoadSuccess, kind));
                    }
                }
                schedule(0.0, [this, state] {
                    for (const auto& text : state) {
                        send(text);
                    }
                });
            }
            return;
        }
        initialised_ = true;
        if (options_.script) {
            auto script = *options_.script;
            schedule(0.0, [this, script] {
                for (const auto& text : script) {
                    send(text);
                }
            });
            return;
        }
        // Queued ahead of the loads, and jobs due at the same time run in queue order, so the init
        // message goes out before any load message.
        schedule(0.0, [this] { send(message(kInit, "")); });
        for (const char* kind : kLoadOrder) {
            startLoad(kind);
        }
        return;
    }
    if (options_.script) {
        return;
    }
    // A banner asked for before the service started shows once one has loaded.
    if (method == "showBannerAd") {
        showBanner();
        return;
    }
    if (method == "hideBannerAd") {
        hideBanner();
        return;
    }
    if (!initialised_) {
        return;
    }
    if (method == "showNativeAd") {
        showNative(arg);
    } else if (method == "closeNativeAd") {
        closeNative();
    } else if (method == "clickAd") {
        click(arg);
    } else if (method == "showInterAd" || method == "showOpenAd" || method == "showRewardAd") {
        const char* kind = method == "showInterAd" ? kInterstitial : method == "showOpenAd" ? kOpen : kReward;
        KindState& ad = kinds_[kind];
        if (!ad.loaded) {
            return;
        }
        // Cleared at once, so callBool() answers false and a second show is ignored until the next
        // load fills.
        ad.loaded = false;
        // The texts are built here, under the lock and with their random draws; the jobs only send
        // them.
        const std::string shown = message(kShow, kind);
        const std::string paid = message(kRevenue, kind, drawRevenue(kind), arg, "", 1);
        schedule(0.0, [this, shown, paid] {
            send(shown);
            send(paid);
        });
        const bool rewarded = std::string_view(kind) == kReward;
        const std::string hidden = message(kHide, kind);
        const std::string reward = message(kRewardGet, kind);
        // The reward goes out before the hide message, so a receiver already has it when it hears
        // that the ad closed.
        schedule(kFullScreenSeconds, [this, hidden, reward, rewarded] {
            if (rewarded) {
                send(reward);
            }
            send(hidden);
        });
        // The next ad loads while this one is still up; a native ad waits for closeNative()
        // instead.
        startLoad(kind);
    }
    // "showDebug" and anything else: the stand-in has no debugger to open.
}

// The caller must hold mutex_. A negative delay counts as zero, and nextOrder_ breaks ties between
// jobs with equal due times. The notification makes the worker look again in case the new job is
// due before the one it waits for.
void MediationStandIn::schedule(double delaySeconds, std::function<void()> run) {
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(std::max(0.0, delaySeconds)));
    jobs_.push_back({due, nextOrder_++, std::move(run)});
    wake_.notify_all();
}

// Finds the earliest job by searching the unsorted queue and runs it with mutex_ held, which is
// why jobs can call startLoad() or schedule() without locking. After each wait the loop starts
// over, since the stop flag or the queue may have changed.
void MediationStandIn::workerLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (jobs_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto next = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next->due > Clock::now()) {
            wake_.wait_until(lock, next->due);
            continue;
        }
        // Taken out of the queue before it runs, because the job may add to jobs_ and so
        // invalidate the iterator.
        auto run = std::move(next->run);
        jobs_.erase(next);
        // A job changes the stand-in's state under the lock; its messages go out
        // through send(), which takes only the sink's lock.
        run();
    }
}

// A message sent while no sink is set is dropped, not kept for a later one.
void MediationStandIn::send(const std::string& text) {
    std::lock_guard lock(sinkMutex_);
    if (sink_) {
        sink_(text);
    }
}

// A negative revenue, the default, marks a message that is not a paid one. This is more than
// formatting: a paid message draws its network and platform from random_ and changes lastNetwork_.
std::string MediationStandIn::message(int type, const std::string& kind, double revenue,
                                      const std::string& placement, const std::string& error, int precision) {
    nlohmann::json msg = {{"type", type}, {"adType", kind}};
    // The init message has an empty kind and gets no unit fields. For others the lookup would add
    // an unknown kind to kinds_, so callers pass only known ones.
    if (!kind.empty()) {
        msg["adUnitId"] = kinds_[kind].unitId;
        msg["displayName"] = displayName(kind);
    }
    if (revenue >= 0.0) {
        static constexpr std::array<const char*, 3> kNetworks = {"StandInExchange", "StandInBidding",
                                                                 "StandInHouse"};
        lastNetwork_ =
            kNetworks[std::uniform_int_distribution<std::size_t>(0, kNetworks.size() - 1)(random_)];
        msg["revenue"] = revenue;
        msg["adNetwork"] = lastNetwork_;
        msg["adPlatform"] = std::uniform_int_distribution<int>(0, 3)(random_) == 0 ? "admob" : "max";
        msg["precision"] = precision;
    } else if (!lastNetwork_.empty() && type == kClick) {
        // lastNetwork_ is shared by all kinds, so a click names the network of the latest paid
        // message even if that was for another kind.
        msg["adNetwork"] = lastNetwork_;
    }
    if (!placement.empty()) {
        msg["placement"] = placement;
    }
    if (!error.empty()) {
        msg["adError"] = error;
    }
    return msg.dump();
}

double MediationStandIn::drawRevenue(const std::string& kind) {
    // Effective prices per thousand impressions, in US dollars, as a small game sees them.
    double low = 0.5;
    double high = 4.0;
    if (kind == kBanner) {
        low = 0.1;
        high = 1.2;
    } else if (kind == kNative) {
        low = 1.5;
        high = 9.0;
    } else if (kind == kInterstitial || kind == kOpen) {
        low = 4.0;
        high = 15.0;
    } else if (kind == kReward) {
        low = 8.0;
        high = 25.0;
    }
    // A draw of 12.3456789 is 0.0123456789 for one impression, which rounding to eight decimals
    // makes 0.01234568.
    const double cpm = std::uniform_real_distribution<double>(low, high)(random_);
    // Mediation reports revenue rounded to a few significant digits.
    return std::round(cpm / 1000.0 * 1e8) / 1e8;
}

// loading stays true until finishLoad() runs, so a second request for the same kind in the
// meantime is ignored.
void MediationStandIn::startLoad(const std::string& kind) {
    KindState& ad = kinds_[kind];
    if (ad.loading) {
        return;
    }
    ad.loading = true;
    const std::string requested = message(kLoad, kind);
    schedule(0.0, [this, requested] { send(requested); });
    // Each failure in a row doubles the wait, up to six times: a delay of 0.5 gives 0.5, 1, 2 and
    // finally 32 seconds. The 64 second cap therefore only cuts waits when the delay is above one
    // second.
    const double wait = options_.loadDelaySeconds * std::pow(2.0, std::min(ad.failures, 6));
    schedule(std::min(wait, kMaxRetrySeconds), [this, kind] { finishLoad(kind); });
}

void MediationStandIn::finishLoad(const std::string& kind) {
    KindState& ad = kinds_[kind];
    // Cleared first, because the retry below goes through startLoad(), which refuses a kind still
    // marked as loading.
    ad.loading = false;
    // The draw is at least 0 and below 1, so a rate of 1 fills each load and a rate of 0 fills
    // none.
    const bool filled = std::uniform_real_distribution<double>(0.0, 1.0)(random_) < options_.fillRate;
    if (!filled) {
        ++ad.failures;
        send(message(kLoadFail, kind, -1.0, "", "No Fill (code 204)"));
        startLoad(kind);
        return;
    }
    ad.failures = 0;
    ad.loaded = true;
    send(message(kLoadSuccess, kind));
    // The banner was asked for before it had loaded, so its impressions start here; if the load
    // came first, showBanner() starts them.
    if (kind == kBanner && bannerWanted_) {
        bannerImpression(bannerGeneration_);
    }
}

void MediationStandIn::showNative(const std::string& placement) {
    KindState& ad = kinds_[kNative];
    if (!ad.loaded || ad.showing) {
        return;
    }
    ad.loaded = false;
    ad.showing = true;
    nativePlacement_ = placement;
    const std::string shown = message(kShow, kNative);
    const std::string paid = message(kRevenue, kNative, drawRevenue(kNative), placement, "", 1);
    schedule(0.0, [this, shown, paid] {
        send(shown);
        send(paid);
    });
}

// Closing is what starts the next native load, so without it no further native ad becomes
// available.
void MediationStandIn::closeNative() {
    KindState& ad = kinds_[kNative];
    if (!ad.showing) {
        return;
    }
    ad.showing = false;
    const std::string hidden = message(kHide, kNative);
    schedule(0.0, [this, hidden] { send(hidden); });
    startLoad(kNative);
}

// Each showing gets a new generation number, which its refresh jobs carry. Show, hide and show
// again gives 1, 2 and 3, so a refresh left over from 1 ends itself instead of paying alongside
// the new one.
void MediationStandIn::showBanner() {
    if (bannerWanted_) {
        return;
    }
    bannerWanted_ = true;
    const std::uint64_t generation = ++bannerGeneration_;
    if (kinds_[kBanner].loaded) {
        schedule(0.0, [this, generation] { bannerImpression(generation); });
    }
}

// A refresh already queued stays in the queue and finds itself outdated when it comes due.
void MediationStandIn::hideBanner() {
    bannerWanted_ = false;
    ++bannerGeneration_;
}

void MediationStandIn::bannerImpression(std::uint64_t generation) {
    if (!bannerWanted_ || generation != bannerGeneration_) {
        return;  // hidden, or shown again since: that showing has its own refresh
    }
    send(message(kRevenue, kBanner, drawRevenue(kBanner), "banner", "", 1));
    // Each impression queues its successor, so one showing has one chain of refreshes until it is
    // hidden.
    schedule(options_.bannerRefreshSeconds, [this, generation] { bannerImpression(generation); });
}

void MediationStandIn::click(const std::string& kind) {
    // Checked first because message() would otherwise create an entry for the unknown kind.
    if (!kinds_.count(kind)) {
        return;
    }
    const std::string clicked = message(kClick, kind);
    schedule(0.0, [this, clicked] { send(clicked); });
}

}  // namespace engine
