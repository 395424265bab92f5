/*
 * Runs a throwaway nginx on a loopback port for tests, with the socket and file helpers it needs.
 * The constructor makes a certificate first when TLS is on, then repeats startOnce, which picks a
 * port, writes the config, forks nginx and polls until the port accepts. pid_ ties the methods
 * together: it turns positive only after a successful connection, running() reports it, and stop()
 * signals and reaps it. The logs are files in the server's temporary folder, so they can still be
 * read after stop() while the object lives.
 */
#include "tests/support/NginxServer.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace arcroll::testsupport {
namespace fs = std::filesystem;

void writeFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The C++ standard fixes the mt19937 sequence, so a seed gives the same bytes on every platform.
// Each byte takes one draw, which makes a shorter pattern a prefix of a longer one with the same
// seed.
std::string patternBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 gen(seed);
    std::string out(size, '\0');
    for (auto& c : out) {
        c = static_cast<char>(gen() & 0xff);
    }
    return out;
}

// On success the caller owns the returned descriptor and must close it. `boundPort` is left
// untouched on failure.
int listenLoopback(int port, int& boundPort) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    // Lets bind take a port that still has old connections in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    // With port 0 the kernel chooses the port during bind, and `addr` still holds 0 until
    // getsockname fills in the real one.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    boundPort = ntohs(addr.sin_port);
    return fd;
}

namespace {

bool canConnect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// -nodes leaves the key without a passphrase, which nginx would otherwise ask for at start. The
// subjectAltName entry is there because clients match an IP address against it. system() gives 0
// only when the shell command exited with 0.
bool makeCertificate(const fs::path& dir) {
    const std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace

// The socket is closed again before the port is returned, so another process can take the port in
// between; the constructor's repeated attempts allow for that. Returns 0 when no socket could be
// opened.
int freePort() {
    int port = 0;
    int fd = listenLoopback(0, port);
    if (fd >= 0) {
        ::close(fd);
    }
    return port;
}

NginxServer::NginxServer(Options options) : options_(std::move(options)) {
    // Without a certificate nginx is never started, pid_ stays -1 and running() is false.
    if (options_.tls && !makeCertificate(dir_.path())) {
        return;
    }
    // Each attempt picks a new port, and the loop ends at the first one that leaves pid_ set.
    for (int attempt = 0; attempt < 5 && !running(); ++attempt) {
        startOnce();
    }
}

NginxServer::~NginxServer() {
    stop();
}

std::string NginxServer::baseUrl() const {
    return std::string(options_.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

bool NginxServer::startOnce() {
    port_ = freePort();
    const fs::path d = dir_.path();
    // These names must match the temp_path lines in the config below.
    for (const char* sub : {"body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
        fs::create_directories(d / "temp" / sub);
    }
    std::ofstream conf(d / "nginx.conf", std::ios::trunc);
    // With "daemon off" the forked process stays the nginx master, so the pid from fork is the one
    // to signal later. A daemonizing nginx would exit at once and look like a failed start to the
    // waitpid check.
    conf << "daemon off;\nmaster_process on;\nworker_processes 2;\n";
    if (::geteuid() == 0) {
        // Workers would drop to "nobody" and lose the test's private folder; keep them as we are.
        const passwd* pw = ::getpwuid(::geteuid());
        const group* gr = ::getgrgid(::getegid());
        if (pw && gr) {
            conf << "user " << pw->pw_name << " " << gr->gr_name << ";\n";
        }
    }
    // The `ranges` format defines the lines that logged() searches for, such as GET /a.mp3 206
    // "bytes=0-99". A request without a Range header shows "-" between the quotes.
    conf << "error_log " << (d / "error.log").string() << " warn;\n"
         << "pid " << (d / "nginx.pid").string() << ";\n"
         << "events { worker_connections 256; }\n"
         << "http {\n"
         << "  log_format ranges '$request_method $uri $status \"$http_range\"';\n"
         << "  access_log " << (d / "access.log").string() << " ranges;\n"
         << "  client_body_temp_path " << (d / "temp/body").string() << ";\n"
         << "  proxy_temp_path " << (d / "temp/proxy").string() << ";\n"
         << "  fastcgi_temp_path " << (d / "temp/fastcgi").string() << ";\n"
         << "  uwsgi_temp_path " << (d / "temp/uwsgi").string() << ";\n"
         << "  scgi_temp_path " << (d / "temp/scgi").string() << ";\n"
         << "  types { audio/mpeg mp3; text/plain txt; image/png png; }\n"
         << "  default_type application/octet-stream;\n"
         << "  sendfile on;\n"
         << "  server {\n"
         << "    listen 127.0.0.1:" << port_ << (options_.tls ? " ssl" : "") << ";\n";
    if (options_.tls) {
        conf << "    ssl_certificate " << (d / "cert.pem").string() << ";\n"
             << "    ssl_certificate_key " << (d / "key.pem").string() << ";\n";
    }
    // nginx resolves a relative root against its -p prefix, here the temporary folder, so the path
    // is made absolute first.
    conf << "    root " << fs::absolute(options_.root).string() << ";\n"
         << options_.extraServerConfig << "\n"
         << "  }\n}\n";
    // Flushes the config to disk before the child can read it.
    conf.close();

    pid_t pid = ::fork();
    if (pid == 0) {
        const std::string c = (d / "nginx.conf").string();
        const std::string p = d.string() + "/";
        // Passed as -e so that errors met before the config's own error_log line is read also
        // reach errorLog().
        const std::string e = (d / "error.log").string();
        ::execlp("nginx", "nginx", "-c", c.c_str(), "-p", p.c_str(), "-e", e.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0) {
        return false;
    }
    // The loop ends in one of three ways: nginx exits, the port accepts, or 20 seconds pass. On
    // the timeout the child is killed and reaped, so no process is left behind for the next
    // attempt.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG returns 0 while the child still runs. Getting the pid back means it has ended
        // and is already reaped, which includes the exit code 127 of a failed exec.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return false;  // nginx gave up (most likely the port was taken meanwhile)
        }
        if (canConnect(port_)) {
            pid_ = pid;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
}

// Blocks until the nginx master has exited. Resetting pid_ makes a second call, such as the
// destructor's after an explicit stop, return early instead of signalling a pid the system may
// have reused.
void NginxServer::stop() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string NginxServer::errorLog() const {
    return readFile(dir_.path() / "error.log");
}

std::string NginxServer::accessLog() const {
    return readFile(dir_.path() / "access.log");
}

// Reads the whole log again every 10 ms and looks for a substring, so part of a line matches too.
// The log is checked at least once, even with `seconds` at 0.
bool NginxServer::logged(const std::string& line, double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (accessLog().find(line) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

SilentListener::SilentListener() {
    // On failure fd_ is -1 and port_ stays 0, and the destructor then has nothing to close.
    fd_ = listenLoopback(0, port_);
}

SilentListener::~SilentListener() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace arcroll::testsupport
