#include "platform/ports/serial_device.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/base/system_error.hpp"
#include "platform/ports/serial_input.hpp"
#include "platform/ports/serial_lock.hpp"
#include "platform/ports/serial_release.hpp"

namespace krx {
namespace {

speed_t SpeedCode(long baud) {
    switch (baud) {
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return 0;
    }
}

tcflag_t SizeFlag(int bits) {
    switch (bits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

// A pseudo-terminal stores every setting but the character size and the parity (it carries eight
// bits whatever it is told). The C library may report that as a failure of tcsetattr, depending on
// the speed the device had before (a pseudo-terminal another program left at the same speed), so
// for a pseudo-terminal the settings count as taken when everything else reads back as set.
bool PseudoTerminalTook(int fd, const termios& wanted) {
    int error = errno;
    struct stat st {};
    termios now{};
    bool pty =
        ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
    constexpr tcflag_t kIgnored = CSIZE | PARENB | PARODD;
    bool took = pty && ::tcgetattr(fd, &now) == 0 && ::cfgetospeed(&now) == ::cfgetospeed(&wanted) &&
                now.c_iflag == wanted.c_iflag && now.c_oflag == wanted.c_oflag &&
                now.c_lflag == wanted.c_lflag && (now.c_cflag & ~kIgnored) == (wanted.c_cflag & ~kIgnored);
    errno = error;
    return took;
}

// The system's words for a device that cannot be opened; a refused permission is most often a user
// not yet in the group that owns the serial devices.
std::string OpenError(int error) {
    std::string why = std::strerror(error);
    if (error == EACCES || error == EPERM) why += " - is this user in the dialout group?";
    return why;
}

class DevicePort final : public DescriptorPort {
  public:
    DevicePort(int fd, std::string path, const termios& saved, const PortSettings& settings,
               std::unique_ptr<PortLock> lock, Clock& clock, ModemLineQuery line_query)
        : DescriptorPort(fd),
          m_path(std::move(path)),
          m_saved(saved),
          m_settings(settings),
          m_lock(std::move(lock)),
          m_clock(clock),
          m_line_query(std::move(line_query)),
          m_release_slot(RegisterOpenDevice(fd, saved)) {}

    ~DevicePort() override {
        UnregisterOpenDevice(m_release_slot);
        int lines = TIOCM_DTR | TIOCM_RTS;
        ::ioctl(m_fd, TIOCMBIC, &lines);  // a pseudo-terminal has no lines: ENOTTY is expected
        ::tcsetattr(m_fd, TCSANOW, &m_saved);
        ::close(m_fd);  // releases the flock
    }

    SerialStatus Write(std::string_view bytes) override {
        if (m_lost) return SerialStatus::Lost;
        double start = m_clock.Now();
        double deadline = start + m_settings.WriteTimeout();
        if (!AwaitLines(start)) return SerialStatus::Timeout;
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                double left = deadline - m_clock.Now();
                if (left <= 0) return SerialStatus::Timeout;
                pollfd out{m_fd, POLLOUT, 0};
                int ready = ::poll(&out, 1, static_cast<int>(left * 1000.0) + 1);
                if (ready > 0 && (out.revents & (POLLHUP | POLLERR | POLLNVAL))) return Lose();
                continue;
            }
            return Lose(n < 0 ? errno : 0);
        }
        return SerialStatus::Ok;
    }

    ModemLines Lines() override {
        if (m_line_query) return m_line_query();
        int bits = 0;
        if (::ioctl(m_fd, TIOCMGET, &bits) != 0) return {};
        auto line = [&](int bit) { return (bits & bit) ? ModemLine::Asserted : ModemLine::NotAsserted; };
        return {line(TIOCM_CTS), line(TIOCM_DSR), line(TIOCM_CAR)};
    }

    std::string Name() const override { return m_path; }

  private:
    // Waits until clear-to-send and data-set-ready are up, each within its own time-out.
    bool AwaitLines(double start) {
        for (;;) {
            ModemLines l = Lines();
            double waited = m_clock.Now() - start;
            bool cts = m_settings.cts_timeout <= 0 || Present(l.cts);
            bool dsr = m_settings.dsr_timeout <= 0 || Present(l.dsr);
            if (cts && dsr) return true;
            if ((!cts && waited >= m_settings.cts_timeout) || (!dsr && waited >= m_settings.dsr_timeout))
                return false;
            // The lines change without an event to poll for: look again shortly, sleeping meanwhile.
            m_clock.WaitUntil(m_clock.Now() + 0.01, {});
        }
    }

    // Takes what the device has received into the input buffer, as far as it has room.
    void Pull() override {
        if (m_lost) return;
        char buf[SerialInput::kSize];
        while (size_t room = m_input.Room()) {
            ssize_t n = ::read(m_fd, buf, room);
            if (n > 0) {
                m_input.Append(buf, static_cast<size_t>(n));
                if (static_cast<size_t>(n) < room) return;  // all there was: no second call to learn so
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) return;
            if (n == 0) {
                // Nothing to read, or a hang-up: only the latter shows in poll.
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 0) >= 0 && !(p.revents & (POLLHUP | POLLERR | POLLNVAL))) return;
            }
            Lose(n < 0 ? errno : 0);  // the device has gone
            return;
        }
    }

