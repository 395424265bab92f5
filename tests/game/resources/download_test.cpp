#include "tests/game/resources/StoreFixture.h"

using namespace arcroll;
using namespace arcroll::testsupport;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSize = 1000000;

class Downloads : public StoreFixture {
protected:
    static void SetUpTestSuite() {
        root_ = new TempDir();
        server_ = new NginxServer({root_->path(),
                                   "location /norange/ { max_ranges 0; }\n"
                                   "location /nohead/ { if ($request_method = HEAD) { return 500; } }"});
    }
    static void TearDownTestSuite() {
        delete server_;
        delete root_;
    }
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_TRUE(server_->running()) << server_->errorLog();
        useServer(server_->baseUrl());
        store().verLocal->groups["resources"] = std::make_shared<VerInfo>("resources", "", 0);
        store().verLocal->groups["norange"] = std::make_shared<VerInfo>("norange", "", 0);
        store().verLocal->mGroups = {"resources", "norange"};
    }
    void useServer(const std::string& base) { store().remoteurl = base + "/{0}"; }

    // Puts `bytes` on the server and announces it in the group's list (hash and size).
    ResInfoPtr serve(const std::string& group, const std::string& name, const std::string& bytes,
                     bool announce = true) {
        writeFile(root_->path() / group / name, bytes);
        auto info = std::make_shared<ResInfo>(group, name, announce ? sha1(bytes) : "",
                                              announce ? static_cast<std::int64_t>(bytes.size()) : 0);
        info->state = ResState_UseRemote;
        auto vi = store().GetVerInfo(group);
        vi->listfiles[name] = info;
        vi->groupfilecount = static_cast<int>(vi->listfiles.size());
        return info;
    }

    // Runs one download to its end; the failure text, or nullopt on success.
    Failure download(const std::string& group, const std::string& name, float deltaTime = kRealTime) {
        bool called = false;
        Failure result;
        store().Download(
            group, name,
            [&](const ResInfoPtr&, const Failure& e) {
                called = true;
                result = e;
            },
            nullptr);
        EXPECT_TRUE(frames([&] { return called; }, deltaTime)) << name;
        return result;
    }

    fs::path cached(const std::string& group, const std::string& name) const {
        return cache() / group / name;
    }
    fs::path temp(const std::string& group, const std::string& name) const {
        return cache() / group / (name + ".temp");
    }

    static TempDir* root_;
    static NginxServer* server_;
};
TempDir* Downloads::root_ = nullptr;
NginxServer* Downloads::server_ = nullptr;

TEST_F(Downloads, CutDownloadResumesWithRangeIntoTheRightFile) {
    const std::string body = patternBytes(kSize, 3);
    auto info = serve("resources", "cut.bin", body);
    {
        CutServer cut(body, 300000);
        useServer(cut.baseUrl());
        EXPECT_TRUE(download("resources", "cut.bin").has_value());
    }
    EXPECT_EQ(fs::file_size(temp("resources", "cut.bin")), 300000u);
    EXPECT_FALSE(fs::exists(cached("resources", "cut.bin")));

    useServer(server_->baseUrl());
    EXPECT_EQ(download("resources", "cut.bin"), std::nullopt);
    EXPECT_TRUE(server_->logged("GET /resources/cut.bin 206 \"bytes=300000-\"")) << server_->accessLog();
    EXPECT_EQ(readFile(cached("resources", "cut.bin")), body);
    EXPECT_FALSE(fs::exists(temp("resources", "cut.bin")));
    EXPECT_EQ(info->state, ResState_UseDownloaded);
    EXPECT_FALSE(info->needupdate);
    EXPECT_EQ(info->hash, sha1(body));
    // The lists were rewritten with the downloaded entry.
    EXPECT_EQ(store().FlushVersionFiles(), "");
    EXPECT_NE(readFile(cache() / "resources.ver.txt").find("cut.bin|" + sha1(body) + "|1000000|2\n"),
              std::string::npos);
    EXPECT_NE(readFile(cache() / "vercache.ver.txt").find("resources||1"), std::string::npos);
}

