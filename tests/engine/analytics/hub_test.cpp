/*
 * Runs the analytics hub against a loopback receiver: events tracked during frames are committed
 * to a queue on disk, uploaded in batches and compared with what the receiver recorded. The
 * fixture tests open the hub, run frames until the queue is drained and then read the receiver;
 * TearDown closes the hub, so a test closes it itself only to reopen it on the same data folder.
 * Ticks carry a running number, so comparing one vector shows loss, repeats and wrong order
 * together. The last test leaves the hub out and works on the queue file directly.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>

#include "engine/analytics/EventQueue.h"
#include "engine/platform/Log.h"
#include "tests/engine/analytics/HubFixture.h"
#include "tests/support/LogCapture.h"

namespace Analytics = engine::analytics::Analytics;
using arcroll::testsupport::AnalyticsReceiver;
using arcroll::testsupport::HubFixture;
using arcroll::testsupport::LogCapture;
using engine::analytics::Properties;

namespace {

using Fault = AnalyticsReceiver::Fault;

// The "i" property of each delivered event of `service`, in the order delivered.
std::vector<int> deliveredOrder(const AnalyticsReceiver& receiver, const std::string& service = "thinking") {
    std::vector<int> order;
    for (const auto& e : receiver.delivered()) {
        // Other events of the service, such as a user_set, carry no "i", so the name is checked
        // before the property is read.
        if (e["service"] == service && e["name"] == "tick") {
            order.push_back(e["properties"]["i"].get<int>());
        }
    }
    return order;
}

// The order expected when ticks 0 to n - 1 each arrive once: upTo(3) is {0, 1, 2}.
std::vector<int> upTo(int n) {
    std::vector<int> all(n);
    for (int i = 0; i < n; ++i) {
        all[i] = i;
    }
    return all;
}

// Frames fall where i + 1 is a multiple of perFrame, counted from zero and not from `from`: (300,
// 400, 20) runs them after ticks 319, 339, up to 399. Ticks behind the last multiple stay
// uncommitted until the caller runs a frame.
void trackTicks(int from, int to, int perFrame) {
    for (int i = from; i < to; ++i) {
        Analytics::track("thinking", "tick", {{"i", i}});
        if ((i + 1) % perFrame == 0) {
            HubFixture::frame();
        }
    }
}

class AnalyticsHub : public HubFixture {};

TEST_F(AnalyticsHub, EventsReachTheirReceiverOnceInOrderWithEverythingTheyCarry) {
    ASSERT_TRUE(receiver.running());
    ASSERT_TRUE(Analytics::open(options()));
    Analytics::setSuperProperties("thinking", {{"abTest", "0.1.0_A"}, {"memoryRam", 8000}});
    Analytics::track("firebase", "click_replay", {{"song_id", 1003}, {"u", 0}});
    Analytics::userSet("thinking", "user_lt", 2);
    trackTicks(0, 450, 50);  // more than two batches
    ASSERT_TRUE(drained());

    EXPECT_EQ(deliveredOrder(receiver), upTo(450));
    EXPECT_EQ(receiver.duplicates(), 0u);
    EXPECT_EQ(receiver.malformed(), 0u);
    const auto all = receiver.delivered();
    // 450 ticks, one click_replay and one user_lt.
    ASSERT_EQ(all.size(), 452u);
    std::set<std::string> ids;
    for (const auto& e : all) {
        ids.insert(e["uuid"].get<std::string>());
        EXPECT_EQ(e["session"], Analytics::sessionId());
        EXPECT_TRUE(e["time"].get<std::string>().ends_with("Z"));
    }
    EXPECT_EQ(ids.size(), all.size()) << "every event has an id of its own";
    const auto& firebase =
        *std::find_if(all.begin(), all.end(), [](const auto& e) { return e["service"] == "firebase"; });
    EXPECT_EQ(firebase["name"], "click_replay");
    EXPECT_EQ(firebase["properties"], (Properties{{"song_id", 1003}, {"u", 0}}));
    EXPECT_EQ(firebase["superProperties"], Properties::object()) << "super properties are per service";
    const auto& tick = all.back();
    EXPECT_EQ(tick["superProperties"]["abTest"], "0.1.0_A");
    EXPECT_EQ(tick["superProperties"]["memoryRam"], 8000);
    // A userSet travels as an event of its own kind, with the property's name both as the event's
    // name and as the key of its value.
    bool sawUserSet = false;
    for (const auto& e : all) {
        if (e["kind"] == "user_set") {
            sawUserSet = true;
            EXPECT_EQ(e["name"], "user_lt");
            EXPECT_EQ(e["properties"]["user_lt"], 2);
        }
    }
    EXPECT_TRUE(sawUserSet);
    const auto s = Analytics::stats();
    EXPECT_EQ(s.upload.batchesFailed, 0);
    // The "thinking" service alone has 451 events, which need at least three batches (200 + 200 +
    // 51).
    EXPECT_GE(s.upload.batchesAcknowledged, 3) << "at most 200 events per batch";
}

struct FaultCase {
    const char* name;
    // Passed to the receiver in this order; the size is also the least number of failed batches
    // the test expects.
    std::vector<Fault> faults;
    bool refuseFirst;  // nothing listens for a while
};

class ReceiverFaults : public HubFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ReceiverFaults, NothingIsLostNothingCountsTwiceAndTheFramesGoOn) {
    const FaultCase& c = GetParam();
    receiver.scheduleFaults(c.faults);
    if (c.refuseFirst) {
        // Stopped before the hub opens, so the first upload attempt is already refused.
        receiver.stopListening();
    }
    ASSERT_TRUE(Analytics::open(options()));
    trackTicks(0, 300, 30);
    if (c.refuseFirst) {
        // Frames run on while every attempt is refused; the events wait in the queue.
        ASSERT_TRUE(framesUntil([] { return Analytics::stats().upload.batchesFailed >= 3; }));
        // A failed batch keeps its events in the queue: all 300 are still there after three
        // failures.
        EXPECT_EQ(Analytics::stats().queued, 300);
        ASSERT_TRUE(receiver.resumeListening());
    }
    // The backlog may still be uploading here, and these ticks must arrive behind it.
    trackTicks(300, 400, 20);
    ASSERT_TRUE(drained());
    // A batch sent again after a stall or a wrong acknowledgement must not appear twice in this
    // list.
    EXPECT_EQ(deliveredOrder(receiver), upTo(400)) << c.name;
    // A lower bound, because refused attempts count as failures on top of the scheduled faults.
    EXPECT_GE(Analytics::stats().upload.batchesFailed, static_cast<std::int64_t>(c.faults.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReceiverFaults,
    ::testing::Values(FaultCase{"refused", {}, true},
                      FaultCase{"http 500", {Fault::Http500, Fault::Http500}, false},
                      FaultCase{"stalled answer", {Fault::Stall}, false},
                      FaultCase{"wrong acknowledgement", {Fault::WrongAck, Fault::WrongAck}, false},
                      FaultCase{"all of them", {Fault::Http500, Fault::Stall, Fault::WrongAck}, true}),
    [](const auto& instance) {
        // Test names cannot hold spaces, so "http 500" becomes "http_500". The cast matters
        // because isalnum is undefined for negative char values.
        std::string name = instance.param.name;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST_F(AnalyticsHub, WithoutAnAddressEventsWaitAndGoAfterARestartThatHasOne) {
    ASSERT_TRUE(Analytics::open(options(false)));
    trackTicks(0, 120, 40);
    // Gives an upload the chance to show itself before the request count is read as zero.
    for (int i = 0; i < 50; ++i) {
        frame();
    }
    EXPECT_EQ(receiver.requests(), 0u);
    EXPECT_EQ(Analytics::stats().queued, 120);
    const std::string firstSession = Analytics::sessionId();
    const std::string device = Analytics::deviceId();
    Analytics::close();

    // The data folder is the same, so the new session finds the 120 waiting events and sends them
    // ahead of its own ten.
    ASSERT_TRUE(Analytics::open(options(true)));
    EXPECT_NE(Analytics::sessionId(), firstSession);
    EXPECT_EQ(Analytics::deviceId(), device) << "the device id is kept with the queue";
    trackTicks(120, 130, 10);
    ASSERT_TRUE(drained());
    EXPECT_EQ(deliveredOrder(receiver), upTo(130));
    const auto all = receiver.delivered();
    // An event keeps the session it was tracked in, even when a later session uploads it.
    EXPECT_EQ(all.front()["session"], firstSession);
    EXPECT_EQ(all.back()["session"], Analytics::sessionId());
}

TEST_F(AnalyticsHub, AFullQueueDropsTheOldestAndReportsHowMany) {
    auto o = options(false);
    o.maxQueuedEvents = 10;
    ASSERT_TRUE(Analytics::open(o));
    // All 25 ticks are committed by one frame, so the limit of 10 drops ticks 0 to 14 at once.
    trackTicks(0, 25, 25);
    EXPECT_EQ(Analytics::stats().dropped, 15);
    frame();  // the report is committed with the next frame
    Analytics::close();

    // Only the addresses change; the limit of 10 stays in force for the second run.
    o.receivers = options().receivers;
    ASSERT_TRUE(Analytics::open(o));
    ASSERT_TRUE(drained());
    const auto all = receiver.delivered();
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.back()["name"], std::string(Analytics::kDroppedEvent));
    // Tick 15, pushed out by the report itself, is in neither number.
    EXPECT_EQ(all.back()["properties"]["count"], 15);
    EXPECT_EQ(all.back()["properties"]["total"], 15);
    // The newest nine ticks survived (the report pushed out one more).
    EXPECT_EQ(all.front()["properties"]["i"], 16);
    EXPECT_EQ(all[8]["properties"]["i"], 24);
}

TEST_F(AnalyticsHub, BrokenValuesAreRepairedBeforeTheyAreKeptOrSent) {
    auto o = options();
    o.localFile = true;
    ASSERT_TRUE(Analytics::open(o));
    const LogCapture log;
    Properties p = Properties::object();
    // JSON has no NaN or infinity, so both are expected back as null.
    p["nan"] = std::numeric_limits<double>::quiet_NaN();
    p["inf"] = -std::numeric_limits<double>::infinity();
    p["fine"] = 1.5;
    // The byte FF never occurs in UTF-8. The other broken strings are a three-byte sequence cut
    // after two bytes (E2 82), an overlong form (C0 80) and a surrogate half (ED A0 80).
    p["text"] = std::string("caf\xC3\xA9 \xFF end");
    p["list"] = {std::string("\xE2\x82"), 2};
    p[std::string("k\xC0\x80")] = 1;
    Analytics::track("thinking", "odd\xED\xA0\x80", p);
    ASSERT_TRUE(drained());
    // The six are the two non-finite numbers, the text, the list entry, the property key and the
    // event name.
    EXPECT_EQ(log.linesWith("of event \"odd").size() + log.linesWith("event name \"odd").size(), 6u)
        << "each repair is logged";
    ASSERT_EQ(receiver.deliveredCount(), 1u);
    const auto e = receiver.delivered()[0];
    // EF BF BD is U+FFFD, the replacement character. Each bad byte gets one, so the three-byte
    // surrogate turns into three of them.
    EXPECT_EQ(e["name"], "odd\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    const auto& props = e["properties"];
    EXPECT_TRUE(props["nan"].is_null());
    EXPECT_TRUE(props["inf"].is_null());
    EXPECT_EQ(props["fine"], 1.5);
    EXPECT_EQ(props["text"], "caf\xC3\xA9 \xEF\xBF\xBD end");
    EXPECT_EQ(props["list"][0], "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(props.contains("k\xEF\xBF\xBD\xEF\xBF\xBD"));

    // The local file holds the same event as a JSON line.
    std::ifstream file(data.path() / "analytics_events.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    const auto fromFile = nlohmann::json::parse(line);
    // The shared id proves that the line and the delivered event are the same one, repaired alike
    // in both places.
    EXPECT_EQ(fromFile["uuid"], e["uuid"]);
    EXPECT_TRUE(fromFile["properties"]["nan"].is_null());
}

TEST(AnalyticsQueue, OneFileForBothSidesAndADamagedOneIsMovedAside) {
    arcroll::testsupport::TempDir dir;
    const auto file = dir.path() / "analytics.db";
    std::string error;
    auto writer = engine::analytics::EventQueue::open(file, error);
    auto reader = engine::analytics::EventQueue::open(file, error);
    ASSERT_TRUE(writer && reader) << error;
    std::int64_t dropped = 0;
    // With 0 as the limit nothing is dropped here: the count below finds all three rows.
    ASSERT_TRUE(writer->append({{"a", "u1", "{}"}, {"b", "u2", "{\"x\":1}"}, {"a", "u3", "{}"}}, 0, dropped));
    EXPECT_EQ(reader->count(), 3);
    const auto rows = reader->oldest("a", 10, 1 << 20);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].uuid, "u1");
    EXPECT_EQ(rows[1].uuid, "u3");
    // Without this rule an event larger than the byte limit could never be fetched, and so never
    // sent.
    EXPECT_EQ(reader->oldest("a", 10, 1).size(), 1u) << "one event even past the byte limit";
    // Rows are removed by their seq through one handle, and the other handle sees the result: only
    // the "b" row is left.
    EXPECT_EQ(reader->remove({rows[0].seq, rows[1].seq}), 2);
    EXPECT_EQ(writer->count(), 1);
    EXPECT_EQ(writer->count("b"), 1);
    EXPECT_TRUE(writer->quickCheck());
    // Both handles must let go of the file before it is overwritten below.
    writer.reset();
    reader.reset();

    arcroll::testsupport::writeFile(file, "this is not a database, it is a note");
    // The write-ahead log and its index go too, so the next open meets the damaged file alone. A
    // side file that is already gone is no error for remove.
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    auto fresh = engine::analytics::EventQueue::open(file, error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_EQ(fresh->count(), 0);
    bool movedAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        // Only the start of the name is compared, since the rest of it is not fixed here.
        movedAside = movedAside || entry.path().filename().string().starts_with("analytics.db.corrupt-");
    }
    EXPECT_TRUE(movedAside);
}

}  // namespace
