/*
 * Runs the resource store's downloads against local servers and checks what each one leaves
 * behind: the cached file, the partial file, the entry's state and the rewritten lists. A test
 * puts bytes on a server, enters what is known about them in the store's lists, then steps frames
 * until the callback reports. One nginx shared by the suite gives the ordinary answers, and
 * scripted servers give the stalled, endless or contradictory ones. The store points at nginx
 * after SetUp, so a test with a server of its own must redirect it before downloading.
 */
#include "engine/scene/Engine.h"
#include "game/resources/ResourceManager.h"
#include "tests/game/resources/StoreFixture.h"

using namespace arcroll;
using namespace arcroll::testsupport;
namespace fs = std::filesystem;

namespace {

// The expected log and list lines below spell this out as 1000000 and have to change with it.
constexpr std::size_t kSize = 1000000;

// The server and its folder last for the whole suite, while the store and the data folder are
// fresh for each test. Files put on nginx therefore remain there for later tests.
class Downloads : public StoreFixture {
protected:
    static void SetUpTestSuite() {
        // The folder must exist before the server that serves it, and is deleted after it.
        root_ = new TempDir();
        // With max_ranges 0, nginx ignores a Range header and answers 200 with the whole file,
        // which the "no range support" case needs.
        server_ = new NginxServer({root_->path(),
                                   "location /norange/ { max_ranges 0; }\n"
                                   "location /nohead/ { if ($request_method = HEAD) { return 500; } }"});
    }
    static void TearDownTestSuite() {
        delete server_;
        delete root_;
    }
    void SetUp() override {
        // The base class goes first: it checks the environment that the store works in.
        StoreFixture::SetUp();
        ASSERT_TRUE(server_->running()) << server_->errorLog();
        useServer(server_->baseUrl());
        // Both groups start with empty file lists. A test that needs another group adds it itself.
        store().verLocal->groups["resources"] = std::make_shared<VerInfo>("resources", "", 0);
        store().verLocal->groups["norange"] = std::make_shared<VerInfo>("norange", "", 0);
        store().verLocal->mGroups = {"resources", "norange"};
    }
    // The store fills {0} with the path below the base, such as resources/cut.bin or only.ver.txt.
    void useServer(const std::string& base) { store().remoteurl = base + "/{0}"; }

    // Puts `bytes` on the server and announces it in the group's list (hash and size).
    ResInfoPtr serve(const std::string& group, const std::string& name, const std::string& bytes,
                     bool announce = true) {
        writeFile(root_->path() / group / name, bytes);
        // Without an announcement the entry has size 0 and no hash to hold the bytes against.
        auto info = std::make_shared<ResInfo>(group, name, announce ? sha1(bytes) : "",
                                              announce ? static_cast<std::int64_t>(bytes.size()) : 0);
        info->state = ResState_UseRemote;
        // The group must already be in the local version, as the entry is added to its list.
        auto vi = store().GetVerInfo(group);
        vi->listfiles[name] = info;
        // The count is stored apart from the map, so it has to follow every insertion.
        vi->groupfilecount = static_cast<int>(vi->listfiles.size());
        return info;
    }

    // Runs one download to its end; the failure text, or nullopt on success.
    Failure download(const std::string& group, const std::string& name) {
        // A separate flag is needed because an empty failure means success and cannot tell a
        // finished download from one still running.
        bool called = false;
        Failure result;
        store().Download(
            group, name,
            [&](const ResInfoPtr&, const Failure& e) {
                called = true;
                result = e;
            },
            nullptr);
        // Each frame polls HTTP and steps the store on this thread. A download that has not
        // reported within the 30 second default fails here by name.
        EXPECT_TRUE(frames([&] { return called; })) << name;
        return result;
    }

    fs::path cached(const std::string& group, const std::string& name) const {
        return cache() / group / name;
    }
    // The store resumes from this file, so tests plant one here to stand for an interrupted
    // earlier run.
    fs::path temp(const std::string& group, const std::string& name) const {
        return cache() / group / (name + ".temp");
    }

