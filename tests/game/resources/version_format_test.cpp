/*
 * Checks the text formats of the version index and group lists, and the names that files get in
 * storage. The parse functions turn a line into plain fields or throw std::runtime_error when it
 * is malformed, and ResInfo writes a cached line back. Name checks decide which entries may become
 * paths at all. The last test sets the application version first, since the file names are built
 * from it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/platform/Config.h"
#include "game/resources/ResNames.h"
#include "game/resources/ResVersion.h"
#include "game/resources/VersionFormat.h"
#include "tests/support/StateGuards.h"

using namespace arcroll;
namespace vf = arcroll::VersionFormat;

TEST(VersionFormat, LinesSplitAtEveryBreakAndDropEmptyOnes) {
    auto lines = vf::splitLines("Ver:3\r\n\r\na|b|1\rc|d|2\n\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Ver:3");
    EXPECT_EQ(lines[1], "a|b|1");
    EXPECT_EQ(lines[2], "c|d|2");
    EXPECT_EQ(vf::stripBom("\xEF\xBB\xBFVer:1"), "Ver:1");
}

TEST(VersionFormat, IndexAndListLines) {
    EXPECT_EQ(vf::parseIndexVersion("Ver:12"), 12);
    // A fourth field is ignored, while a line with only two fields throws.
    auto g = vf::parseIndexGroup("config_010|aGFzaA==|4|extra");
    EXPECT_EQ(g.group, "config_010");
    EXPECT_EQ(g.hash, "aGFzaA==");
    EXPECT_EQ(g.filecount, 4);
    EXPECT_THROW(vf::parseIndexGroup("config|hash"), std::runtime_error);
    EXPECT_THROW(vf::parseIndexVersion("Ver:x"), std::runtime_error);

    auto head = vf::parseListHead("Ver:7|FileCount:3");
    EXPECT_EQ(head.listverid, 7);
    EXPECT_EQ(head.filecount, 3);
    EXPECT_THROW(vf::parseListHead("Ver:7"), std::runtime_error);

    // Packaged lines accept "|" and "@"; a.png with size 10 either way.
    for (const char* line : {"a.png|h|10", "a.png@h@10"}) {
        auto e = vf::parsePackagedEntry(line);
        EXPECT_EQ(e.name, "a.png");
        EXPECT_EQ(e.hash, "h");
        EXPECT_EQ(e.size, 10);
    }
    EXPECT_THROW(vf::parsePackagedEntry("a.png|h|ten"), std::runtime_error);
    // The same three fields make a valid packaged line, but a cached line also needs its state
    // word.
    EXPECT_THROW(vf::parseCachedEntry("a.png|h|10"), std::runtime_error);
}

TEST(VersionFormat, CachedLineReadsBackAndWritesIdentically) {
    // The last field packs two values: 18 % 16 = 2 is the UseDownloaded state, and 18 > 15 means
    // an update is needed. ToString must pack them into 18 again.
    auto e = vf::parseCachedEntry("Songs/a.mp3|aGFzaA==|123|18");
    ResInfo info("resources", e.name, e.hash, e.size);
    info.state = static_cast<ResState>(e.stateWord % 16);
    info.needupdate = e.stateWord > 15;
    EXPECT_EQ(info.state, ResState_UseDownloaded);
    EXPECT_TRUE(info.needupdate);
    EXPECT_EQ(info.ToString(), "Songs/a.mp3|aGFzaA==|123|18");
    EXPECT_EQ(info.FileName, "a.mp3");
    EXPECT_EQ(info.PathList, (std::vector<std::string>{"Songs", "a.mp3"}));
}

TEST(VersionFormat, HostileEntryNamesAreRefused) {
    struct Case {
        std::string name;
        bool safe;
    };
    // Dots are refused only as a whole path segment, so "a..b" passes and "a/./b" does not. The
    // name with a NUL byte needs its length of 3 given, or the string would end after "a".
    const Case cases[] = {
        {"Songs/a.mp3", true}, {"Tables/0cc175b9c0f1b6a831c399e269772661", true},
        {"a..b", true},        {"../x", false},
        {"/abs", false},       {"a/../../x", false},
        {"..", false},         {"", false},
        {"a\\b", false},       {"a/./b", false},
        {"a//b", false},       {"a/", false},
        {"C:x", false},        {std::string("a\0b", 3), false},
        {"a\nb", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vf::isSafeEntryName(c.name), c.safe) << '"' << c.name << '"';
    }
    EXPECT_TRUE(vf::isSafeGroupName("config_010"));
    // Stricter than for entries: a slash is fine inside an entry name but not in a group name.
    EXPECT_FALSE(vf::isSafeGroupName("a/b"));
}

TEST(ResNames, VersionDerivedNamesAndDigests) {
    testsupport::ShippedSettings settings;  // the version set here goes with the test
    ASSERT_TRUE(settings.loaded()) << settings.error();
    ASSERT_TRUE(engine::Config::set("applicationVersion", "2.0.10"));
    // The dots are dropped, so 2.0.10 becomes _2010.
    EXPECT_EQ(ResNames::RES_VER(), "_2010");
    EXPECT_EQ(ResNames::RES_GROUP_CONFIG(), "config_2010");
    EXPECT_EQ(ResNames::FILE_VERSION(), "allver_2010.ver.txt");
    // Despite the method's name, the result is the MD5 digest in hex.
    EXPECT_EQ(ResNames::GetBase64Name("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ResNames::StoredTextPath("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ResNames::StoredMediaPath("abc.mp3"), "900150983cd24fb0d6963f7d28e17f72.mp3");
    // Only the last path segment is hashed and the folder stays readable. Text names are hashed
    // with their extension, while media names hash the stem and keep the extension: "123.mp3"
    // becomes the digest of "123" plus ".mp3".
    EXPECT_EQ(ResNames::StoredTextPath("Tables/X.txt"), "Tables/" + ResNames::GetBase64Name("X.txt"));
    EXPECT_EQ(ResNames::StoredMediaPath("Songs/123.mp3"), "Songs/" + ResNames::GetBase64Name("123") + ".mp3");
    EXPECT_EQ(ResNames::GetSongPath("a.mp3"), "Songs/a.mp3");
    EXPECT_EQ(ResNames::GetSongPath("a"), "Songs/a.mp3");
}
