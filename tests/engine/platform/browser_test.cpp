/*
 * Checks which addresses count as openable and what the launched program receives. The second test
 * installs a small shell script as the opener and reads back the arguments it recorded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "engine/platform/Browser.h"

namespace engine {
namespace {

TEST(BrowserTest, OnlyWebAddressesAreOpenable) {
    for (const char* url :
         {"https://example.org/privacy", "http://127.0.0.1:8080/x?a=1&b=2", "HTTPS://A.B"}) {
        EXPECT_TRUE(Browser::isOpenableUrl(url)) << url;
    }
    // Besides other schemes, the refused texts include a scheme with no host, a space, a newline
    // and a leading dash, which a command line program could take for an option.
    for (const char* url : {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "ftp://host/x",
                            "https://a b", "https://a\nb", "-https://x", "mailto:x@y"}) {
        EXPECT_FALSE(Browser::isOpenableUrl(url)) << url;
        EXPECT_FALSE(Browser::openUrl(url)) << url;
    }
}

// The opener gets the address as one argument, untouched by any shell.
TEST(BrowserTest, HandsTheAddressToTheOpenerAsOneArgument) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("arcroll_browser_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "opener.sh";
    const auto out = dir / "args.txt";
    {
        std::ofstream s(script);
        // printf repeats its format for each argument, so one argument gives "1|", the address and
        // a closing "|". The rename at the end makes the polled file appear only once it is
        // complete.
        s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '" << out.string()
          << ".tmp' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    Browser::setOpenerProgram(script.string());

    // A shell that evaluated this text would run touch and leave a file named pwned, which is
    // looked for below.
    const std::string url = "https://example.org/a?x=$(touch%20pwned)&y=`id`;z";
    ASSERT_TRUE(Browser::openUrl(url));
    // The opener runs on its own; wait for its answer without a timing assertion.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1|" + url + "|");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));

    Browser::setOpenerProgram((dir / "missing-opener").string());
    EXPECT_FALSE(Browser::openUrl("https://example.org"));
    Browser::setOpenerProgram("");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
