// The serial port layer: device texts, and the termios back end on a pseudo-terminal standing in
// for a serial device (locks, 7-bit input, a device that goes away).
#include "platform/ports/serial_device.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/ports/serial_lock.hpp"

namespace krx {
namespace {

TEST(DeviceText, ParsesTheLineSettings) {
    auto s = ParseDeviceText("COM1:1200,E,7,1,CS,DS,CD");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->port, 1);
    EXPECT_EQ(s->baud, 1200);
    EXPECT_EQ(s->parity, 'E');
    EXPECT_EQ(s->data_bits, 7);
    EXPECT_EQ(s->stop_bits, 1);
    EXPECT_EQ(s->cts_timeout, 1.0);
    EXPECT_EQ(s->dsr_timeout, 1.0);
    EXPECT_EQ(s->cd_timeout, 0.0);
    EXPECT_EQ(ParseDeviceText("com2:9600,n,8,1,CS500")->cts_timeout, 0.5);
    for (const char* bad : {"COM1:1234,E,7,1", "COM:1200,E,7,1", "LPT1:1200,E,7,1", "COM1:1200,X,7,1",
                            "COM1:1200,E,9,1", "COM1:,E,7,1", "COM1:1200,E,7,1,ZZ", "COM1:1200"})
        EXPECT_FALSE(ParseDeviceText(bad)) << bad;
}

class PtyDevice : public ::testing::Test {
  protected:
    PtyDevice() {
        winsize ws{};
        EXPECT_EQ(::openpty(&master, &slave, name, nullptr, &ws), 0);
        lock_dir =
            (std::filesystem::temp_directory_path() / ("krx-lock-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(lock_dir);
        settings.baud = 1200;
        settings.cts_timeout = settings.dsr_timeout = 1;
    }
    ~PtyDevice() override {
        if (master >= 0) ::close(master);
        ::close(slave);
        std::filesystem::remove_all(lock_dir);
    }
    OpenResult Open() { return OpenSerialDevice(name, settings, lock_dir, clock); }
    std::string LockPath() const { return lock_dir + "/" + LockFileName(name); }

    int master = -1, slave = -1;
    char name[256] = {};
    std::string lock_dir;
    PortSettings settings;
    VirtualClock clock;
};

TEST_F(PtyDevice, WritesReadsSevenBitAndNeverWaitsForLinesItCannotSee) {
    OpenResult r = Open();
    ASSERT_TRUE(r.port) << r.detail;
    SerialPort& port = *r.port;
    EXPECT_EQ(port.Lines().cts, ModemLine::Unavailable);
    EXPECT_EQ(port.Write("AT Z\r"), SerialStatus::Ok);
    EXPECT_EQ(clock.Now(), 0);  // no wait for lines a pseudo-terminal cannot report
    char buf[16] = {};
    EXPECT_EQ(::read(master, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "AT Z\r");

    EXPECT_EQ(port.Waiting(), 0u);
    EXPECT_FALSE(port.Ready());
    ASSERT_EQ(::write(master, "\xCF\xCB\r\n", 4), 4);  // OK with the eighth bit set
    ::usleep(20000);
    EXPECT_TRUE(port.Ready());
    EXPECT_EQ(port.Waiting(), 4u);
    std::string got;
    EXPECT_EQ(port.Read(got, 2), SerialStatus::Ok);
    EXPECT_EQ(got, "OK");
    EXPECT_EQ(port.Read(got), SerialStatus::Ok);
    EXPECT_EQ(got, "OK\r\n");
}

TEST_F(PtyDevice, LockFileWhileOpenStaleLocksTakenOver) {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);  // its process id now names no process
    {
        std::ofstream stale(LockPath());
        stale << "     " << child << "\n";
    }
    {
        OpenResult r = Open();
        ASSERT_TRUE(r.port) << r.detail;
        std::ifstream lock(LockPath());
        long pid = 0;
        lock >> pid;
        EXPECT_EQ(pid, ::getpid());
        EXPECT_EQ(Open().status, SerialStatus::InUse);  // the same device twice
    }
    EXPECT_FALSE(std::filesystem::exists(LockPath()));

    OpenResult r = OpenSerialDevice(name, settings, "/nonexistent/lock/folder", clock);
    EXPECT_TRUE(r.port);  // without a usable lock folder the flock alone guards the port
    EXPECT_NE(r.detail, "");
}

TEST_F(PtyDevice, DeviceThatGoesAwayIsLost) {
    OpenResult r = Open();
    ASSERT_TRUE(r.port);
    ::close(master);  // the far side of a pseudo-terminal closed: an adapter pulled out
    master = -1;
    std::string got;
    EXPECT_TRUE(r.port->Ready());  // wakes a wait rather than leaving it asleep
    EXPECT_EQ(r.port->Read(got), SerialStatus::Lost);
    EXPECT_EQ(r.port->Write("AT\r"), SerialStatus::Lost);
}

// A modem that holds clear-to-send or data-set-ready down: the write fails with the time-out of the
// line that stays down, without a byte written; lines that come up in time let it through.
TEST_F(PtyDevice, WritesWaitForClearToSendAndDataSetReadyAtMostTheirTimeOuts) {
    struct Case {
        const char* what;
        double cts_up_at, dsr_up_at;  // when each line comes up (-1: never)
        double cts_timeout, dsr_timeout;
        SerialStatus status;
        double at;  // when the write returns
    };
    for (const Case& c : {
             Case{"clear-to-send down", -1, 0, 1, 1, SerialStatus::Timeout, 1.0},
             Case{"data-set-ready down", 0, -1, 1, 1, SerialStatus::Timeout, 1.0},
             Case{"both down", -1, -1, 1, 1, SerialStatus::Timeout, 1.0},
             Case{"CS500", -1, 0, 0.5, 1, SerialStatus::Timeout, 0.5},
             Case{"both up", 0, 0, 1, 1, SerialStatus::Ok, 0},
             Case{"clear-to-send up after 0.3 s", 0.3, 0, 1, 1, SerialStatus::Ok, 0.3},
             Case{"data-set-ready not waited for", 0, -1, 1, 0, SerialStatus::Ok, 0},
         }) {
        SCOPED_TRACE(c.what);
        VirtualClock lines_clock;
        auto line = [&](double up_at) {
            return up_at >= 0 && lines_clock.Now() >= up_at ? ModemLine::Asserted : ModemLine::NotAsserted;
        };
        settings.cts_timeout = c.cts_timeout;
        settings.dsr_timeout = c.dsr_timeout;
        OpenResult r = OpenSerialDevice(name, settings, lock_dir, lines_clock, [&] {
            return ModemLines{line(c.cts_up_at), line(c.dsr_up_at), ModemLine::NotAsserted};
        });
        ASSERT_TRUE(r.port) << r.detail;
        EXPECT_EQ(r.port->Write("AT Z\r"), c.status);
        EXPECT_NEAR(lines_clock.Now(), c.at, 0.011);
        EXPECT_LE(lines_clock.waits(), 101);  // the lines are looked at every 10 ms, sleeping between
        pollfd written{master, POLLIN, 0};
        char buf[16];
        ssize_t n = ::poll(&written, 1, 50) > 0 ? ::read(master, buf, sizeof buf) : 0;
        EXPECT_EQ(n, c.status == SerialStatus::Ok ? 5 : 0);
    }
}

// A device that cannot be opened says which and why, with the system's error number as a value.
TEST_F(PtyDevice, OpenFailuresNameTheDeviceAndTheSystemsReason) {
    struct Case {
        std::string path;
        int error;
        std::string detail;
    };
    for (const Case& c : {Case{"/dev/ttyUSB9-missing", ENOENT, "No such file or directory"},
                          Case{"/dev/null", 0, "not a serial device"}}) {
        SCOPED_TRACE(c.path);
        OpenResult r = OpenSerialDevice(c.path, settings, lock_dir, clock);
        EXPECT_EQ(r.status, SerialStatus::OpenFailed);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.detail, c.detail);
        EXPECT_EQ(OpenFailureText(r), c.path + ": " + c.detail);
    }

    // A user without the right to the device: another user's in a child process when the tests run
    // as root, the device's own owner without any permission otherwise.
    bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(name, root ? 0600 : 0000), 0);
    int result[2];
    ASSERT_EQ(::pipe(result), 0);
    pid_t child = ::fork();
    if (child == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        VirtualClock child_clock;
        OpenResult r = OpenSerialDevice(name, settings, "", child_clock);
        std::string report = std::to_string(r.error) + "|" + OpenFailureText(r);
        ssize_t written = ::write(result[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(result[1]);
    char buf[512] = {};
    ssize_t n = ::read(result[0], buf, sizeof buf - 1);
    ::close(result[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buf), std::to_string(EACCES) + "|" + name +
                                    ": Permission denied - is this user in the dialout group?");
}

TEST_F(PtyDevice, SpeedsOutsideTheTableAndMissingDevices) {
    settings.baud = 1234;
    EXPECT_EQ(Open().status, SerialStatus::NoDevice);
    settings.baud = 1200;
    EXPECT_EQ(OpenSerialDevice("/nonexistent/ttyS9", settings, lock_dir, clock).status,
              SerialStatus::OpenFailed);
    EXPECT_EQ(OpenSerialDevice("/dev/null", settings, lock_dir, clock).status, SerialStatus::OpenFailed);
}

}  // namespace
}  // namespace krx
