// The desktop mediation stand-in: what it answers, from which thread, and its scripted mode.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/MediationStandIn.h"

namespace engine {
namespace {

// Collects the stand-in's messages and the threads they came from.
class Inbox {
public:
    // The returned function captures this and runs on whichever thread sends the message, so text
    // and thread id are stored together under the lock before waiters are woken.
    AdMediationBridge::MessageSink sink() {
        return [this](std::string text) {
            std::lock_guard lock(mutex_);
            texts_.push_back(std::move(text));
            threads_.push_back(std::this_thread::get_id());
            changed_.notify_all();
        };
    }
    // Waits (real time, generously) until `done` holds over the messages so far.
    bool waitFor(const std::function<bool(const std::vector<nlohmann::json>&)>& done) {
        std::unique_lock lock(mutex_);
        // The condition is tested with the mutex held, which is why it uses parsedLocked: parsed
        // would lock the same non-recursive mutex again. After twenty seconds without success the
        // result is false.
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return done(parsedLocked()); });
    }
    std::vector<nlohmann::json> parsed() {
        std::lock_guard lock(mutex_);
        return parsedLocked();
    }
    std::vector<std::string> texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    // The caller must hold mutex_. Parsing with exceptions off turns a text that is not JSON into
    // a discarded value, so the result has one entry per message, in order of arrival.
    std::vector<nlohmann::json> parsedLocked() const {
        std::vector<nlohmann::json> out;
        for (const auto& t : texts_) {
            out.push_back(nlohmann::json::parse(t, nullptr, false));
        }
        return out;
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> texts_;
    std::vector<std::thread::id> threads_;
};

// An empty kind matches any adType. Entries that are not objects are skipped first, because
// value() throws on them.
std::size_t count(const std::vector<nlohmann::json>& msgs, int type, const std::string& kind = "") {
    std::size_t n = 0;
    for (const auto& m : msgs) {
        if (m.is_object() && m.value("type", -1) == type && (kind.empty() || m.value("adType", "") == kind)) {
            ++n;
        }
    }
    return n;
}

// A fill of 1.0 makes every load succeed and 0.0 makes every load fail. The short delays let
// retries and refreshes happen within milliseconds.
MediationStandIn::Options fast(double fill) {
    MediationStandIn::Options o;
    o.loadDelaySeconds = 0.01;
    o.fillRate = fill;
    o.bannerRefreshSeconds = 0.02;
    o.seed = 7;
    return o;
}

const std::vector<std::string> kKinds = {"openAd", "bannerAd", "nativeAd", "interstitialAd", "rewardAd"};

TEST(MediationStandIn, InitAnswersFromItsWorkerAndLoadsEveryKind) {
    Inbox inbox;
    MediationStandIn standIn(fast(1.0));
    standIn.setMessageSink(inbox.sink());
    EXPECT_FALSE(standIn.callBool("isAvailableNative"));
    standIn.call("InitMax");
    // Nothing is shown in this test, so no kind has cause to load twice, and five messages of type
    // 2 mean one for each entry of kKinds.
    ASSERT_TRUE(inbox.waitFor([](const auto& m) { return count(m, 2) == 5; }));
    const auto msgs = inbox.parsed();
    EXPECT_EQ(msgs.front().value("type", -1), 0);
    for (const auto& kind : kKinds) {
        EXPECT_EQ(count(msgs, 1, kind), 1u) << kind;
        EXPECT_EQ(count(msgs, 2, kind), 1u) << kind;
    }
    EXPECT_TRUE(standIn.callBool("isAvailableNative"));
    EXPECT_TRUE(standIn.callBool("isAvailableOpen"));
    EXPECT_FALSE(standIn.callBool("isAvailableBanana"));
    // The ids are those of the threads that ran the sink, so this shows that no message was
    // delivered from inside call() on the test's own thread.
    for (auto id : inbox.threads()) {
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(MediationStandIn, FillRateZeroFailsEveryLoadAndKeepsRetrying) {
    Inbox inbox;
    MediationStandIn standIn(fast(0.0));
    standIn.setMessageSink(inbox.sink());
    standIn.call("InitMax");
    // One failure per kind would only show that the first load failed; the second proves that a
    // new attempt follows without any further call.
    ASSERT_TRUE(inbox.waitFor([](const auto& m) {
        for (const auto& kind : kKinds) {
            if (count(m, 3, kind) < 2)
                return false;
        }
        return true;
    }));
    const auto msgs = inbox.parsed();
    EXPECT_EQ(count(msgs, 2), 0u);
    for (const auto& m : msgs) {
        if (m.value("type", -1) == 3) {
            EXPECT_FALSE(m.value("adError", "").empty());
        }
    }
    EXPECT_FALSE(standIn.callBool("isAvailableNative"));
    standIn.call("showNativeAd", {"keyNative"});  // nothing loaded: nothing shown
    standIn.call("showBannerAd");
    EXPECT_EQ(count(inbox.parsed(), 5) + count(inbox.parsed(), 10), 0u);
}

TEST(MediationStandIn, ANativeAdShowsPaysIsClickedClosesAndReloads) {
    Inbox inbox;
    MediationStandIn standIn(fast(1.0));
    standIn.setMessageSink(inbox.sink());
    standIn.call("InitMax");
    // The showing needs a loaded ad, so the test waits for this kind alone and does not care how
    // far the others are.
    ASSERT_TRUE(inbox.waitFor([](const auto& m) { return count(m, 2, "nativeAd") == 1; }));
    standIn.call("showNativeAd", {"keyNative"});
    ASSERT_TRUE(inbox.waitFor([](const auto& m) { return count(m, 10, "nativeAd") == 1; }));
    EXPECT_FALSE(standIn.callBool("isAvailableNative"));  // on screen, not ready for another showing
    standIn.call("clickAd", {"nativeAd"});
    standIn.call("closeNativeAd");
    // The second type 2 message for this kind is the reload after closing, so by then the whole
    // sequence checked below has arrived.
    ASSERT_TRUE(inbox.waitFor([](const auto& m) { return count(m, 2, "nativeAd") == 2; }));
    const auto msgs = inbox.parsed();
    std::vector<int> order;
    // Messages of the other kinds may fall in between, so only those of the native ad are put in
    // order.
    for (const auto& m : msgs) {
        if (m.value("adType", "") == "nativeAd")
            order.push_back(m.value("type", -1));
    }
    // The load gives 1 and 2, the showing 5 and its revenue 10, the click 7, the close 6, and the
    // new load 1 and 2 again.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 5, 10, 7, 6, 1, 2}));
    for (const auto& m : msgs) {
        if (m.value("type", -1) == 10) {
            // The fallbacks are chosen to fail: a missing revenue reads as 0.0 here and as 1.0 in
            // the next check, and a missing precision as -1.
            EXPECT_GT(m.value("revenue", 0.0), 0.0);
            EXPECT_LT(m.value("revenue", 1.0), 0.1);
            EXPECT_EQ(m.value("placement", ""), "keyNative");
            EXPECT_FALSE(m.value("adNetwork", "").empty());
            EXPECT_GE(m.value("precision", -1), 0);
        }
    }
}

TEST(MediationStandIn, ABannerPaysOnEveryRefreshUntilItIsHidden) {
    Inbox inbox;
    MediationStandIn standIn(fast(1.0));
    standIn.setMessageSink(inbox.sink());
    standIn.call("showBannerAd");  // before init: shown once a banner has loaded
    standIn.call("InitMax");
    // Three payments from a single show call prove that refreshes pay too, not just the first
    // appearance.
    ASSERT_TRUE(inbox.waitFor([](const auto& m) { return count(m, 10, "bannerAd") >= 3; }));
    standIn.call("hideBannerAd");
    const auto atHide = count(inbox.parsed(), 10, "bannerAd");
    // At a refresh interval of 0.02 seconds this pause spans about ten refreshes, so a banner that
    // kept running would go well past the one extra payment allowed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A refresh may have been on its way as the banner went; none after that.
    EXPECT_LE(count(inbox.parsed(), 10, "bannerAd"), atHide + 1);
    // Banners never cover the game: no show or hide messages.
    EXPECT_EQ(count(inbox.parsed(), 5, "bannerAd") + count(inbox.parsed(), 6, "bannerAd"), 0u);
}

TEST(MediationStandIn, ScriptedModeReplaysTheTextsByteForByte) {
    MediationStandIn::Options o;
    // The script mixes a valid message with a text that is not JSON, two bytes that are not valid
    // UTF-8, and an empty text.
    o.script = std::vector<std::string>{"{\"type\":2,\"adType\":\"openAd\"}", "not json",
                                        std::string("\xff\xfe", 2), ""};
    Inbox inbox;
    MediationStandIn standIn(o);
    standIn.setMessageSink(inbox.sink());
    standIn.call("InitMax");
    // Texts that cannot be parsed still count towards the size, so all four entries are awaited.
    ASSERT_TRUE(inbox.waitFor([](const auto& m) { return m.size() == 4; }));
    // The raw texts are compared, since parsing would lose the content of the broken ones.
    EXPECT_EQ(inbox.texts(), *o.script);
    standIn.call("showBannerAd");  // a scripted stand-in adds nothing of its own
    standIn.call("InitMax");
    // Silence cannot be waited for with a condition, so a fixed pause gives unwanted messages time
    // to arrive. The count staying at four also shows that the second InitMax does not replay the
    // script.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(inbox.texts().size(), 4u);
}

TEST(MediationStandIn, ASecondInitTellsTheNewReceiverWhatIsLoaded) {
    Inbox first;
    MediationStandIn standIn(fast(1.0));
    standIn.setMessageSink(first.sink());
    standIn.call("InitMax");
    ASSERT_TRUE(first.waitFor([](const auto& m) { return count(m, 2) == 5; }));
    Inbox second;
    standIn.setMessageSink(second.sink());
    // The five ads were loaded while the first inbox was listening and none has been shown since.
    // The new receiver must still get one message of type 0 and a type 2 for each kind.
    standIn.call("InitMax");
    ASSERT_TRUE(second.waitFor([](const auto& m) { return count(m, 0) == 1 && count(m, 2) == 5; }));
}

}  // namespace
}  // namespace engine
