/*
 * Runs the download store frame by frame against a local nginx and checks how queued requests
 * start, share an answer, fail, wait and get dropped. The tests queue work on the store, then run
 * frames until a callback has changed a local variable, and compare the store's counters, lists
 * and log. Later tests move on to the version lists: which entries need a download, and how a
 * server's list is merged into the local one. The last test has its own fixture and exits a child
 * process in the middle of a request.
 */
#include "tests/game/resources/StoreFixture.h"

using namespace arcroll;
using namespace arcroll::testsupport;
namespace fs = std::filesystem;

namespace {

// Folder and server are static and built once for the suite, so a file that one test writes under
// root_ is still served to the tests after it. The store's URL is set again before each test.
class Queue : public StoreFixture {
protected:
    static void SetUpTestSuite() {
        root_ = new TempDir();
        for (int i = 0; i < 12; ++i) {
            writeFile(root_->path() / "q" / (std::to_string(i) + ".txt"), "file " + std::to_string(i));
        }
        // 2 * 1048576 + 10 bytes is just over two mebibytes; the memory test expects this to be
        // counted as 2.
        writeFile(root_->path() / "q/big.bin", std::string(2 * 1048576 + 10, 'b'));
        writeFile(root_->path() / "nohead/a.txt", "probe-less");
        // A HEAD under /nohead/ gets a 500 while a GET still returns the file, so the size probe
        // can fail on a file that downloads well.
        server_ = new NginxServer(
            {root_->path(), "location /nohead/ { if ($request_method = HEAD) { return 500; } }"});
    }
    static void TearDownTestSuite() {
        // The server goes first because it serves files from the folder that root_ owns.
        delete server_;
        delete root_;
    }
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_TRUE(server_->running()) << server_->errorLog();
        store().remoteurl = server_->baseUrl() + "/{0}";
    }
    static TempDir* root_;
    static NginxServer* server_;
};
TempDir* Queue::root_ = nullptr;
NginxServer* Queue::server_ = nullptr;

TEST_F(Queue, FiveRunAndOneRequestIsDeliveredPerFrame) {
    std::vector<std::string> delivered;
    for (int i = 0; i < 12; ++i) {
        store().LoadFromRemote(
            "q/" + std::to_string(i) + ".txt", "t" + std::to_string(i),
            [&](const RequestPtr& r, const std::string& tag) {
                ASSERT_TRUE(r);
                // The tag carries the file's number: "t7" gives "7", so the body must be "file 7".
                // An answer handed to the wrong caller would show here.
                EXPECT_EQ(r->data(), "file " + tag.substr(1));
                delivered.push_back(tag);
            },
            nullptr, false);
    }
    EXPECT_EQ(store().taskState.taskcount, 12);
    frame();
    // One frame moves five of the twelve requests into runners and leaves 12 - 5 = 7 waiting, with
    // t5 next. This is an ASSERT because the loop below indexes the first five runners.
    ASSERT_EQ(store().runners.size(), 5u);
    EXPECT_EQ(store().task.size(), 7u);
    EXPECT_FALSE(store().taskFinished);
    // Started in queue order (they may finish in any order).
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(store().runners[i]->task->tag, "t" + std::to_string(i));
    }
    EXPECT_EQ(store().task.front()->tag, "t5");
    std::size_t maxRunning = 0;
    ASSERT_TRUE(frames([&] {
        // Several downloads may finish between two frames, but their callbacks are spread out: the
        // list may grow by one at most in each frame.
        const std::size_t before = delivered.size();
        frame();
        EXPECT_LE(delivered.size() - before, 1u);
        maxRunning = std::max(maxRunning, store().runners.size());
        return delivered.size() == 12;
    }));
    EXPECT_LE(maxRunning, 5u);
    EXPECT_EQ(store().taskState.downloadcount, 12);
    // The finished flag is checked one frame after the last delivery, not in the same frame.
    frame();
    EXPECT_TRUE(store().taskFinished);
}