    std::string m_path;
    termios m_saved;
    PortSettings m_settings;
    std::unique_ptr<PortLock> m_lock;
    Clock& m_clock;
    ModemLineQuery m_line_query;
    // Where a signal that ends the program finds the device to give back.
    int m_release_slot;
};

}  // namespace

OpenResult OpenSerialDevice(const std::string& path, const PortSettings& settings,
                            const std::string& lock_dir, Clock& clock, ModemLineQuery lines) {
    auto fail_with = [&](SerialStatus status, const std::string& why, int error = 0) {
        return OpenResult{nullptr, status, why, error, path};
    };
    auto refused = [&](int error) { return fail_with(SerialStatus::OpenFailed, OpenError(error), error); };
    speed_t speed = SpeedCode(settings.baud);
    if (speed == 0)
        return fail_with(SerialStatus::NoDevice, "speed " + std::to_string(settings.baud) + " cannot be set");

    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return refused(errno);
    PortLock::Result lock = PortLock::Take(lock_dir, resolved);
    if (lock.status != SerialStatus::Ok) return fail_with(lock.status, lock.detail);

    int fd = ::open(resolved, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refused(errno);
    // The reason is taken before close() can change errno.
    auto fail = [&](SerialStatus status, const char* what, int error = 0) {
        std::string why = error != 0 ? ErrnoText(what, error) : what;
        ::close(fd);
        return fail_with(status, why, error);
    };
    if (!::isatty(fd)) return fail(SerialStatus::OpenFailed, "not a serial device");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? fail(SerialStatus::InUse, "in use by another program (flock)")
                                    : fail(SerialStatus::OpenFailed, "flock", errno);

    termios saved{};
    if (::tcgetattr(fd, &saved) != 0) return fail(SerialStatus::OpenFailed, "tcgetattr", errno);
    termios t = saved;
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= SizeFlag(settings.data_bits) | CLOCAL | CREAD | HUPCL;
    if (settings.parity != 'N') t.c_cflag |= PARENB;
    if (settings.parity == 'O') t.c_cflag |= PARODD;
    if (settings.stop_bits == 2) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With the descriptor non-blocking, VMIN 1 makes an empty read say EAGAIN rather than 0.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0 ||
        (::tcsetattr(fd, TCSANOW, &t) != 0 && !PseudoTerminalTook(fd, t)))
        return fail(SerialStatus::NoDevice, "line settings", errno);
    // Applying the settings can reset the lines, so they are raised afterwards.
    int raise = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &raise);

    auto port = std::make_unique<DevicePort>(fd, resolved, saved, settings, std::move(lock.lock), clock,
                                             std::move(lines));
    return {std::move(port), SerialStatus::Ok, lock.detail, 0, path};
}

}  // namespace krx
