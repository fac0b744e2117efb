// krx-bureau: the simulated modem and bureau on a pseudo-terminal (whose path it prints on its first
// line of output) or on a serial device, for the access program to dial. Every byte each way is
// logged with its time, the security code of a log-in masked.
//
//   krx-bureau [--link PATH] [--log FILE] [simulator options]     serve on a new pseudo-terminal
//   krx-bureau --device /dev/ttyUSB0 [--baud 1200] [...]          serve on a serial port (null modem)
//   krx-bureau --tls-listen PORT --cert FILE --key FILE [...]      serve as a modem gateway over TLS
//
// The security code the bureau accepts comes from --code, --code-file FILE or KRX_BUREAU_CODE.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/clock.hpp"
#include "platform/base/settings.hpp"
#include "platform/base/system_error.hpp"
#include "platform/base/version.hpp"
#include "platform/ports/serial_device.hpp"
#include "sim/simulator.hpp"
#include "sim/tls_gateway.hpp"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// The usage text: on standard output for --help (status 0), on standard error for a mistake (2).
int Usage(const char* why) {
    FILE* out = why ? stderr : stdout;
    if (why) std::fprintf(stderr, "krx-bureau: %s\n", why);
    std::fprintf(out,
                 "Usage: krx-bureau [--device PATH [--baud N]] [--link PATH] [options]\n"
                 "       krx-bureau --tls-listen PORT --cert FILE --key FILE [--client-ca FILE]\n"
                 "                  [options]\n"
                 "       krx-bureau -h | --help | -V | --version\n"
                 "Simulates a Hayes modem and the credit bureau behind it for the KRX terminal.\n"
                 "  --device PATH           serve on this serial device instead of a new\n"
                 "                          pseudo-terminal\n"
                 "  --baud N                speed of the device (default 1200)\n"
                 "  --link PATH             also make PATH a link to the pseudo-terminal\n"
                 "  --tls-listen PORT       serve as a modem gateway over TLS on PORT of the\n"
                 "                          loopback address (0: a free port), printed on the\n"
                 "                          first line\n"
                 "  --cert FILE             the gateway's certificate (PEM, its chain after it)\n"
                 "  --key FILE              the certificate's private key (PEM)\n"
                 "  --client-ca FILE        ask for a client certificate from a CA in FILE (PEM)\n"
                 "  --code-file FILE        security code the bureau accepts, from the first line\n"
                 "                          of FILE (or from KRX_BUREAU_CODE; either keeps it out\n"
                 "                          of ps)\n%s",
                 krx::sim::OptionsHelp().c_str());
    return why ? 2 : 0;
}

int Timeout(double next, double now) {
    if (std::isinf(next)) return -1;
    double ms = (next - now) * 1000.0;
    return ms <= 0 ? 0 : static_cast<int>(std::ceil(ms));
}

// Serves on the master side of a new pseudo-terminal. The program opening and closing the other side
// is the port being opened and closed (DTR up and down).
int ServePty(krx::sim::Simulator& sim, const std::string& link) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::fprintf(stderr, "krx-bureau: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    std::string name = ::ptsname(master);
    // Raw from the start, so that nothing the bureau sends is ever echoed or translated by the line
    // discipline, even while no program has the port open.
    int slave = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave >= 0) {
        termios t{};
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
        ::close(slave);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(name.c_str(), link.c_str()) != 0)
            std::fprintf(stderr, "krx-bureau: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
    }
    // Opening the other side shows as an inotify event: no need to look again and again.
    int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0) ::inotify_add_watch(watch, name.c_str(), IN_OPEN);
    std::printf("%s\n", name.c_str());
    std::fflush(stdout);

    krx::RealClock clock;
    bool open = false;
    char buf[4096];
    while (!g_stop) {
        double now = clock.Now();
        if (!open) {
            pollfd probe{master, POLLIN, 0};
            ::poll(&probe, 1, 0);
            if (!(probe.revents & POLLHUP)) {
                open = true;
                sim.Open(now, 1200);
            } else {
                pollfd w{watch, POLLIN, 0};
                ::poll(&w, watch >= 0 ? 1 : 0, 1000);
                while (watch >= 0 && ::read(watch, buf, sizeof buf) > 0) {
                }
                continue;
            }
        }
        std::string due = sim.Take(now);
        if (!due.empty() && !krx::WriteAllWaiting(master, due, 100, [] { return g_stop != 0; })) {
            sim.Close(clock.Now());
            open = false;
            continue;
        }
        pollfd p{master, POLLIN, 0};
        int n = ::poll(&p, 1, Timeout(sim.NextTime(), clock.Now()));
        if (n < 0) continue;  // a signal
        bool closed = false;
        if (p.revents & (POLLIN | POLLHUP)) {
            for (;;) {
                ssize_t got = ::read(master, buf, sizeof buf);
                if (got > 0) {
                    sim.Write(clock.Now(), std::string(buf, static_cast<size_t>(got)));
                    continue;
                }
                if (got < 0 && errno == EAGAIN) break;
                if (got < 0 && errno == EINTR) continue;
                closed = true;  // EIO: no program has the port open any more
                break;
            }
        }
        if (closed || (p.revents & POLLHUP)) {
            sim.Close(clock.Now());
            open = false;
        }
    }
    if (!link.empty()) ::unlink(link.c_str());
    ::close(master);
    return 0;
}

