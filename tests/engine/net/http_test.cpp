/*
 * Exercises the HTTP client against local servers: nginx for ordinary answers, and misbehaving
 * ones for silence and endless bodies. A request is created, configured and sent; a transfer
 * thread does the work, and the result becomes visible when Http::poll runs on the calling thread.
 * Most tests go through waitDone, which does that polling, and then look at the error text,
 * status, headers and body. The stall timeout and the CA file are settings of the whole client, so
 * tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/net/Http.h"
#include "tests/support/HostileServer.h"
#include "tests/support/NginxServer.h"

using namespace engine::net;
using arcroll::testsupport::NginxServer;
using arcroll::testsupport::TempDir;

namespace {

// Polls like the frame does until the request is handed over.
bool waitDone(const std::shared_ptr<Request>& r, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The time limit keeps a request that never finishes from hanging the run; the caller then
    // gets false.
    while (!r->isDone() && std::chrono::steady_clock::now() < end) {
        Http::poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return r->isDone();
}

// A timeout is recorded as a failure but does not stop the test, so the returned request may still
// be unfinished.
std::shared_ptr<Request> fetch(const std::string& url, Method m = Method::Get) {
    auto r = Request::create(url, m);
    r->send();
    EXPECT_TRUE(waitDone(r)) << url;
    return r;
}

// One server and one folder serve the whole suite, since starting nginx for each test would be
// slow; tests may add files but should leave the shared blob as it is.
class HttpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new TempDir();
        body_ = arcroll::testsupport::patternBytes(100000, 7);
        arcroll::testsupport::writeFile(root_->path() / "files/blob.bin", body_);
        arcroll::testsupport::writeFile(root_->path() / "files/song.mp3", "ID3fake");
        // Started after the folder exists, as it serves from it; the extra location gives POST a
        // fixed answer.
        server_ = new NginxServer({root_->path(), "location = /post { return 200 \"posted\"; }"});
    }
    static void TearDownTestSuite() {
        // The server goes first because it still serves from the folder.
        delete server_;
        delete root_;
    }
    // A fatal failure here skips the test body, so a server that did not start is reported with
    // its log and not as a string of network errors.
    void SetUp() override { ASSERT_TRUE(server_->running()) << server_->errorLog(); }

    static TempDir* root_;
    static NginxServer* server_;
    static std::string body_;
};
TempDir* HttpTest::root_ = nullptr;
NginxServer* HttpTest::server_ = nullptr;
std::string HttpTest::body_;

TEST_F(HttpTest, HeadAndGetAnswerOnlyAfterPoll) {
    auto head = Request::create(server_->baseUrl() + "/files/blob.bin", Method::Head);
    head->send();
    // A finished transfer stays invisible until the frame polls.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(head->isDone());
    ASSERT_TRUE(waitDone(head));
    EXPECT_EQ(head->error(), "");
    EXPECT_EQ(head->responseCode(), 200);
    // Header names are matched without regard to case: lower case here, mixed case in the file URL
    // test.
    EXPECT_EQ(head->responseHeader("content-length"), "100000");
    // A HEAD answer announces the length of the body but carries none.
    EXPECT_TRUE(head->data().empty());

    auto get = fetch(server_->baseUrl() + "/files/blob.bin");
    EXPECT_EQ(get->error(), "");
    EXPECT_EQ(get->data(), body_);
    EXPECT_EQ(get->downloadedBytes(), body_.size());
    EXPECT_FLOAT_EQ(get->downloadProgress(), 1.0f);
}

TEST_F(HttpTest, HttpErrorsReadAsStatusLines) {
    EXPECT_EQ(fetch(server_->baseUrl() + "/files/missing")->error(), "HTTP/1.1 404 Not Found");
    auto r = Request::create(server_->baseUrl() + "/files/blob.bin");
    // The blob's last byte has index 99999, so a range starting at 100000 cannot be satisfied and
    // gives 416.
    r->setHeader("Range", "bytes=100000-");
    r->send();
    ASSERT_TRUE(waitDone(r));
    EXPECT_EQ(r->responseCode(), 416);
    EXPECT_NE(r->error().find("HTTP/1.1 416 Range"), std::string::npos) << r->error();
}

TEST_F(HttpTest, FileUrlsServeFoldersLikeHttp) {
    const std::string url = "file://" + (root_->path() / "files/blob.bin").string();
    auto head = fetch(url, Method::Head);
    EXPECT_EQ(head->error(), "");
    EXPECT_EQ(head->responseHeader("Content-Length"), "100000");
    EXPECT_EQ(fetch(url)->data(), body_);
    // A missing file fails the request with an error text, as a missing page does.
    EXPECT_FALSE(fetch("file://" + (root_->path() / "files/none").string())->error().empty());
}

TEST_F(HttpTest, PostSendsItsBodyAndHeaders) {
    auto r = Request::create(server_->baseUrl() + "/post", Method::Post);
    r->setBody("{\"a\":1}");
    r->setHeader("Content-Type", "application/json");
    r->send();
    ASSERT_TRUE(waitDone(r));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->data(), "posted");
    // The server's own log confirms that the request arrived as a POST.
    EXPECT_TRUE(server_->logged("POST /post 200")) << server_->accessLog();
}

// Records what the transfer thread hands a streaming handler.
struct Recorder : ResponseHandler {
    // Held in the callbacks, which run on the transfer thread; the tests read the fields once the
    // request is done or aborted.
    std::mutex m;
    // Stays at -1 until a response arrives, which shows whether the handler was called at all.
    long code = -1;
    std::optional<std::uint64_t> length;
    std::string bytes;
    int completes = 0;
    // The default never refuses data; a value of 1 refuses at the first byte received.
    std::size_t stopAfter = SIZE_MAX;
    void onResponse(long c, std::optional<std::uint64_t> l, const Headers&) override {
        std::lock_guard lock(m);
        code = c;
        length = l;
    }
    bool onData(const char* d, std::size_t n) override {
        std::lock_guard lock(m);
        bytes.append(d, n);
        // Returning false stops the transfer.
        return bytes.size() < stopAfter;
    }
    std::string onComplete() override {
        std::lock_guard lock(m);
        ++completes;
        // An empty text means success. 70000 is what is left of the 100000 bytes from offset
        // 30000, so the whole blob also gets "short body".
        return bytes.size() == 70000 ? "" : "short body";
    }
    std::string failureText() const override { return "recorder stopped"; }
};

TEST_F(HttpTest, StreamingHandlerSeesRangeAnswerAndItsVerdictCounts) {
    auto rec = std::make_shared<Recorder>();
    auto r = Request::create(server_->baseUrl() + "/files/blob.bin");
    r->setHeader("Range", "bytes=30000-");
    r->setHandler(rec);
    r->send();
    ASSERT_TRUE(waitDone(r));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(rec->code, 206);
    // The length is that of the part sent, 100000 - 30000, not of the whole file.
    EXPECT_EQ(rec->length, 70000u);
    EXPECT_EQ(rec->bytes, body_.substr(30000));
    EXPECT_EQ(rec->completes, 1);
    // With a handler set, the request keeps no copy of the body.
    EXPECT_TRUE(r->data().empty());

    // onComplete's text fails the request; a refusing onData fails it with the handler's reason.
    auto whole = std::make_shared<Recorder>();
    EXPECT_EQ(([&] {
                  auto q = Request::create(server_->baseUrl() + "/files/blob.bin");
                  q->setHandler(whole);
                  q->send();
                  waitDone(q);
                  return q->error();
              }()),
              "short body");
    auto stopper = std::make_shared<Recorder>();
    stopper->stopAfter = 1;
    auto q = Request::create(server_->baseUrl() + "/files/blob.bin");
    q->setHandler(stopper);
    q->send();
    ASSERT_TRUE(waitDone(q));
    EXPECT_EQ(q->error(), "recorder stopped");
    // A refused transfer never reaches onComplete, so its verdict cannot replace the handler's
    // reason.
    EXPECT_EQ(stopper->completes, 0);
}

TEST_F(HttpTest, AudioAndTextureKinds) {
    auto a = Request::create(server_->baseUrl() + "/files/song.mp3");
    a->setResponseKind(ResponseKind::Audio);
    a->send();
    ASSERT_TRUE(waitDone(a));
    ASSERT_NE(a->audioClip(), nullptr);
    // The clip carries the bytes as received; nothing is decoded here, so seven bytes of text will
    // do for a song.
    EXPECT_EQ(a->audioClip()->bytes, "ID3fake");
    EXPECT_EQ(a->audioClip()->mimeType, "audio/mpeg");

    // A 1x1 opaque red PNG.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
        0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08,
        0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xdd, 0x8d,
        0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    arcroll::testsupport::writeFile(root_->path() / "files/red.png",
                                    std::string_view(reinterpret_cast<const char*>(png), sizeof png));
    for (const char* name : {"red.png", "blob.bin"}) {
        auto t = Request::create(server_->baseUrl() + "/files/" + name);
        t->setResponseKind(ResponseKind::Texture);
        t->send();
        ASSERT_TRUE(waitDone(t));
        EXPECT_EQ(t->error(), "");
        if (std::string(name) == "red.png") {
            ASSERT_NE(t->texture(), nullptr);
            EXPECT_EQ(t->texture()->width, 1);
            EXPECT_EQ(t->texture()->rgba[0], 255);
        } else {
            EXPECT_EQ(t->texture(), nullptr);  // not an image: no texture, no error
        }
    }
}

TEST_F(HttpTest, AbortStopsCallbacksAndReadsAsDone) {
    arcroll::testsupport::SilentListener silent;
    auto rec = std::make_shared<Recorder>();
    auto r = Request::create(silent.baseUrl() + "/x");
    r->setHandler(rec);
    r->send();
    // Gives the transfer time to get under way, so that the abort hits a running request.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    r->abort();
    // An abort takes effect at once, without a poll.
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "Request aborted");
    Http::poll();
    // The poll after the abort must not deliver anything to the handler.
    EXPECT_EQ(rec->code, -1);
    EXPECT_EQ(Http::pendingCount(), 0u);
}

// An answer without end is cut at the request's limit, held in memory or streamed alike;
// a body within the limit is untouched.
TEST_F(HttpTest, BodyLimitCutsAnEndlessAnswer) {
    arcroll::testsupport::HostileServer endless([](const arcroll::testsupport::HostileServer::Request&) {
        arcroll::testsupport::HostileServer::Reply reply;
        reply.chunked = true;
        reply.endless = true;
        return reply;
    });
    for (bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "in memory");
        auto r = Request::create(endless.baseUrl() + "/forever");
        r->setBodyLimit(1 << 20);
        if (streamed) {
            // This recorder never refuses data itself, so the limit alone can end the transfer.
            r->setHandler(std::make_shared<Recorder>());
        }
        r->send();
        ASSERT_TRUE(waitDone(r));
        EXPECT_EQ(r->error(), "Body longer than 1048576 bytes");
        // The byte that would cross the limit is not counted as downloaded.
        EXPECT_LE(r->downloadedBytes(), 1u << 20);
    }
    auto fits = Request::create(server_->baseUrl() + "/files/blob.bin");
    // The limit is inclusive: a body of exactly that many bytes passes.
    fits->setBodyLimit(body_.size());
    fits->send();
    ASSERT_TRUE(waitDone(fits));
    EXPECT_EQ(fits->error(), "");
    EXPECT_EQ(fits->data(), body_);
}

// No request waits for ever, even where no watchdog of the game looks at it: a
// server that goes silent, before its head or half way through the body, fails it.
TEST_F(HttpTest, SilentServerFailsTheRequestAfterTheStallTimeout) {
    using arcroll::testsupport::HostileServer;
    // One second instead of the usual 30 keeps the test short.
    Http::setStallTimeout(1);
    HostileServer halfway([](const HostileServer::Request&) {
        HostileServer::Reply reply;
        reply.body = std::string(5000, 'x');
        // The body is 5000 bytes but 1000 are sent before the silence, so the client is left
        // waiting in the middle of it.
        reply.sendOnly = 1000;
        reply.silentAfter = true;
        return reply;
    });
    arcroll::testsupport::SilentListener silent;
    for (const std::string& url : {halfway.baseUrl() + "/a", silent.baseUrl() + "/b"}) {
        SCOPED_TRACE(url);
        auto r = Request::create(url);
        r->send();
        // A wait far longer than the stall timeout, so that the request's own failure ends it even
        // on a slow machine.
        ASSERT_TRUE(waitDone(r, std::chrono::seconds(60)));
        EXPECT_NE(r->error().find("too slow"), std::string::npos) << r->error();
    }
    // Put back for the tests that follow.
    Http::setStallTimeout(30);
}

TEST(HttpTls, SelfSignedServerIsRefusedUnlessItsCaIsTrusted) {
    TempDir root;
    arcroll::testsupport::writeFile(root.path() / "a.txt", "secret");
    NginxServer tls({root.path(), "", true});
    ASSERT_TRUE(tls.running()) << tls.errorLog();
    auto refused = fetch(tls.baseUrl() + "/a.txt");
    EXPECT_FALSE(refused->error().empty());
    EXPECT_TRUE(refused->data().empty());
    // The connection fails in the TLS handshake, before any HTTP status exists.
    EXPECT_EQ(refused->responseCode(), 0);

    Http::setCaFile(tls.certificate());
    auto trusted = fetch(tls.baseUrl() + "/a.txt");
    // A trusted certificate for another name is still refused: it names 127.0.0.1 only.
    auto otherName = fetch("https://localhost:" + std::to_string(tls.port()) + "/a.txt");
    // Put back as soon as both fetches are over and before the checks, because later requests
    // share the setting.
    Http::setCaFile("");
    EXPECT_EQ(trusted->error(), "");
    EXPECT_EQ(trusted->data(), "secret");
    // Same server and same trusted certificate, so the host name is the one thing left to refuse.
    EXPECT_NE(otherName->error().find("certificate"), std::string::npos) << otherName->error();
    EXPECT_TRUE(otherName->data().empty());
}

}  // namespace
