/*
 * Runs a loopback HTTP server whose replies come from a test's script, even ones that break the
 * protocol. An acceptor thread starts a thread for each connection, which reads one request head,
 * logs it, asks the script and writes the reply. The mutex covers the log and the lists of sockets
 * and threads. To stop, the sockets are shut down to wake blocked calls, the threads are joined,
 * and the descriptors are closed last.
 */
#include "tests/support/HostileServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "tests/support/NginxServer.h"

namespace arcroll::testsupport {

namespace {

std::string headerValue(const std::string& head, const std::string& lowerName) {
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The leading line break ties the match to the start of a header, so "x-range:" is not taken
    // for "range". The search uses the lowered copy, the value comes from the original.
    const auto at = lower.find("\r\n" + lowerName + ":");
    if (at == std::string::npos) {
        return {};
    }
    const auto start = at + 3 + lowerName.size();
    const auto end = head.find("\r\n", start);
    std::string v = head.substr(start, end - start);
    v.erase(0, v.find_first_not_of(' '));
    return v;
}

}  // namespace

HostileServer::HostileServer(Script script) : script_(std::move(script)) {
    fd_ = listenLoopback(0, port_);
    if (fd_ < 0) {
        return;
    }
    acceptor_ = std::thread([this] {
        for (;;) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) {
                return;  // the listener was shut down
            }
            std::lock_guard lock(m_);
            if (stopping_) {
                ::close(c);
                return;
            }
            // The descriptor stays open and listed until the destructor, so its number cannot be
            // reused by a later connection while it is in the list.
            clients_.push_back(c);
            threads_.emplace_back([this, c] { answer(c); });
        }
    });
}

HostileServer::~HostileServer() {
    stopping_ = true;
    if (fd_ >= 0) {
        ::shutdown(fd_, SHUT_RDWR);  // wakes the accept
    }
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    {
        std::lock_guard lock(m_);
        for (int c : clients_) {
            ::shutdown(c, SHUT_RDWR);  // wakes a silent or endless answer
        }
    }
    // The acceptor is gone, so the list no longer grows; it is walked without the lock because
    // answer() takes it to log.
    for (auto& t : threads_) {
        t.join();
    }
    for (int c : clients_) {
        ::close(c);
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::vector<std::string> HostileServer::requests() const {
    std::lock_guard lock(m_);
    return log_;
}

HostileServer::Reply HostileServer::serve(const std::string& body, const Request& request) {
    Reply reply;
    reply.body = body;
    if (request.range.starts_with("bytes=")) {
        // Parsing stops at the dash, so an end position is ignored. For a body of 10 bytes,
        // "bytes=4-" gives status 206, 6 bytes and "bytes 4-9/10"; a start of 0 or past the end
        // gets the whole body with 200.
        const std::size_t from = std::strtoull(request.range.c_str() + 6, nullptr, 10);
        if (from > 0 && from < body.size()) {
            reply.status = 206;
            reply.body = body.substr(from);
            reply.headers.push_back("Content-Range: bytes " + std::to_string(from) + "-" +
                                    std::to_string(body.size() - 1) + "/" + std::to_string(body.size()));
        }
    }
    return reply;
}

bool HostileServer::sendAll(int client, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(client, data, size, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void HostileServer::answer(int client) {
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) {
            return;
        }
        head.append(buf, static_cast<std::size_t>(n));
    }
    Request request;
    const auto sp1 = head.find(' ');
    const auto sp2 = head.find(' ', sp1 + 1);
    request.method = head.substr(0, sp1);
    request.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    request.range = headerValue(head, "range");
    {
        std::lock_guard lock(m_);
        // Taken under the same lock as the append, so it is the request's position in requests().
        request.index = static_cast<int>(log_.size());
        log_.push_back(request.method + " " + request.path + " " + request.range);
    }
    // Runs without the lock and possibly on several threads at once, so a script with shared state
    // must guard it.
    const Reply reply = script_(request);
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\nConnection: close\r\n";
    for (const auto& h : reply.headers) {
        out += h + "\r\n";
    }
    if (reply.chunked) {
        out += "Transfer-Encoding: chunked\r\n";
    } else if (reply.contentLength != -2) {
        // Any other value goes out as given, so 100 can be announced for a body of 10 bytes.
        const long long length =
            reply.contentLength == -1 ? static_cast<long long>(reply.body.size()) : reply.contentLength;
        out += "Content-Length: " + std::to_string(length) + "\r\n";
    }
    out += "\r\n";
    if (!sendAll(client, out.data(), out.size()) || request.method == "HEAD") {
        ::shutdown(client, SHUT_RDWR);
        return;
    }
    auto sendBody = [&](const char* data, std::size_t size) {
        if (reply.chunked) {
            char len[32];
            const int n = std::snprintf(len, sizeof len, "%zx\r\n", size);
            if (!sendAll(client, len, static_cast<std::size_t>(n)) || !sendAll(client, data, size) ||
                !sendAll(client, "\r\n", 2)) {
                return false;
            }
        } else if (!sendAll(client, data, size)) {
            return false;
        }
        sent_ += size;
        return true;
    };
    const std::size_t count = std::min(reply.sendOnly, reply.body.size());
    // An empty body is skipped, since a chunk of size 0 would mark the end of a chunked body.
    bool alive = count == 0 || sendBody(reply.body.data(), count);
    if (alive && reply.endless) {
        const std::string block(64 * 1024, 'x');
        while (!stopping_ && sendBody(block.data(), block.size())) {
        }
        alive = false;
    }
    if (alive && reply.silentAfter) {
        // Say nothing until the client gives up (or the server stops).
        while (!stopping_ && ::recv(client, buf, sizeof buf, 0) > 0) {
        }
        alive = false;
    }
    // Only a body sent in full gets the closing chunk; one cut by sendOnly stays visibly
    // incomplete to the client.
    if (alive && reply.chunked && count == reply.body.size()) {
        sendAll(client, "0\r\n\r\n", 5);
    }
    ::shutdown(client, SHUT_RDWR);
}

}  // namespace arcroll::testsupport