// The partial files a package manager meets; each ends with the right file or a clean error that a second try
// mends.
TEST_F(Downloads, PartialFileCasesEndWithTheRightFileOrACleanError) {
    const std::string body = patternBytes(kSize, 5);
    struct Case {
        const char* label;
        const char* group;
        std::function<std::string()> partial;  // content of the .temp file; nullopt-like "" for none
        bool firstSucceeds;
        const char* logged;  // the server's answer to the first try, from its access log
    };
    const std::string stale = patternBytes(kSize, 99);
    const Case cases[] = {
        {"none", "resources", [] { return std::string(); }, true, " 206 \"bytes=0-\""},
        {"valid", "resources", [&] { return body.substr(0, 300000); }, true, " 206 \"bytes=300000-\""},
        {"zero-filled", "resources", [] { return std::string(300000, '\0'); }, false,
         " 206 \"bytes=300000-\""},
        {"complete", "resources", [&] { return body; }, false, " 416 \"bytes=1000000-\""},
        {"larger", "resources", [&] { return body + "tail"; }, false, " 416 \"bytes=1000004-\""},
        {"stale", "resources", [&] { return stale.substr(0, 300000); }, false, " 206 \"bytes=300000-\""},
        {"no range support", "norange", [&] { return body.substr(0, 300000); }, true,
         " 200 \"bytes=300000-\""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = "p" + std::to_string(n++) + ".bin";
        serve(c.group, name, body);
        const std::string partial = c.partial();
        if (!partial.empty()) {
            writeFile(temp(c.group, name), partial);
        }
        Failure first = download(c.group, name);
        EXPECT_EQ(!first.has_value(), c.firstSucceeds) << first.value_or("");
        EXPECT_TRUE(server_->logged(std::string("/") + c.group + "/" + name + c.logged))
            << server_->accessLog();
        if (first) {
            EXPECT_FALSE(fs::exists(temp(c.group, name)));  // the next try starts from zero
            EXPECT_FALSE(fs::exists(cached(c.group, name)));
            EXPECT_EQ(store().GetResInfo(c.group, name)->state, ResState_UseRemote);
            EXPECT_EQ(download(c.group, name), std::nullopt);
        }
        EXPECT_EQ(sha1(readFile(cached(c.group, name))), sha1(body));
        EXPECT_FALSE(fs::exists(temp(c.group, name)));
    }
}

TEST_F(Downloads, BytesThatDoNotMatchTheListFailAndLeaveTheListsAlone) {
    const std::string body = patternBytes(2000, 8);
    auto wrongHash = serve("resources", "w.bin", body);
    wrongHash->hash = sha1("something else");
    auto Failure1 = download("resources", "w.bin");
    ASSERT_TRUE(Failure1.has_value());
    EXPECT_NE(Failure1->find("does not match"), std::string::npos) << *Failure1;

    // The server sends twice what was announced: the transfer is cut off, and the
    // bytes written before the cut are not kept to resume from.
    auto shorter = serve("resources", "s.bin", patternBytes(kSize, 9));
    shorter->size = kSize / 2;
    auto Failure2 = download("resources", "s.bin");
    ASSERT_TRUE(Failure2.has_value());
    EXPECT_NE(Failure2->find("longer"), std::string::npos) << *Failure2;

    for (const char* name : {"w.bin", "s.bin"}) {
        EXPECT_FALSE(fs::exists(cached("resources", name)));
        EXPECT_FALSE(fs::exists(temp("resources", name)));
        EXPECT_EQ(store().GetResInfo("resources", name)->state, ResState_UseRemote);
    }
    EXPECT_EQ(store().FlushVersionFiles(), "");
    EXPECT_FALSE(fs::exists(cache() / "vercache.ver.txt"));

    // Without an announced hash the bytes are taken as they come.
    serve("resources", "free.bin", body, false);
    EXPECT_EQ(download("resources", "free.bin"), std::nullopt);
    EXPECT_EQ(store().GetResInfo("resources", "free.bin")->hash, sha1(body));
    EXPECT_EQ(store().GetResInfo("resources", "free.bin")->size, 2000);
}

// An entry marked for update still carries its old hash: the server's list, once
// the remote comparison read it, says what the download must be.
TEST_F(Downloads, UpdateIsCheckedAgainstTheServersList) {
    const std::string fresh = patternBytes(5000, 11);
    struct Case {
        const char* label;
        bool readServerList;
        std::string serverHash;
        bool succeeds;
    };
    const Case cases[] = {
        {"old hash only", false, "", false},
        {"server list", true, sha1(fresh), true},
        {"server list disagrees", true, sha1("other bytes"), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = "u" + std::to_string(n++) + ".bin";
        auto info = serve("resources", name, fresh);
        info->hash = sha1("the packaged copy");
        info->size = 17;
        store().verRemote.reset();
        if (c.readServerList) {
            store().verRemote = std::make_shared<RemoteVersion>();
            store().verRemote->groups["resources"].files[name] = {name, c.serverHash,
                                                                  static_cast<std::int64_t>(fresh.size())};
        }
        EXPECT_EQ(!download("resources", name).has_value(), c.succeeds);
        EXPECT_EQ(fs::exists(cached("resources", name)), c.succeeds);
        EXPECT_EQ(info->state, c.succeeds ? ResState_UseDownloaded : ResState_UseRemote);
    }
}

TEST_F(Downloads, EmptyAnswerAndMissingFile) {
    serve("resources", "empty.bin", "", false);
    auto e = download("resources", "empty.bin");
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(*e, "下载size==0" + server_->baseUrl() + "/resources/empty.bin");
    auto missing = download("resources", "nothing-here.bin");
    EXPECT_EQ(missing, std::optional<std::string>("HTTP/1.1 404 Not Found"));
    EXPECT_FALSE(fs::exists(temp("resources", "nothing-here.bin")));
}

TEST_F(Downloads, SilentServerIsGivenUpAfterThreeStalls) {
    SilentListener silent;
    useServer(silent.baseUrl());
    serve("resources", "s.bin", "x");
    // Frames of one second each: a 5 s probe timeout, then three 5 s stalls.
    EXPECT_TRUE(download("resources", "s.bin", 1.0f).has_value());
    EXPECT_TRUE(log.contains("跳过检测直接下载试试"));
    EXPECT_EQ(log.count("开始加载" + silent.baseUrl() + "/resources/s.bin"), 3);
    EXPECT_TRUE(log.contains("下载超过三次结束"));
    EXPECT_TRUE(store().runners.empty());
}

TEST_F(Downloads, HostileNamesNeverTouchAFileOutsideTheCache) {
    writeFile(root_->path() / "x", "outside");
    const std::string names[] = {"../x", "/abs", "a/../../x", "..", "", "a\\b", std::string("a\0b", 3)};
    for (const auto& name : names) {
        Failure e = download("resources", name);
        EXPECT_TRUE(e.has_value()) << name;
    }
    EXPECT_TRUE(store().taskList.empty());
    EXPECT_FALSE(fs::exists(data.path() / "x"));
    EXPECT_FALSE(fs::exists(data.path() / "x.temp"));
    EXPECT_FALSE(fs::exists("/abs"));
    std::size_t files = 0;
    for (auto& f : fs::recursive_directory_iterator(data.path())) {
        files += f.is_regular_file();
    }
    EXPECT_EQ(files, 0u);
    EXPECT_EQ(server_->accessLog().find("/x "), std::string::npos);
}

}  // namespace
