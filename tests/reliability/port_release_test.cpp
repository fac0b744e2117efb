// A signal that ends the program gives the serial port back: a child process installs the process's
// ending as the programs do, opens a pseudo-terminal as its port, with its lock file, and is ended
// by a signal while it holds the port. Afterwards the lock file is gone and the device has the line
// settings it had before the child opened it, not the raw ones the port set.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/base/process_ending.hpp"
#include "platform/ports/serial_device.hpp"
#include "platform/ports/serial_lock.hpp"

namespace krx {
namespace {

class PortRelease : public ::testing::TestWithParam<int> {
  protected:
    PortRelease() {
        winsize ws{};
        EXPECT_EQ(::openpty(&master, &slave, name, nullptr, &ws), 0);
        termios t{};
        ::tcgetattr(slave, &t);
        t.c_lflag |= ICANON | ECHO;  // a line-editing device, unlike the raw port the child makes of it
        ::tcsetattr(slave, TCSANOW, &t);
        lock_dir =
            (std::filesystem::temp_directory_path() / ("krx-release-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(lock_dir);
    }
    ~PortRelease() override {
        ::close(master);
        ::close(slave);
        std::filesystem::remove_all(lock_dir);
    }
    std::string LockPath() const { return lock_dir + "/" + LockFileName(name); }
    tcflag_t LocalModes() const {
        termios t{};
        ::tcgetattr(slave, &t);
        return t.c_lflag;
    }

    int master = -1, slave = -1;
    char name[256] = {};
    std::string lock_dir;
};

TEST_P(PortRelease, AnEndingSignalDropsThePortAndItsLock) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
        InstallProcessEnding();
        VirtualClock clock;
        PortSettings settings;
        OpenResult port = OpenSerialDevice(name, settings, lock_dir, clock);
        char ok = port.port ? 'y' : 'n';
        [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, 'y');
    EXPECT_TRUE(std::filesystem::exists(LockPath()));
    EXPECT_EQ(LocalModes() & ICANON, 0u);  // the port is raw while the child has it

    ::kill(child, GetParam());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;  // the signal's own end
    EXPECT_FALSE(std::filesystem::exists(LockPath()));
    EXPECT_NE(LocalModes() & ICANON, 0u);
}

// What a program killed outright leaves: the device at the call's speed in raw mode, and a lock
// file naming a process that is gone. The next program takes both over.
TEST_F(PortRelease, APortLeftBehindByAKilledProgramOpensAgain) {
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    {
        FILE* lock = std::fopen(LockPath().c_str(), "w");
        std::fprintf(lock, "%10d\n", static_cast<int>(gone));
        std::fclose(lock);
    }
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, B1200);
    ::cfsetospeed(&t, B1200);
    t.c_cflag |= HUPCL | CLOCAL;
    ::tcsetattr(slave, TCSANOW, &t);

    VirtualClock clock;
    OpenResult port = OpenSerialDevice(name, PortSettings{}, lock_dir, clock);
    EXPECT_TRUE(port.port) << port.detail;
}

INSTANTIATE_TEST_SUITE_P(Signals, PortRelease, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(sigabbrev_np(p.param));
                         });

}  // namespace
}  // namespace krx
