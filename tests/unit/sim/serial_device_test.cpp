// The serial port layer: device texts, and the termios back end on a pseudo-terminal standing in
// for a serial device (locks, 7-bit input, a device that goes away).
#include "platform/serial_device.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/serial_lock.hpp"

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

    lock_dir = "/nonexistent/lock/folder";
    OpenResult r = Open();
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
