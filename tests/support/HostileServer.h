#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A scripted HTTP server on 127.0.0.1 for the answers a real server never
// gives: heads that lie about lengths or ranges, bodies cut short or sent for
// ever, connections that go silent half way. Each request is answered on a
// thread of its own by whatever the script returns for it.
namespace arcroll::testsupport {

class HostileServer {
public:
    struct Request {
        int index = 0;       // 0 for the first request this server saw
        std::string method;  // "GET", "HEAD"
        std::string path;    // "/resources/a.bin"
        std::string range;   // the Range header's value, or empty
    };

    struct Reply {
        int status = 200;
        std::vector<std::string> headers;  // extra head lines, "Name: value"
        std::string body;
        // Content-Length announced; -1: the body's size; -2: none (the body ends when the connection closes).
        long long contentLength = -1;
        bool chunked = false;                      // send the body in chunks, with no length at all
        std::size_t sendOnly = std::string::npos;  // send only this many body bytes
        bool silentAfter = false;                  // then keep the connection open and say nothing
        bool endless = false;                      // then keep sending bytes until the client leaves
    };
    using Script = std::function<Reply(const Request&)>;

    explicit HostileServer(Script script);
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    bool running() const { return fd_ >= 0; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Every request so far, one line each: "<method> <path> <range>".
    std::vector<std::string> requests() const;
    // Body bytes sent so far over every connection.
    std::size_t bytesSent() const { return sent_.load(); }

    // A reply that serves `body` whole, or from the asked byte on for a Range request (206).
    static Reply serve(const std::string& body, const Request& request);

private:
    void answer(int client);
    bool sendAll(int client, const char* data, std::size_t size);

    Script script_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> sent_{0};
    mutable std::mutex m_;
    std::vector<std::string> log_;
    std::vector<int> clients_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

}  // namespace arcroll::testsupport