    static TempDir* root_;
    static NginxServer* server_;
};
TempDir* Downloads::root_ = nullptr;
NginxServer* Downloads::server_ = nullptr;

// A download that goes silent half way is restarted from its partial file with a
// Range request, and ends with the whole file (the watchdog counts real time).
TEST_F(Downloads, StalledDownloadResumesWithRangeIntoTheRightFile) {
    const std::string body = patternBytes(kSize, 3);
    auto info = serve("resources", "cut.bin", body);
    std::atomic<int> gets{0};
    HostileServer hostile([&](const HostileServer::Request& r) {
        auto reply = HostileServer::serve(body, r);
        // The method is tested first, so a HEAD does not use up the counter: only the first GET is
        // cut short, and the repeat gets a normal answer.
        if (r.method == "GET" && gets++ == 0) {
            // The reply stops after 300000 of 1000000 bytes and then stays silent, which leaves it
            // to the watchdog to end the attempt.
            reply.sendOnly = 300000;
            reply.silentAfter = true;
        }
        return reply;
    });
    useServer(hostile.baseUrl());
    store().stallSeconds = 0.3f;
    EXPECT_EQ(download("resources", "cut.bin"), std::nullopt);
    const auto requests = hostile.requests();
    // The range starts exactly where the first reply stopped, which shows that the 300000 bytes
    // were kept and not fetched again.
    EXPECT_NE(std::find(requests.begin(), requests.end(), "GET /resources/cut.bin bytes=300000-"),
              requests.end());
    EXPECT_EQ(readFile(cached("resources", "cut.bin")), body);
    EXPECT_FALSE(fs::exists(temp("resources", "cut.bin")));
    EXPECT_EQ(info->state, ResState_UseDownloaded);
    EXPECT_FALSE(info->needupdate);
    EXPECT_EQ(info->hash, sha1(body));
    // The lists were rewritten with the downloaded entry.
    EXPECT_EQ(store().FlushVersionFiles(), "");
    // The entry's line holds the name, the hash of the received bytes and their size, so a later
    // run can read them back.
    EXPECT_NE(readFile(cache() / "resources.ver.txt").find("cut.bin|" + sha1(body) + "|1000000|2\n"),
              std::string::npos);
    EXPECT_NE(readFile(cache() / "vercache.ver.txt").find("resources||1"), std::string::npos);
}

// Answers no real server gives, to an entry nobody announced. Each fails, and
// leaves neither a cached file nor a partial file behind.
TEST_F(Downloads, HostileAnswersFailAndLeaveNothingBehind) {
    const std::string body = patternBytes(200000, 4);
    using Reply = HostileServer::Reply;
    using Req = HostileServer::Request;
    struct Case {
        const char* label;
        const char* name;
        std::function<Reply(const Req&)> get;  // the answer to a GET of the file
        std::string partial;                   // a partial file left by an earlier run
        const char* failure;                   // part of the reported failure
    };
    const Case cases[] = {
        {"cut short", "cut.bin",
         [&](const Req& r) {
             auto reply = HostileServer::serve(body, r);
             // Only 1000 of the 200000 bytes are sent.
             reply.sendOnly = 1000;
             return reply;
         },
         "", ""},
        {"endless without length", "endless.bin",
         [](const Req&) {
             Reply reply;
             reply.contentLength = -2;
             reply.endless = true;
             return reply;
         },
         "", "without an announced size"},
        {"endless chunks", "chunks.bin",
         [](const Req&) {
             Reply reply;
             // Chunked transfer names no total length, so this reply too can only be stopped by
             // the limit on unsized downloads.
             reply.chunked = true;
             reply.endless = true;
             return reply;
         },
         "", "without an announced size"},
        {"range from the wrong byte", "range.bin",
         [&](const Req&) {
             Reply reply;
             // The planted partial file holds 5000 bytes, so the resumed reply should begin at
             // byte 5000. This one begins at 0, and appending it would put the first byte of the
             // file at offset 5000.
             reply.status = 206;
             reply.body = body;
             reply.headers.push_back("Content-Range: bytes 0-199999/200000");
             return reply;
         },
         body.substr(0, 5000), "does not start at byte 5000"},
        {"error page for a song", "song.mp3",
         [](const Req&) {
             Reply reply;
             // The page arrives complete, so its length gives no sign of trouble. The download
             // fails because an .mp3 must decode.
             reply.body = "<html><body>Service temporarily unavailable</body></html>";
             return reply;
         },
         "", "does not decode"},
        {"noise for a song", "noise.mp3",
         [&](const Req&) {
             Reply reply;
             reply.body = body;
             return reply;
         },
         "", "does not decode"},
        {"silent after the head", "silent.bin",
         [&](const Req& r) {
             auto reply = HostileServer::serve(body, r);
             // The head promises the body, but not one byte of it follows.
             reply.sendOnly = 0;
             reply.silentAfter = true;
             return reply;
         },
         "", ""},
    };
    store().stallSeconds = 0.3f;
    // One MiB is the most a download of unknown size may bring. It ends the endless replies
    // quickly and leaves room for the 200000-byte body.
    store().unsizedDownloadLimit = 1 << 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        HostileServer hostile([&](const Req& r) {
            // A 404 for the group list means that there is no announcement to check against, so
            // the store goes on to request the file itself and meets the prepared answer.
            if (r.path.ends_with(".ver.txt")) {
                Reply none;
                none.status = 404;
                return none;  // the server announces nothing
            }
            // The probe by HEAD gets a plain reply, so the trouble starts with the GET.
            return r.method == "HEAD" ? Reply{} : c.get(r);
        });
        useServer(hostile.baseUrl());
        if (!c.partial.empty()) {
            writeFile(temp("resources", c.name), c.partial);
        }
        Failure e = download("resources", c.name);
        ASSERT_TRUE(e.has_value());
        EXPECT_NE(e->find(c.failure), std::string::npos) << *e;
        EXPECT_TRUE(log.contains(std::string("(Res)Download of resources/") + c.name + " failed"));
        EXPECT_FALSE(fs::exists(cached("resources", c.name)));
        EXPECT_FALSE(fs::exists(temp("resources", c.name)));
        EXPECT_NE(store().GetResInfo("resources", c.name)->state, ResState_UseDownloaded);
    }
    // Failed downloads leave nothing to record: the flush succeeds without creating the list file.
    EXPECT_EQ(store().FlushVersionFiles(), "");
    EXPECT_FALSE(fs::exists(cache() / "vercache.ver.txt"));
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
    // Same length as the real file but other content, like a partial file left from an older
    // version.
    const std::string stale = patternBytes(kSize, 99);
    // The store asks for the rest from the partial file's length on. With 300000 bytes on disk
    // nginx sends the other 700000 as 206; at 1000000 or beyond there is nothing left to send and
    // it answers 416. Zero-filled and stale files also get a 206, so the mismatch shows only when
    // the assembled file is checked. Without range support the reply is a 200 with the whole file,
    // which must replace the partial bytes instead of being added to them.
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
        // A new name for each case keeps its cache files and its log line apart from those of the
        // cases before.
        const std::string name = "p" + std::to_string(n++) + ".bin";
        serve(c.group, name, body);
        const std::string partial = c.partial();
        if (!partial.empty()) {
            writeFile(temp(c.group, name), partial);
        }
        Failure first = download(c.group, name);
        EXPECT_EQ(!first.has_value(), c.firstSucceeds) << first.value_or("");
        // The logged status and range show which way the store took, which the final file alone
        // would not tell.
        EXPECT_TRUE(server_->logged(std::string("/") + c.group + "/" + name + c.logged))
            << server_->accessLog();
        if (first) {
            EXPECT_FALSE(fs::exists(temp(c.group, name)));  // the next try starts from zero
            EXPECT_FALSE(fs::exists(cached(c.group, name)));
            EXPECT_EQ(store().GetResInfo(c.group, name)->state, ResState_UseRemote);
            // With the bad partial file gone, the second try is an ordinary full download.
            EXPECT_EQ(download(c.group, name), std::nullopt);
        }
        EXPECT_EQ(sha1(readFile(cached(c.group, name))), sha1(body));
        EXPECT_FALSE(fs::exists(temp(c.group, name)));
    }
}

