#include "tests/game/resources/StoreFixture.h"

using namespace arcroll;
using namespace arcroll::testsupport;

namespace {

class VersionLists : public StoreFixture {
protected:
    // Writes a packaged group file and returns its index line.
    std::string packGroup(const std::string& group, const std::string& text, int count) {
        writeFile(streaming() / (group + ".ver.txt"), text);
        return group + "|" + sha1(text) + "|" + std::to_string(count) + "\n";
    }
    void packIndex(const std::string& text) { writeFile(streaming() / ResNames::FILE_VERSION(), text); }

    void init(std::vector<std::string> groups) {
        bool done = false;
        store().BeginInit(
            "", [&](const Failure& e) { done = !e; }, std::move(groups), 5);
        ASSERT_TRUE(frames([&] { return done; }));
    }
    const std::string config = ResNames::RES_GROUP_CONFIG();
    const std::string res = std::string(ResNames::RES_GROUP_RES);
};

TEST_F(VersionLists, PackagedListsAreReadAndTheCacheIsWrittenFromThem) {
    std::string index = "\xEF\xBB\xBFVer:5\n";
    index += packGroup(config, "Ver:5|FileCount:2\r\nTables/a|h1|10\r\nTables/b@h2@20\r\n", 2);
    // A wrong index hash and count are only logged; hostile names never enter the list.
    packGroup(res, "\xEF\xBB\xBFVer:4|FileCount:9\nSongs/x.mp3|h3|30\n../x|h|1\n/abs|h|1\na/../../x|h|1\n",
              9);
    index += res + "|wronghash|3\n";
    packIndex(index);

    init({config, res, "absent"});

    auto cfg = store().GetVerInfo(config);
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->listverid, 5);
    ASSERT_EQ(cfg->listfiles.size(), 2u);
    EXPECT_EQ(cfg->listfiles.at("Tables/b")->size, 20);
    EXPECT_EQ(cfg->listfiles.at("Tables/b")->state, ResState_UseLocal);
    auto r = store().GetVerInfo(res);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->listfiles.size(), 1u);
    EXPECT_EQ(r->groupfilecount, 3);  // the index's count stays
    EXPECT_FALSE(store().CheckGroupExist("absent"));

    EXPECT_TRUE(log.contains("(Ver)hash 不匹配:" + res));
    EXPECT_FALSE(log.contains("(Ver)hash 不匹配:" + config));
    EXPECT_TRUE(log.contains("版本不匹配:" + res));
    EXPECT_TRUE(log.contains("文件数量不匹配:" + res));
    EXPECT_TRUE(log.contains("(ver)InitEmbedVer LoadFinish."));
    EXPECT_TRUE(log.contains("vercache.ver.txt-----------False"));
    EXPECT_EQ(log.count("Refused entry name"), 3);

    EXPECT_EQ(readFile(cache() / "vercache.ver.txt"),
              "Ver:5\n" + config + "|" + cfg->grouphash + "|2\n" + res + "|wronghash|3\n");
    EXPECT_EQ(readFile(cache() / (config + ".ver.txt")),
              "Ver:5|FileCount:2\nTables/a|h1|10|1\nTables/b|h2|20|1\n");
}

