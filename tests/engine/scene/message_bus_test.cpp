/*
 * Checks how named messages reach their listeners: order, payload types, changes made while a
 * message is being sent, and listeners that throw. Each test builds its own bus and records calls
 * in local variables captured by reference, then compares that record after send returns. That
 * comparison relies on send calling the listeners before it returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/MessageBus.h"

using engine::ListenerToken;
using engine::MessageBus;

namespace {

TEST(MessageBusTest, DeliversPayloadsInOrderToListenersOfThatName) {
    MessageBus bus;
    std::vector<std::string> seen;
    bus.addListenerOf<int>("UpdateTryPlaySong", [&](int id) { seen.push_back("a" + std::to_string(id)); });
    bus.addListener("UpdateTryPlaySong",
                    [&](const std::any& p) { seen.push_back(p.has_value() ? "b" : "b-"); });
    bus.addListener("RewardLayerClose", [&](const std::any&) { seen.push_back("other"); });
    bus.send("UpdateTryPlaySong", 1003);
    bus.send("NobodyListens", std::string("x"));
    // "b" rather than "b-" shows that the untyped listener received the 1003 as a payload, and
    // "other" is absent because its name was not sent.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1003", "b"}));
}

TEST(MessageBusTest, ATypedListenerSkipsAPayloadOfAnotherType) {
    MessageBus bus;
    int calls = 0;
    bus.addListenerOf<int>("n", [&](int) { ++calls; });
    // Neither a string nor an empty payload may reach the int listener, so calls stays 0.
    bus.send("n", std::string("not an int"));
    bus.send("n");
    EXPECT_EQ(calls, 0);
}

TEST(MessageBusTest, ChangesDuringADispatchFollowTheRules) {
    MessageBus bus;
    std::vector<std::string> seen;
    // Declared before the first listener, whose lambda captures it by reference. The real token is
    // assigned before the first send reads it.
    ListenerToken second = 0;
    ListenerToken first = bus.addListener("m", [&](const std::any&) {
        seen.push_back("first");
        bus.removeListener(second);  // removed: not called later in this dispatch
        bus.addListener("m", [&](const std::any&) { seen.push_back("added"); });  // not called in this one
        bus.removeListener(first);                                                // removing itself is fine
    });
    second = bus.addListener("m", [&](const std::any&) { seen.push_back("second"); });
    bus.addListener("m", [&](const std::any&) {
        seen.push_back("third");
        bus.send("m2");  // nested sends are fine
    });
    bus.addListener("m2", [&](const std::any&) { seen.push_back("nested"); });
    bus.send("m");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "third", "nested"}));
    seen.clear();
    bus.send("m");
    EXPECT_EQ(seen, (std::vector<std::string>{"third", "nested", "added"}));
    // The two left are "third" and "added".
    EXPECT_EQ(bus.listenerCount("m"), 2u);
    EXPECT_FALSE(bus.removeListener(first));
    bus.removeAll("m");
    EXPECT_EQ(bus.listenerCount("m"), 0u);
}

TEST(MessageBusTest, AFailingListenerDoesNotStopTheOthers) {
    MessageBus bus;
    int calls = 0;
    bus.addListener("m", [](const std::any&) { throw std::runtime_error("bad"); });
    bus.addListener("m", [&](const std::any&) { ++calls; });
    bus.send("m");
    EXPECT_EQ(calls, 1);
}

}  // namespace