TEST_F(Queue, RequestsOfOneUrlShareOneRequestAndEveryCallerIsAnswered) {
    // Two callers of one file (the remote comparison and a download's list check ask for the
    // same group list): one request, each caller answered once with its own tag.
    std::vector<std::string> answered;
    // Starts at -1 so that the final 1.0 must have come from the callback. Only "b" passes one,
    // which shows that a caller joining an existing request still gets progress.
    float progress = -1;
    for (const char* tag : {"a", "b", "c"}) {
        store().LoadFromRemote(
            "q/1.txt", tag,
            [&](const RequestPtr& r, const std::string& t) {
                ASSERT_TRUE(r);
                EXPECT_EQ(r->data(), "file 1");
                answered.push_back(t);
            },
            tag[0] == 'b' ? ProgressCallback([&](float p) { progress = p; }) : nullptr, false);
    }
    EXPECT_EQ(store().task.size(), 1u);
    EXPECT_EQ(store().taskState.taskcount, 1);
    ASSERT_TRUE(frames([&] { return answered.size() >= 3; }));
    // One more frame gives a repeated answer the chance to arrive; the exact comparison below
    // would then fail.
    frame();
    EXPECT_EQ(answered, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FLOAT_EQ(progress, 1.0f);

    // A failure reaches every caller too.
    int failed = 0;
    for (int i = 0; i < 2; ++i) {
        // A failed download still hands over a request object, and hasError() adds 1 for each
        // caller answered.
        store().LoadFromRemote(
            "q/missing.txt", "", [&](const RequestPtr& r, const std::string&) { failed += r->hasError(); },
            nullptr, false);
    }
    ASSERT_TRUE(frames([&] { return failed >= 2; }));
    frame();
    EXPECT_EQ(failed, 2);
}

TEST_F(Queue, TwoFilesUnderOneUrlFailTheSecondAtOnceAndKeepTheFirst) {
    // With no server every remote URL is the same: a chart and its song must not share one
    // answer, and neither caller may wait for ever.
    store().remoteurl = server_->baseUrl() + "/q/2.txt";
    // A start value that differs from both "null" and a file body tells a caller who was never
    // answered from one who was refused.
    std::string chart = "unanswered";
    std::string song = "unanswered";
    store().LoadFromRemote(
        "q/chart.bytes", "", [&](const RequestPtr& r, const std::string&) { chart = r ? r->data() : "null"; },
        nullptr, false);
    store().LoadFromRemote(
        "q/song.mp3", "", [&](const RequestPtr& r, const std::string&) { song = r ? r->data() : "null"; },
        nullptr, false);
    // No frame has run yet, so the refusal must come from inside the second LoadFromRemote call.
    EXPECT_EQ(song, "null");
    EXPECT_TRUE(log.contains("(Res)Refused a second file under one URL: q/song.mp3"));
    ASSERT_TRUE(frames([&] { return chart != "unanswered"; }));
    EXPECT_EQ(chart, "file 2");
}

TEST_F(Queue, TooLittleMemoryDropsTheRequestAndAFailedProbeIsNoFailure) {
    // The hook reports 1 while the file counts as 2, so the request is dropped after its size is
    // known. The caller gets a null request with its own tag, and progress goes from -1 to 0.
    store().availableMemory = [] { return 1LL; };
    bool dropped = false;
    float progress = -1;
    store().LoadFromRemote(
        "q/big.bin", "big",
        [&](const RequestPtr& r, const std::string& tag) { dropped = !r && tag == "big"; },
        [&](float p) { progress = p; }, false);
    ASSERT_TRUE(frames([&] { return dropped; }));
    EXPECT_EQ(progress, 0.0f);
    EXPECT_EQ(store()._contentLength, 2);
    EXPECT_TRUE(log.contains("内存不足,停止下载,文件大小2"));

    std::string body;
    // The memory hook still reports 1, but the failed probe gives no size to compare, and the
    // download goes ahead.
    store().LoadFromRemote(
        "nohead/a.txt", "", [&](const RequestPtr& r, const std::string&) { body = r->data(); }, nullptr,
        false);
    ASSERT_TRUE(frames([&] { return !body.empty(); }));
    EXPECT_EQ(body, "probe-less");
    EXPECT_TRUE(log.contains("跳过检测直接下载试试"));
}

TEST_F(Queue, StatusTextWaitingAndClearing) {
    store().taskMaxCount = 2;
    for (int i = 0; i < 5; ++i) {
        store().LoadFromRemote("q/" + std::to_string(i) + ".txt", "", nullptr, nullptr, false);
    }
    frame();
    writeFile(cache() / "c.bin", "cached");
    std::optional<std::string> bytes;
    store().LoadBytesFromCache("c.bin", "tag",
                               [&](const std::optional<std::string>& b, const std::string&) { bytes = b; });
    // Two requests run and three wait, and task:5 covers them all. The cache read is counted
    // apart, as the one frametask, because no frame has run since it was queued.
    EXPECT_EQ(store().ToString(), "[ResmgrNative loading status] running:2 - task:5 - frametask:1");

    int finished = 0;
    store().WaitForTaskFinish([&] { ++finished; });
    ASSERT_TRUE(frames([&] { return finished > 0; }));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(bytes, std::optional<std::string>("cached"));
    frame();
    EXPECT_EQ(finished, 1);  // ran once, then cleared

    // A cache read of a missing file fails that read only.
    bool bundleCalled = false;
    // Starts as a real bundle, so the null checked below can only have been set by the callback.
    AssetBundlePtr bundle = std::make_shared<AssetBundle>();
    store().LoadAssetBundleFromCache("none.bin", "b", [&](const AssetBundlePtr& b, const std::string& tag) {
        bundleCalled = tag == "b";
        bundle = b;
    });
    ASSERT_TRUE(frames([&] { return bundleCalled; }));
    EXPECT_EQ(bundle, nullptr);
    EXPECT_TRUE(store().frametask.empty());

    // Forgotten requests never call back.
    int called = 0;
    for (int i = 0; i < 4; ++i) {
        store().LoadFromRemote(
            "q/" + std::to_string(i) + ".txt", "", [&](const RequestPtr&, const std::string&) { ++called; },
            nullptr, false);
    }
    // Called before any frame has run, so these four requests are dropped while still queued.
    store().ClearTask();
    EXPECT_TRUE(store().taskList.empty());
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    EXPECT_EQ(called, 0);
}

TEST_F(Queue, NeedDownloadSkipsThumbnailsAndUnknownGroups) {
    auto vi = std::make_shared<VerInfo>("resources", "", 0);
    for (const char* n : {"Songs/a.mp3", "Images/Thumbs.db", "thumbs.db", "Songs/b.mp3"}) {
        auto r = std::make_shared<ResInfo>("resources", n, "", 0);
        // Three of the four entries are flagged. Both thumbnail files are left out by name, with
        // or without a folder and in either case, and b.mp3 by its flag, so a.mp3 alone remains.
        r->needupdate = std::string(n) != "Songs/b.mp3";
        vi->listfiles[n] = r;
    }
    store().verLocal->groups["resources"] = vi;
    auto need = store().GetNeedDownloadRes({"resources", "nope"});
    ASSERT_EQ(need.size(), 1u);
    EXPECT_EQ(need[0]->name, "Songs/a.mp3");
    EXPECT_TRUE(log.contains("指定的Group:nope 不存在于版本库中"));
}

TEST_F(Queue, RemoteComparisonMarksChangedAndNewEntries) {
    const std::string config = ResNames::RES_GROUP_CONFIG();
    // The server's list may hold names outside the group: they never become entries.
    const std::string serverList =
        "Ver:9|FileCount:3\nTables/a|same|1\nTables/b|changed|2\nTables/new|n|3\n../evil|e|1\n/abs|e|1\n";
    writeFile(root_->path() / ResNames::FILE_VERSION(),
              "\xEF\xBB\xBFVer:9\n" + config + "|gh|3\nresources|x|0\n");
    writeFile(root_->path() / (config + ".ver.txt"), serverList);
    // The local group is at version 8 against the server's 9. Tables/a agrees in hash and size,
    // Tables/b has another hash, and Tables/new is missing, which gives one update and one
    // addition.
    auto vi = std::make_shared<VerInfo>(config, "old", 2);
    vi->listverid = 8;
    vi->listfiles["Tables/a"] = std::make_shared<ResInfo>(config, "Tables/a", "same", 1);
    vi->listfiles["Tables/b"] = std::make_shared<ResInfo>(config, "Tables/b", "before", 2);
    store().verLocal->groups[config] = vi;
    store().verLocal->ver = 8;

    // Failure is itself optional: an empty outer value means no answer yet, and an empty inner one
    // means success.
    std::optional<Failure> result;
    store().InitRemote([&](const Failure& e) { result = e; }, {config, "elsewhere"});
    ASSERT_TRUE(frames([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::nullopt);
    EXPECT_FALSE(vi->listfiles["Tables/a"]->needupdate);
    EXPECT_TRUE(vi->listfiles["Tables/b"]->needupdate);
    ASSERT_TRUE(vi->listfiles.count("Tables/new"));
    EXPECT_EQ(vi->listfiles["Tables/new"]->state, ResState_UseRemote);
    EXPECT_EQ(vi->groupfilecount, 3);
    EXPECT_EQ(vi->listfiles.size(), 3u);
    EXPECT_EQ(vi->listverid, 9);
    EXPECT_EQ(vi->grouphash, "gh");
    EXPECT_TRUE(log.contains("[ResourceManager]Remote Addcount:1, Updatecount:1"));
    EXPECT_TRUE(log.contains("(ver)指定的group:elsewhere 在资源服务器上不存在"));
    EXPECT_TRUE(log.contains("group:elsewhere 在服务器和本地均不存在"));
    // The list is written in the background, so it must be flushed before the file is read. In the
    // saved line, 19 is 16 for a needed update plus 3 for the UseRemote state.
    EXPECT_EQ(store().FlushVersionFiles(), "");
    EXPECT_NE(readFile(cache() / (config + ".ver.txt")).find("Tables/new|n|3|19\n"), std::string::npos);

    // A server without the index reports the failure.
    store().remoteurl = server_->baseUrl() + "/none/{0}";
    // Without this the wait below would end at once on the first comparison's answer.
    result.reset();
    store().InitRemote([&](const Failure& e) { result = e; }, {config});
    ASSERT_TRUE(frames([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::optional<std::string>("HTTP/1.1 404 Not Found"));
}

}  // namespace

// Quitting while a request runs ends the process cleanly: the store, destroyed
// after the HTTP client at exit, still stops its requests. (No nginx here: a
// server started by the child would keep the death test's pipe open.)
class Quitting : public StoreFixture {};

TEST_F(Quitting, ExitWithARequestRunningEndsCleanly) {
    // This style runs the test binary again for the child instead of only forking, which matters
    // when the parent already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs static destructors but does not unwind the block, so the listener stays open
    // while the store shuts down. A crash there would end the child by a signal and fail the exit
    // code check.
    EXPECT_EXIT(
        {
            SilentListener silent;
            store().remoteurl = silent.baseUrl() + "/{0}";
            store().LoadFromRemote("q/1.txt", "", nullptr, nullptr, false);
            frame();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