TEST_F(VersionLists, CachedGroupGetsMissingPackagedEntriesAndLaterGroupsWait) {
    std::string index = "Ver:5\n";
    index += packGroup(config, "Ver:5|FileCount:3\nTables/a|h1|10\nTables/b|h2|20\nTables/c|h3|30\n", 3);
    index += packGroup(res, "Ver:5|FileCount:1\nSongs/x.mp3|h4|40\n", 1);
    packIndex(index);
    writeFile(cache() / "vercache.ver.txt", "Ver:5\n" + config + "|x|1\n" + res + "|y|1\n");
    writeFile(cache() / (config + ".ver.txt"), "Ver:5|FileCount:1\nTables/a|dl|11|2\n../../x|h|1|2\n");
    writeFile(cache() / (res + ".ver.txt"), "Ver:5|FileCount:1\nSongs/cached.mp3|z|5|2\n");

    init({config, res});

    auto cfg = store().GetVerInfo(config);
    EXPECT_EQ(cfg->groupfilecount, 3);  // 1 cached + 2 added
    EXPECT_EQ(cfg->listfiles.at("Tables/a")->state, ResState_UseDownloaded);
    EXPECT_EQ(cfg->listfiles.at("Tables/a")->hash, "dl");
    EXPECT_EQ(cfg->listfiles.at("Tables/c")->state, ResState_UseLocal);
    EXPECT_FALSE(store().CheckResInfoExist(config, "../../x"));  // a cached list is checked too
    // The resources line came after the changed group: it keeps its packaged list this run.
    EXPECT_FALSE(store().CheckResInfoExist(res, "Songs/cached.mp3"));
    EXPECT_TRUE(store().CheckResInfoExist(res, "Songs/x.mp3"));
    EXPECT_EQ(readFile(cache() / "vercache.ver.txt"),
              "Ver:5\n" + config + "|x|3\n" + res + "|" + store().GetVerInfo(res)->grouphash + "|1\n");
    EXPECT_EQ(readFile(cache() / (config + ".ver.txt")),
              "Ver:5|FileCount:3\nTables/a|dl|11|2\nTables/b|h2|20|1\nTables/c|h3|30|1\n");

    // The next run reads everything from the cache.
    ResmgrNative::ResetForTests();
    writeFile(cache() / (res + ".ver.txt"),
              "Ver:5|FileCount:2\nSongs/cached.mp3|z|5|2\nSongs/x.mp3|h4|40|1\n");
    init({config, res});
    EXPECT_TRUE(store().CheckFileExist(res, "Songs/cached.mp3"));
    EXPECT_TRUE(log.contains("(ver)覆盖Group: " + res + " local ver 5 5"));
}

TEST_F(VersionLists, MissingPackagedIndexAndBrokenCacheStillComplete) {
    init({config});
    EXPECT_FALSE(store().CheckGroupExist(config));
    EXPECT_EQ(readFile(cache() / "vercache.ver.txt"), "Ver:0\n");
    EXPECT_TRUE(log.contains("指定的Group:" + config + " 不存在于版本库中，无法保存"));

    // A malformed cached index is logged and rewritten from the current lists.
    packIndex("Ver:2\n" + packGroup(config, "Ver:2|FileCount:1\nTables/a|h|1\n", 1));
    writeFile(cache() / "vercache.ver.txt", "Ver:2\nbroken-line\n");
    ResmgrNative::ResetForTests();
    init({config});
    EXPECT_TRUE(log.contains("ReadLocalVer---------------------Error"));
    EXPECT_EQ(readFile(cache() / (config + ".ver.txt")), "Ver:2|FileCount:1\nTables/a|h|1|1\n");
}

}  // namespace

// The cached lists are written off the frame: in order, the newest text of a
// file wins, a read waits for what was queued, and a failure is reported once.
TEST_F(VersionLists, WriterKeepsTheNewestTextAndReportsFailures) {
    std::filesystem::create_directories(cache());
    VersionFileWriter& writer = *store().versionFiles;
    const std::string a = (cache() / "a.ver.txt").string();
    for (int i = 0; i < 50; ++i) {
        writer.write(a, "Ver:" + std::to_string(i) + "\n");
    }
    writer.write((data.path() / "no-such-folder/b.ver.txt").string(), "x");
    const std::string failures = writer.flush();
    EXPECT_EQ(readFile(a), "Ver:49\n");
    EXPECT_NE(failures.find("no-such-folder/b.ver.txt"), std::string::npos) << failures;
    EXPECT_EQ(writer.flush(), "");
    EXPECT_FALSE(std::filesystem::exists(a + ".writing"));

    // A group file saved and read back through the lists sees its own write.
    VerInfo saved("g", "h", 1);
    saved.listfiles["Songs/x.mp3"] = std::make_shared<ResInfo>("g", "Songs/x.mp3", "hx", 7);
    saved.SaveLocal((cache() / "g.ver.txt").string());
    VerInfo read("g", "h", 1);
    EXPECT_TRUE(read.ReadLocal((cache() / "g.ver.txt").string()));
    EXPECT_EQ(read.listfiles.at("Songs/x.mp3")->size, 7);
}
