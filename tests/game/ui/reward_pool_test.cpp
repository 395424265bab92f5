/*
 * Checks the random source, the weighted tree node built on it and the reward pool that draws
 * without putting back. RandomUtil mixes a clock part with a call counter; RandomPool lays its
 * children's weights end to end on a line and draws a point on it; RewardPool works out new
 * weights from the entries still left before each draw. The fixture pins the clock part and zeroes
 * the counter, both of them static, so the share checks see the same draws on each run. Rewards
 * are told apart by pointer, not by content.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "game/data/RandomUtil.h"
#include "game/data/RewardPool.h"

namespace arcroll {
namespace {

using Reward = std::shared_ptr<typeRewardInfo>;

// Each call makes a separate object, so two rewards with the same value are still different to the
// pools.
Reward reward(const std::string& value) {
    return std::make_shared<typeRewardInfo>("2", value, false);
}

// Without weights an entry is unweighted and takes an equal part of what the weighted entries
// leave over. With them, the n-th weight holds for the n-th draw.
typeRewardPoolInfo entry(const Reward& r, std::optional<std::vector<float>> weights = std::nullopt) {
    return typeRewardPoolInfo{std::make_shared<RandomPool>(r), std::move(weights)};
}

// Draws come from a fixed clock part, so every run of the test sees the same sequence.
class FixedSeed : public ::testing::Test {
protected:
    void SetUp() override {
        RandomUtil::SetSeedSource([] { return std::int64_t{424242}; });
        RandomUtil::s_count = 0;
    }
    // A null source brings back the default time-based seed for the tests that follow.
    void TearDown() override { RandomUtil::SetSeedSource(nullptr); }
};

using RandomUtilTest = FixedSeed;

TEST_F(RandomUtilTest, StaysInsideBothEndsAndReachesThem) {
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        const int v = RandomUtil::getRandom(10, 13, 0);
        ASSERT_GE(v, 10);
        ASSERT_LE(v, 13);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{10, 11, 12, 13}));
    // Both ends are inclusive, so a range of one value is valid and gives that value.
    EXPECT_EQ(RandomUtil::getRandom(7, 7, 0), 7);
}

TEST_F(RandomUtilTest, TheCallCounterSeparatesDrawsOfOneMillisecondAndCycles) {
    // The clock part never changes here: only the counter can make the draws differ.
    std::set<int> values;
    for (int i = 0; i < 50; ++i) {
        values.insert(RandomUtil::getRandom(0, 1'000'000, 0));
    }
    // A few of the fifty draws may coincide, so the check leaves room for that.
    EXPECT_GT(values.size(), 45u);
    RandomUtil::s_count = 99997;
    RandomUtil::getRandom(0, 1, 0);
    // The counter runs from 0 to 99998 and then starts again: 99997 steps to 99998, and the next
    // call to 0.
    EXPECT_EQ(RandomUtil::s_count, 99998);
    RandomUtil::getRandom(0, 1, 0);
    EXPECT_EQ(RandomUtil::s_count, 0);
}

TEST_F(RandomUtilTest, TimeSeededByDefault) {
    RandomUtil::SetSeedSource(nullptr);
    const int v = RandomUtil::getRandom(-15, 15, 0);
    EXPECT_GE(v, -15);
    EXPECT_LE(v, 15);
}

using RandomPoolTest = FixedSeed;

TEST_F(RandomPoolTest, DrawsChildrenByWeight) {
    const Reward a = reward("a");
    const Reward b = reward("b");
    const Reward c = reward("c");
    RandomPool node({1.0f, 3.0f, 0.0f}, {std::make_shared<RandomPool>(a), std::make_shared<RandomPool>(b),
                                         std::make_shared<RandomPool>(c)});
    // The weights 1, 3 and 0 give a line of length 4: the first child has 0 to 1, the second 1 to
    // 4, and the third a section of no length. The expected shares are 1/4 and 3/4.
    EXPECT_FLOAT_EQ(node.totalValue, 4.0f);
    EXPECT_FLOAT_EQ(node._sections[1].minValue, 1.0f);
    EXPECT_FLOAT_EQ(node._sections[1].maxValue, 4.0f);
    std::map<const typeRewardInfo*, int> counts;
    const int n = 8000;
    for (int i = 0; i < n; ++i) {
        counts[node.Random().get()] += 1;
    }
    EXPECT_NEAR(counts[a.get()] / double(n), 0.25, 0.02);
    EXPECT_NEAR(counts[b.get()] / double(n), 0.75, 0.02);
    EXPECT_EQ(counts[c.get()], 0);  // a weight of 0 is never drawn
}

TEST_F(RandomPoolTest, RemovingByIdentityEmptiesTheNode) {
    const Reward a = reward("same");
    const Reward twin = reward("same");  // equal content, a different reward
    RandomPool node({1.0f, 1.0f}, {std::make_shared<RandomPool>(a), std::make_shared<RandomPool>(twin)});
    // A new reward with the same content is not found; the pointer that was put in is needed.
    EXPECT_FALSE(node.RemoveReward(reward("same")));
    EXPECT_TRUE(node.RemoveReward(twin));
    EXPECT_FALSE(node.IsDestroy());
    // Only `a` is left and it now owns the whole weight line.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(node.Random(), a);
    }
    EXPECT_TRUE(node.RemoveReward(a));
    EXPECT_TRUE(node.IsDestroy());
    // A node with no children left draws null rather than failing.
    EXPECT_EQ(node.Random(), nullptr);
}

// Draws the first reward of many fresh pools and returns how often each reward came first.
template <class MakePool>
std::map<std::string, double> firstDrawShares(MakePool make, int pools) {
    std::map<std::string, double> shares;
    for (int i = 0; i < pools; ++i) {
        RewardPool pool = make();
        // A draw takes the reward out of its pool, so each first draw needs a new pool. Every draw
        // adds 1 / pools, which makes the shares add up to 1.
        shares[pool.GetReward()->value] += 1.0 / pools;
    }
    return shares;
}

using RewardPoolTest = FixedSeed;

TEST_F(RewardPoolTest, UnweightedEntriesShareEquallyUntilEmpty) {
    RewardPool pool({entry(reward("a")), entry(reward("b")), entry(reward("c"))});
    EXPECT_EQ(pool.CurrentWeights(), (std::vector<float>{1.0f / 3, 1.0f / 3, 1.0f / 3}));
    std::set<std::string> drawn;
    drawn.insert(pool.GetReward()->value);
    // Each draw removes one entry and the rest split the whole again: thirds, then halves, then 1.
    EXPECT_EQ(pool.CurrentWeights(), (std::vector<float>{0.5f, 0.5f}));
    drawn.insert(pool.GetReward()->value);
    EXPECT_EQ(pool.CurrentWeights(), (std::vector<float>{1.0f}));
    drawn.insert(pool.GetReward()->value);
    EXPECT_EQ(drawn, (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(pool.LiveCount(), 0u);
    EXPECT_EQ(pool.GetReward(), nullptr);

    const auto shares = firstDrawShares(
        [] {
            return RewardPool({entry(reward("a")), entry(reward("b")), entry(reward("c"))});
        },
        6000);
    for (const auto& [value, share] : shares) {
        EXPECT_NEAR(share, 1.0 / 3, 0.025) << value;
    }
}

TEST_F(RewardPoolTest, WeightsFollowTheDrawCount) {
    const Reward a = reward("A");
    const Reward b = reward("B");
    const Reward c = reward("C");
    // The rewards are shared by all the pools made here, which lets the loop below compare a drawn
    // reward with `a` and `b` by pointer. The nodes around them are new each time, so one pool's
    // draws do not empty another.
    auto make = [&] { return RewardPool({entry(a, std::vector<float>{0.5f, 0.2f}), entry(b), entry(c)}); };
    RewardPool first = make();
    // A's first weight is 0.5, and the two unweighted entries split the other half: (1 - 0.5) / 2
    // = 0.25 each.
    EXPECT_EQ(first.CurrentWeights(), (std::vector<float>{0.5f, 0.25f, 0.25f}));

    const auto shares = firstDrawShares(make, 8000);
    EXPECT_NEAR(shares.at("A"), 0.5, 0.025);
    EXPECT_NEAR(shares.at("B"), 0.25, 0.025);
    EXPECT_NEAR(shares.at("C"), 0.25, 0.025);

    // After A: B and C share everything. After B: A follows its second weight, C takes the rest.
    bool sawA = false;
    bool sawB = false;
    for (int i = 0; i < 200 && !(sawA && sawB); ++i) {
        RewardPool pool = make();
        const Reward drawn = pool.GetReward();
        if (drawn == a) {
            sawA = true;
            EXPECT_EQ(pool.CurrentWeights(), (std::vector<float>{0.5f, 0.5f}));
        } else if (drawn == b) {
            sawB = true;
            const auto w = pool.CurrentWeights();
            ASSERT_EQ(w.size(), 2u);
            // One draw has been made, so A is at its second weight, 0.2, and C gets 1 - 0.2 = 0.8.
            // The weights keep the order of the entries.
            EXPECT_FLOAT_EQ(w[0], 0.2f);
            EXPECT_FLOAT_EQ(w[1], 0.8f);
        }
    }
    EXPECT_TRUE(sawA && sawB);
}

TEST_F(RewardPoolTest, TwinRewardsAreDrawnSeparately) {
    const Reward one = reward("50");
    const Reward two = reward("50");
    RewardPool pool({entry(one), entry(two)});
    const Reward first = pool.GetReward();
    const Reward second = pool.GetReward();
    EXPECT_NE(first, second);
    // Each of the two objects comes out once, in either order; removal by value could have dropped
    // both at the first draw.
    EXPECT_TRUE((first == one && second == two) || (first == two && second == one));
}

TEST_F(RewardPoolTest, AScheduleShorterThanTheDrawsGivesNothingMore) {
    // The weighted entry has one weight only; after the first draw it is not drawn again.
    const Reward rare = reward("rare");
    // The weights go from 0, 0.5, 0.5 to 0, 1 and then to a lone 0: the unweighted entries take
    // the whole line while they last.
    RewardPool pool({entry(rare, std::vector<float>{0.0f}), entry(reward("x")), entry(reward("y"))});
    EXPECT_NE(pool.GetReward(), rare);
    EXPECT_NE(pool.GetReward(), rare);
    EXPECT_EQ(pool.CurrentWeights(), (std::vector<float>{0.0f}));
}

}  // namespace
}  // namespace arcroll
