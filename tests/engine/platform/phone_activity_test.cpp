/*
 * Checks that the desktop activity answers calls by method name and tells a data folder's first
 * run from later ones by a marker on disk, and that the current activity can be swapped or
 * cleared.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "engine/platform/PhoneActivity.h"

namespace engine {
namespace {

TEST(DesktopPhoneActivityTest, FirstInstallOnlyOnTheFirstRunOfADataFolder) {
    const auto dir = std::filesystem::temp_directory_path() / ("arcroll_phone_" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id could still hold the marker, and the
    // first check would fail.
    std::filesystem::remove_all(dir);
    std::string error;
    {
        DesktopPhoneActivity first(dir / "nested");
        EXPECT_EQ(first.callBool("checkIsFirstInstall", error), true);
        EXPECT_EQ(first.callBool("checkIsFirstInstall", error), true) << "the whole first run";
        EXPECT_TRUE(std::filesystem::exists(dir / "nested" / DesktopPhoneActivity::kMarkerName));
    }
    DesktopPhoneActivity second(dir / "nested");
    EXPECT_EQ(second.callBool("checkIsFirstInstall", error), false);
    EXPECT_EQ(second.callBool("getIsOrganic", error), true);
    EXPECT_EQ(second.callString("getInstallReferrer", error), std::string());

    // Tests for a missing result, not a false one: an answer of false, as checkIsFirstInstall
    // gives above, would still hold a value and fail here.
    EXPECT_FALSE(second.callBool("InitMax", error));
    EXPECT_NE(error.find("InitMax"), std::string::npos);
    EXPECT_FALSE(second.callString("checkIsFirstInstall", error)) << "a flag method does not answer text";
    std::filesystem::remove_all(dir);
}

TEST(PhoneActivityTest, CurrentCanBeReplacedOrRemoved) {
    PhoneActivity::setCurrent(nullptr);
    EXPECT_EQ(PhoneActivity::current(), nullptr);
    const auto dir =
        std::filesystem::temp_directory_path() / ("arcroll_phone_cur_" + std::to_string(::getpid()));
    auto activity = std::make_unique<DesktopPhoneActivity>(dir);
    // Taken before the move, which leaves `activity` null.
    auto* raw = activity.get();
    PhoneActivity::setCurrent(std::move(activity));
    EXPECT_EQ(PhoneActivity::current(), raw);
    PhoneActivity::setCurrent(nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
