/*
 * Finds port settings that would expose a log-in or keep a tls: port from opening, and returns a
 * sentence for each. Plain tcp: targets are judged by their host alone, without connecting. The
 * TLS files are first opened one by one and then, if all those named can be read, tried together
 * in a client context.
 */
#include "platform/ports/port_checks.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ports/serial_tcp.hpp"
#include "platform/ports/tls_session.hpp"

namespace krx {
namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Why a file named by a setting cannot be read, or "".
std::string Unreadable(const std::string& path) {
    // O_NONBLOCK keeps a FIFO named by the setting from holding up the open until a writer comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return "";
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
    std::string lower;
    for (char c : host) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == "localhost" || EndsWith(lower, ".localhost")) return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, lower.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, lower.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        // ::ffff:127.x.y.z, an IPv4 loopback address written as IPv6.
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    // Other names are not looked up, so one that merely resolves to this machine counts as remote.
    return false;
}

std::vector<std::string> PortSettingProblems(const Settings& settings) {
    std::vector<std::string> problems;
    for (const char* port : {"COM1", "COM2"}) {
        std::string target = settings.Get(port);
        // A target shorter than the prefix compares unequal, which keeps substr(4) in range.
        if (target.compare(0, 4, "tcp:") != 0) continue;
        auto where = ParseTcpAddress(std::string_view(target).substr(4));
        if (!where || IsLoopbackHost(where->host)) continue;
        problems.push_back(std::string(port) + " is " + target +
                           ": the log-in and requests cross the network unencrypted; use tls: where the "
                           "gateway offers it");
    }
    const TlsFiles files{settings.Get("TLSCA"), settings.Get("TLSCERT"), settings.Get("TLSKEY")};
    bool readable = true;
    for (const auto& [key, path] : {std::pair<const char*, const std::string&>{"TLSCA", files.ca},
                                    {"TLSCERT", files.cert},
                                    {"TLSKEY", files.key}}) {
        if (path.empty()) continue;
        std::string why = Unreadable(path);
        if (why.empty()) continue;
        problems.push_back("The " + std::string(key) + " setting names " + path + ", which cannot be read (" +
                           why + "); a tls: port will not open");
        readable = false;
    }
    // Skipped after an unreadable file, which would only be reported a second time, and when no
    // TLS file is set.
    if (readable && (!files.ca.empty() || !files.cert.empty() || !files.key.empty())) {
        std::string why;
        if (!TlsContext::Client(files, why))
            problems.push_back("The TLS settings cannot be used: " + why + "; a tls: port will not open");
    }
    return problems;
}

}  // namespace krx
