#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

// Test servers on 127.0.0.1: a real nginx run as the current user from a
// config in a temporary folder, and a listener that never answers (the
// scripted hostile server is in HostileServer.h).
namespace arcroll::testsupport {

// Writes `bytes` to `file`, creating its folders.
void writeFile(const std::filesystem::path& file, std::string_view bytes);
// The whole file, or empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);
// `size` bytes of a fixed pseudo-random pattern chosen by `seed`.
std::string patternBytes(std::size_t size, std::uint32_t seed = 1);

class NginxServer {
public:
    struct Options {
        std::filesystem::path root;     // served folder
        std::string extraServerConfig;  // added inside the server block
        bool tls = false;               // serve HTTPS with a fresh self-signed certificate for 127.0.0.1
    };

    // Starts nginx on a free port; check running() before use.
    explicit NginxServer(Options options);
    // Stops nginx by its pid.
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    bool running() const { return pid_ > 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https), no trailing slash.
    std::string baseUrl() const;
    // Stops the server now (idempotent).
    void stop();
    // nginx's error log, for failure messages.
    std::string errorLog() const;
    // The access log: one line per request, "<method> <uri> <status> <Range header>".
    std::string accessLog() const;
    // Whether the access log holds `line` within `seconds`: nginx writes a request's
    // line only after the client already has the whole answer.
    bool logged(const std::string& line, double seconds = 5.0) const;
    // The self-signed certificate of a TLS server.
    std::filesystem::path certificate() const { return dir_.path() / "cert.pem"; }

private:
    bool startOnce();

    Options options_;
    TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// Binds 127.0.0.1:0 and listens without ever accepting: connections complete
// in the kernel and then hear nothing.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    int port() const { return port_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A free TCP port on 127.0.0.1 at the time of the call.
int freePort();
// A socket listening on 127.0.0.1:`port` (0: any free port, written to `boundPort`); -1 on failure.
int listenLoopback(int port, int& boundPort);

}  // namespace arcroll::testsupport