// Serves on a serial device, for a null-modem cable to the machine that runs the access program.
int ServeDevice(krx::sim::Simulator& sim, const std::string& path, long baud, const std::string& lock_dir) {
    krx::RealClock clock;
    krx::PortSettings settings;
    settings.baud = baud;
    krx::OpenResult opened = krx::OpenSerialDevice(path, settings, lock_dir, clock);
    if (!opened.port) {
        std::fprintf(stderr, "krx-bureau: cannot open %s: %s (%s)\n", path.c_str(),
                     krx::SerialStatusText(opened.status), opened.detail.c_str());
        return 1;
    }
    krx::SerialPort& port = *opened.port;
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    sim.Open(clock.Now(), baud);
    while (!g_stop) {
        std::string due = sim.Take(clock.Now());
        if (!due.empty() && port.Write(due) == krx::SerialStatus::Lost) break;
        clock.WaitUntil(clock.Now() + std::min(1.0, std::max(0.0, sim.NextTime() - clock.Now())), {&port});
        std::string got;
        if (port.Read(got) == krx::SerialStatus::Lost) break;
        if (!got.empty()) sim.Write(clock.Now(), got);
    }
    sim.Close(clock.Now());
    return 0;
}

// The security code from the first line of a file (trailing blanks and line end dropped), so that
// it need not appear on the command line, where every user of the machine can read it.
bool ReadCodeFile(const std::string& path, std::string& code) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        std::fprintf(stderr, "krx-bureau: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    char line[256] = {};
    bool got = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    code = got ? line : "";
    std::memset(line, 0, sizeof line);
    while (!code.empty() && (code.back() == '\n' || code.back() == '\r' || code.back() == ' '))
        code.pop_back();
    if (code.empty()) std::fprintf(stderr, "krx-bureau: %s holds no security code\n", path.c_str());
    return !code.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::string device, link, code_file;
    long baud = 1200;
    bool gateway = false;
    krx::sim::GatewayOptions tls;
    std::vector<std::string> options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--help" || a == "-h") return Usage(nullptr);
        if (a == "--version" || a == "-V") {
            std::printf("krx-bureau (KRX direct access terminal) %s\n", krx::kVersion);
            return 0;
        }
        if (a == "--device")
            device = value();
        else if (a == "--baud")
            baud = std::strtol(value().c_str(), nullptr, 10);  // out of range: LONG_MAX, not standard
        else if (a == "--link")
            link = value();
        else if (a == "--tls-listen") {
            gateway = true;
            std::string port = value();
            char* end = nullptr;
            long number = std::strtol(port.c_str(), &end, 10);
            if (port.empty() || *end != '\0' || number < 0 || number > 65535)
                return Usage("--tls-listen needs a port number (0 ... 65535)");
            tls.port = static_cast<int>(number);
        } else if (a == "--cert")
            tls.files.cert = value();
        else if (a == "--key")
            tls.files.key = value();
        else if (a == "--client-ca")
            tls.files.ca = value();
        else if (a == "--code-file")
            code_file = value();
        else
            options.push_back(a);
    }
    krx::sim::Config config;
    std::string bad = krx::sim::ParseOptions(options, config);
    if (!bad.empty()) return Usage(bad.c_str());
    if (!code_file.empty() && !config.security_code.empty())
        return Usage("--code and --code-file exclude each other");
    if (!code_file.empty() && !ReadCodeFile(code_file, config.security_code)) return 1;
    const char* code_env = std::getenv("KRX_BUREAU_CODE");
    if (config.security_code.empty() && code_env) config.security_code = code_env;
    if (!krx::StandardBaudRate(baud)) return Usage("--baud needs a standard speed (300 ... 115200)");
    if (gateway && !device.empty()) return Usage("--tls-listen and --device exclude each other");
    if (gateway && (tls.files.cert.empty() || tls.files.key.empty()))
        return Usage("--tls-listen needs --cert and --key");
    // The lock folder as the programs take it: krx.conf of the working directory, KRX_LOCKDIR over it.
    krx::Settings office = krx::Settings::ForOffice();
    for (const auto& problem : office.problems()) std::fprintf(stderr, "krx-bureau: %s\n", problem.c_str());

    // The log goes to standard error unless --log names a file.
    FILE* log = stderr;
    if (!config.log_file.empty()) {
        log = std::fopen(config.log_file.c_str(), "a");
        if (!log) {
            std::fprintf(stderr, "krx-bureau: cannot write %s: %s\n", config.log_file.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    krx::sim::Simulator sim(config);
    sim.transcript().on_add = [log](const krx::sim::Chunk& c) {
        std::fprintf(log, "%s\n", krx::sim::RenderChunk(c).c_str());
        std::fflush(log);
    };
    int rc = gateway          ? krx::sim::ServeTlsGateway(sim, tls, g_stop)
             : device.empty() ? ServePty(sim, link)
                              : ServeDevice(sim, device, baud, office.lockdir);
    if (log != stderr) std::fclose(log);
    return rc;
}