// Covers the two ways a transfer can contradict its entry, by content and by length, and then an
// entry that promises nothing. A failed entry has to stay on the remote state, and the lists on
// disk must not be written for it.
TEST_F(Downloads, BytesThatDoNotMatchTheListFailAndLeaveTheListsAlone) {
    const std::string body = patternBytes(2000, 8);
    auto wrongHash = serve("resources", "w.bin", body);
    // The hash is changed after the file was served, so the transfer itself runs to its end and
    // only the comparison can fail.
    wrongHash->hash = sha1("something else");
    auto Failure1 = download("resources", "w.bin");
    ASSERT_TRUE(Failure1.has_value());
    EXPECT_NE(Failure1->find("does not match"), std::string::npos) << *Failure1;

    // The server sends twice what was announced: the transfer is cut off, and the
    // bytes written before the cut are not kept to resume from.
    auto shorter = serve("resources", "s.bin", patternBytes(kSize, 9));
    // 500000 bytes are announced and 1000000 are sent.
    shorter->size = kSize / 2;
    auto Failure2 = download("resources", "s.bin");
    ASSERT_TRUE(Failure2.has_value());
    EXPECT_NE(Failure2->find("longer"), std::string::npos) << *Failure2;

    for (const char* name : {"w.bin", "s.bin"}) {
        EXPECT_FALSE(fs::exists(cached("resources", name)));
        EXPECT_FALSE(fs::exists(temp("resources", name)));
        EXPECT_EQ(store().GetResInfo("resources", name)->state, ResState_UseRemote);
    }
    // Flushing must not create the list file when both downloads failed.
    EXPECT_EQ(store().FlushVersionFiles(), "");
    EXPECT_FALSE(fs::exists(cache() / "vercache.ver.txt"));

    // Without an announced hash the bytes are taken as they come.
    serve("resources", "free.bin", body, false);
    EXPECT_EQ(download("resources", "free.bin"), std::nullopt);
    // The entry learns its hash and size from the bytes that arrived.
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
    // The bytes served are the same in all three cases; what differs is the list they are held
    // against. With only the old hash they fail, with a matching server list they pass although
    // the entry still says otherwise, and with another hash in that list they fail again.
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
        // Overwrites what serve announced, so the entry describes the packaged copy while the
        // server already has the new bytes.
        info->hash = sha1("the packaged copy");
        info->size = 17;
        // Drops the server list of the previous case, so the next one starts without it.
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

// An entry the local lists do not know takes what it must be from the server's
// own group list, read once for the session.
TEST_F(Downloads, UnknownEntryIsCheckedAgainstTheServersGroupList) {
    // Both bodies are 3000 bytes long, so a swap can be noticed by the hash but not by the length.
    const std::string good = patternBytes(3000, 21);
    const std::string other = patternBytes(3000, 22);
    writeFile(root_->path() / "only/good.bin", good);
    writeFile(root_->path() / "only/swapped.bin", other);
    writeFile(root_->path() / "only/unlisted.bin", other);
    // The list gives swapped.bin the hash of the good file and leaves out unlisted.bin.
    writeFile(root_->path() / "only.ver.txt",
              "Ver:1|FileCount:2\ngood.bin|" + sha1(good) + "|3000\nswapped.bin|" + sha1(good) + "|3000\n");
    // The group is known but its list is empty, so each of the three names is new to the store.
    store().verLocal->groups["only"] = std::make_shared<VerInfo>("only", "", 0);

    EXPECT_EQ(download("only", "good.bin"), std::nullopt);
    EXPECT_EQ(store().GetResInfo("only", "good.bin")->hash, sha1(good));
    EXPECT_EQ(readFile(cached("only", "good.bin")), good);

    Failure swapped = download("only", "swapped.bin");
    ASSERT_TRUE(swapped.has_value());
    EXPECT_NE(swapped->find("does not match"), std::string::npos) << *swapped;
    EXPECT_TRUE(log.contains("(Res)Download of only/swapped.bin failed: Download does not match"));
    EXPECT_FALSE(fs::exists(cached("only", "swapped.bin")));
    EXPECT_FALSE(fs::exists(temp("only", "swapped.bin")));
    EXPECT_EQ(store().GetResInfo("only", "swapped.bin")->state, ResState_UseRemote);

    // Not in the server's list: taken as long as it matches its length.
    EXPECT_EQ(download("only", "unlisted.bin"), std::nullopt);
    EXPECT_TRUE(log.contains("(Res)The server announces nothing for only/unlisted.bin"));
    EXPECT_TRUE(server_->logged("GET /only.ver.txt 200"));
    const std::string access = server_->accessLog();
    // Three downloads from the group may cost one read of its list, so the requests for it are
    // counted in the access log.
    std::size_t listReads = 0;
    for (auto at = access.find("GET /only.ver.txt"); at != std::string::npos;
         at = access.find("GET /only.ver.txt", at + 1)) {
        ++listReads;
    }
    EXPECT_EQ(listReads, 1u);
}

// The server's list cannot be read: nothing is downloaded unchecked, and a later try asks again.
TEST_F(Downloads, UnknownEntryWaitsForAReadableServerList) {
    std::atomic<bool> listUp{false};
    const std::string body = patternBytes(1000, 23);
    HostileServer hostile([&](const HostileServer::Request& r) {
        HostileServer::Reply reply;
        if (r.path == "/late.ver.txt") {
            // Unlike a 404, a 503 does not say that the list is absent, so the store cannot
            // conclude that the file is unannounced and must refuse the download.
            if (!listUp) {
                reply.status = 503;
                return reply;
            }
            reply.body = "Ver:1|FileCount:1\nx.bin|" + sha1(body) + "|1000\n";
            return reply;
        }
        return HostileServer::serve(body, r);
    });
    useServer(hostile.baseUrl());
    store().verLocal->groups["late"] = std::make_shared<VerInfo>("late", "", 0);
    Failure first = download("late", "x.bin");
    ASSERT_TRUE(first.has_value());
    EXPECT_NE(first->find("503"), std::string::npos) << *first;
    // The refusal has to come before the transfer: the server must not have seen a GET for the
    // file.
    for (const auto& line : hostile.requests()) {
        EXPECT_FALSE(line.starts_with("GET /late/x.bin")) << line;
    }
    // The failed read must not be remembered as the answer for the session, or this second try
    // would fail as well.
    listUp = true;
    EXPECT_EQ(download("late", "x.bin"), std::nullopt);
    EXPECT_EQ(store().GetResInfo("late", "x.bin")->hash, sha1(body));
}

// The store looks at the free space between the HEAD and the GET. The log must therefore show the
// first request and not the second, and no partial file may have been started.
TEST_F(Downloads, TooLittleDiskSpaceRefusesTheDownload) {
    const std::string body = patternBytes(4000, 24);
    serve("resources", "big.bin", body);
    // 1000 bytes free against a file of 4000.
    store().availableDisk = [] { return 1000LL; };
    Failure e = download("resources", "big.bin");
    EXPECT_TRUE(e.has_value());
    EXPECT_TRUE(log.contains("(Res)Not enough disk space for " + server_->baseUrl() + "/resources/big.bin"));
    EXPECT_TRUE(server_->logged("HEAD /resources/big.bin 200"));
    EXPECT_EQ(server_->accessLog().find("GET /resources/big.bin"), std::string::npos);
    EXPECT_FALSE(fs::exists(temp("resources", "big.bin")));

    // With 1 TiB reported free, the same entry downloads, so the refusal did not spoil it.
    store().availableDisk = [] { return 1LL << 40; };
    EXPECT_EQ(download("resources", "big.bin"), std::nullopt);
}

TEST_F(Downloads, EmptyAnswerAndMissingFile) {
    // Left unannounced, so that the empty body itself is the reason to fail and not a difference
    // from the list.
    serve("resources", "empty.bin", "", false);
    auto e = download("resources", "empty.bin");
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(*e, "下载size==0" + server_->baseUrl() + "/resources/empty.bin");
    EXPECT_FALSE(fs::exists(cached("resources", "empty.bin")));
    auto missing = download("resources", "nothing-here.bin");
    // The server's status line is the whole failure text, compared exactly.
    EXPECT_EQ(missing, std::optional<std::string>("HTTP/1.1 404 Not Found"));
    EXPECT_FALSE(fs::exists(temp("resources", "nothing-here.bin")));
}

// The listener never answers, so first the probe runs into the limit and the store tries the
// download without it. That attempt stalls three times before the store gives up, which the log
// shows as three starts of the same address.
TEST_F(Downloads, SilentServerIsGivenUpAfterThreeStalls) {
    SilentListener silent;
    useServer(silent.baseUrl());
    serve("resources", "s.bin", "x");
    store().stallSeconds = 0.2f;  // the probe's limit, then three stalls
    EXPECT_TRUE(download("resources", "s.bin").has_value());
    EXPECT_TRUE(log.contains("跳过检测直接下载试试"));
    EXPECT_EQ(log.count("开始加载" + silent.baseUrl() + "/resources/s.bin"), 3);
    EXPECT_TRUE(log.contains("下载超过三次结束"));
    // A download that was given up must not leave a runner behind in the store.
    EXPECT_TRUE(store().runners.empty());
}

// A headless run's frames claim far more time than passes: the watchdog counts
// real time, so frames of a whole second each still wait for a server that takes
// a moment over every answer.
TEST_F(Downloads, FrameTimeNeverTimesOutASlowServer) {
    const std::string body = patternBytes(1000, 25);
    serve("resources", "slow.bin", body);
    HostileServer hostile([&](const HostileServer::Request& r) {
        // The delay applies to every request, the probe included.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return HostileServer::serve(body, r);
    });
    useServer(hostile.baseUrl());
    engine::Engine e;
    ASSERT_NE(ResourceManager::Instance(), nullptr);  // the facade drives the store from the frames
    bool called = false;
    Failure result;
    // The download helper is not used here because it steps the store by itself. The frames have
    // to come from the engine, which passes on the claimed time.
    store().Download(
        "resources", "slow.bin",
        [&](const ResInfoPtr&, const Failure& f) {
            called = true;
            result = f;
        },
        nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!called && std::chrono::steady_clock::now() < end) {
        // Each frame claims one second but sleeps only 200 microseconds, so up to about a thousand
        // claimed seconds can pass during a single 200 millisecond answer. A watchdog fed with
        // frame time would give up long before the reply.
        e.runFrame(1.0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(called);
    EXPECT_EQ(result, std::nullopt);
    EXPECT_EQ(readFile(cached("resources", "slow.bin")), body);
}

TEST_F(Downloads, HostileNamesNeverTouchAFileOutsideTheCache) {
    // Gives ../x something to find on the server, so a name that got through would succeed and be
    // noticed.
    writeFile(root_->path() / "x", "outside");
    // Parent steps at the start and behind a folder, an absolute path, a bare parent, no name, a
    // backslash and a zero byte. The explicit length 3 keeps the characters after the zero byte in
    // the string.
    const std::string names[] = {"../x", "/abs", "a/../../x", "..", "", "a\\b", std::string("a\0b", 3)};
    for (const auto& name : names) {
        Failure e = download("resources", name);
        EXPECT_TRUE(e.has_value()) << name;
    }
    // Refused names must not stay queued for a later frame.
    EXPECT_TRUE(store().taskList.empty());
    EXPECT_FALSE(fs::exists(data.path() / "x"));
    EXPECT_FALSE(fs::exists(data.path() / "x.temp"));
    EXPECT_FALSE(fs::exists("/abs"));
    // From vercache/resources, ../x would land in vercache/x, which the checks above do not look
    // at. Walking the whole data folder finds a stray file there or elsewhere below it.
    std::size_t files = 0;
    for (auto& f : fs::recursive_directory_iterator(data.path())) {
        files += f.is_regular_file();
    }
    EXPECT_EQ(files, 0u);
    // The trailing space matches the end of the path in a log line, so this finds a request for x
    // itself and not for a longer name that starts with it.
    EXPECT_EQ(server_->accessLog().find("/x "), std::string::npos);
}

}  // namespace
