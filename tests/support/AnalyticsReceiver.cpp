/*
 * Plays an HTTP collector on loopback for tests. An acceptor thread polls the listening socket and
 * gives each connection its own thread, which reads one request, unpacks its JSON batch, files the
 * events by uuid and answers as the current fault says. The mutex guards the event store, the
 * counters and the fault queue; the listening descriptor and the stop flag are atomics, read
 * without it. On destruction the acceptor is joined before the connection threads, so none can be
 * added while they are being joined.
 */
#include "tests/support/AnalyticsReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>

#include "engine/analytics/Gzip.h"

namespace arcroll::testsupport {
namespace {

std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Reads until `want` bytes are in `buffer` or the peer stops; false on a closed or silent peer.
bool readUntil(int fd, std::string& buffer, const std::function<bool()>& enough,
               const std::atomic<bool>& stop) {
    char chunk[16384];
    // Tested before each read, so a body that arrived together with its head needs no further
    // recv.
    while (!enough()) {
        if (stop) {
            return false;
        }
        pollfd p{fd, POLLIN, 0};
        // The 100 ms limit only brings the loop back to look at `stop`; a quiet peer is otherwise
        // waited for without end.
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0) {
            return false;
        }
        if (ready == 0) {
            continue;
        }
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return false;
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

// Loops because send may take only part of the text. MSG_NOSIGNAL turns a peer that has left into
// an error here instead of a SIGPIPE that would end the test process.
void sendAll(int fd, const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const ssize_t n = ::send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        at += static_cast<std::size_t>(n);
    }
}

void answer(int fd, int code, const std::string& reason, const std::string& body) {
    sendAll(fd, "HTTP/1.1 " + std::to_string(code) + " " + reason +
                    "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body);
}

}  // namespace

AnalyticsReceiver::AnalyticsReceiver() {
    if (listenOn(0)) {
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
}

AnalyticsReceiver::~AnalyticsReceiver() {
    stop_ = true;
    stalled_.notify_all();
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    std::vector<std::thread> connections;
    {
        // The threads are moved out under the lock but joined without it, because serve() takes
        // the same mutex and could not finish while it was held.
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    for (auto& t : connections) {
        t.join();
    }
    stopListening();
}

bool AnalyticsReceiver::listenOn(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // Lets resumeListening() bind the same port again while old connections still linger in
    // TIME_WAIT.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return false;
    }
    port_ = ntohs(addr.sin_port);
    listenFd_ = fd;
    return true;
}

std::string AnalyticsReceiver::url(const std::string& service) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + service;
}

void AnalyticsReceiver::stopListening() {
    const int fd = listenFd_.exchange(-1);
    if (fd >= 0) {
        ::close(fd);
    }
}

bool AnalyticsReceiver::resumeListening() {
    return listenFd_ >= 0 || listenOn(port_);
}

void AnalyticsReceiver::scheduleFaults(std::vector<Fault> faults) {
    std::lock_guard lock(mutex_);
    scheduled_.insert(scheduled_.end(), faults.begin(), faults.end());
}

void AnalyticsReceiver::setFault(Fault fault) {
    std::lock_guard lock(mutex_);
    standing_ = fault;
}

AnalyticsReceiver::Fault AnalyticsReceiver::nextFault() {
    // The caller holds mutex_. Scheduled faults go first: with Http500 and Stall queued and None
    // standing, three requests get Http500, Stall and None.
    if (scheduled_.empty()) {
        return standing_;
    }
    const Fault f = scheduled_.front();
    scheduled_.pop_front();
    return f;
}

std::vector<nlohmann::json> AnalyticsReceiver::delivered() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}
std::size_t AnalyticsReceiver::deliveredCount() const {
    std::lock_guard lock(mutex_);
    return delivered_.size();
}
std::size_t AnalyticsReceiver::duplicates() const {
    std::lock_guard lock(mutex_);
    return duplicates_;
}
std::size_t AnalyticsReceiver::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}
std::size_t AnalyticsReceiver::malformed() const {
    std::lock_guard lock(mutex_);
    return malformed_;
}

bool AnalyticsReceiver::waitFor(const std::function<bool()>& done, double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void AnalyticsReceiver::acceptLoop() {
    while (!stop_) {
        const int listening = listenFd_;
        if (listening < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        pollfd p{listening, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN)) {
            continue;
        }
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        std::lock_guard lock(mutex_);
        // The thread owns the socket and closes it after serve(). Finished threads stay in the
        // list until the destructor joins them.
        connections_.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

void AnalyticsReceiver::serve(int fd) {
    std::string buffer;
    std::size_t headEnd = std::string::npos;
    if (!readUntil(
            fd, buffer, [&] { return (headEnd = buffer.find("\r\n\r\n")) != std::string::npos; }, stop_)) {
        return;
    }
    const std::string head = lower(buffer.substr(0, headEnd));
    std::size_t length = 0;
    // 15 is the length of the name with its colon; stoul skips the space and stops at the line
    // end, so "content-length: 42" gives 42. Without the header the body counts as empty.
    if (auto at = head.find("content-length:"); at != std::string::npos) {
        length = std::stoul(head.substr(at + 15));
    }
    if (head.find("expect: 100-continue") != std::string::npos) {
        sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    const std::size_t bodyStart = headEnd + 4;
    if (!readUntil(
            fd, buffer, [&] { return buffer.size() >= bodyStart + length; }, stop_)) {
        return;
    }
    const std::string body = buffer.substr(bodyStart, length);

    std::unique_lock lock(mutex_);
    // Counted only once the whole body is in, so a connection that breaks off earlier uses up no
    // fault.
    ++requests_;
    const Fault fault = nextFault();
    // Leaves before the body is parsed, so events first sent in this batch still count as new when
    // it is resent.
    if (fault == Fault::Http500) {
        lock.unlock();
        answer(fd, 500, "Internal Server Error", "{}");
        return;
    }
    const auto text = head.find("content-encoding: gzip") != std::string::npos
                          ? engine::analytics::gunzip(body)
                          : std::optional<std::string>(body);
    // A failed unpack becomes null and a failed parse a discarded value; neither is an object, so
    // both end in the 400 below.
    const auto batch = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!batch.is_object() || !batch.contains("batch") || !batch["batch"].is_string() ||
        !batch.contains("events") || !batch["events"].is_array()) {
        ++malformed_;
        lock.unlock();
        answer(fd, 400, "Bad Request", "{}");
        return;
    }
    nlohmann::json acknowledged = nlohmann::json::array();
    for (const auto& event : batch["events"]) {
        const std::string uuid = event.value("uuid", std::string());
        // Repeats are acknowledged too. After a, b, a resend of a, b, c keeps only c, adds 2 to
        // the duplicates and acknowledges all three.
        acknowledged.push_back(uuid);
        if (seen_.insert(uuid).second) {
            delivered_.push_back(event);
        } else {
            ++duplicates_;
        }
    }
    // The events are already stored, so a client that times out and resends shows up in
    // duplicates(). The wait gives up the mutex, leaving other requests free to proceed.
    if (fault == Fault::Stall) {
        stalled_.wait(lock, [&] { return stop_.load(); });
        return;
    }
    lock.unlock();
    nlohmann::json ack = {{"batch", batch["batch"]}, {"acknowledged", acknowledged}};
    if (fault == Fault::WrongAck) {
        ack["batch"] = "not-" + batch["batch"].get<std::string>();
    }
    answer(fd, 200, "OK", ack.dump());
}

}  // namespace arcroll::testsupport
