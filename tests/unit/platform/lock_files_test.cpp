// Lock files in folders that other programs and people share: the serial port's lock in the
// machine's lock folder, and the office folder's lock that keeps a second copy of the system out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "drive/headless.hpp"
#include "platform/files/office_lock.hpp"
#include "platform/ports/serial_lock.hpp"

namespace krx::test {
namespace {

const std::string kDevice = "/dev/ttyS9";

pid_t GonePid() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::string TenDigits(long pid) {
    char text[32];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return text;
}

std::string Binary(int pid) { return std::string(reinterpret_cast<const char*>(&pid), sizeof pid); }

TEST(PortLock, ProcessIdsAreReadStrictly) {
    struct Case {
        std::string contents;
        pid_t pid;
    } cases[] = {
        {"      1234\n", 1234},
        {"1234", 1234},
        {Binary(1234), 1234},
        {"2147483647\n", 2147483647},
        {"2147483648\n", 0},
        {"99999999999999999999\n", 0},  // once kill(-1, 0): every process "alive"
        {"        -1\n", 0},
        {"+5\n", 0},
        {"0\n", 0},
        {"12 34\n", 0},
        {"1234x\n", 0},
        {"", 0},
        {Binary(-1), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LockOwnerOf(c.contents), c.pid) << "[" << c.contents << "]";
}

TEST(PortLock, ALockNamingNoLiveProcessIsTakenOverALiveOneIsNot) {
    struct Case {
        std::string name, contents;
        bool taken;
    } cases[] = {
        {"a process that has gone", TenDigits(GonePid()), true},
        {"a huge number", "99999999999999999999\n", true},
        {"minus one", "        -1\n", true},
        {"no number", "garbage\n", true},
        {"empty", "", true},
        {"a live process", TenDigits(::getppid()), false},
    };
    for (const auto& c : cases) {
        Headless h;
        h.WriteFile(LockFileName(kDevice), c.contents);
        PortLock::Result taken = PortLock::Take(h.dir, kDevice);
        EXPECT_EQ(taken.lock != nullptr, c.taken) << c.name << ": " << taken.detail;
        EXPECT_EQ(taken.status, c.taken ? SerialStatus::Ok : SerialStatus::InUse) << c.name;
        std::string now = h.ReadFile(LockFileName(kDevice)).value_or("");
        EXPECT_EQ(now, c.taken ? TenDigits(::getpid()) : c.contents) << c.name;
        if (!c.taken) {
            EXPECT_EQ(taken.detail.find("locked by process " + std::to_string(::getppid())), 0u);
        }
    }
}

// Each round, several processes find the same stale lock at the same moment and hold whatever they
// get until all have tried: exactly one of them may have the port.
TEST(PortLock, TakersOfOneStaleLockNeverBothGetIt) {
    constexpr int kTakers = 3;
    Headless h;
    for (int round = 0; round < 60; ++round) {
        h.WriteFile(LockFileName(kDevice), TenDigits(GonePid()));
        int go[2], result[2], release[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(result), 0);
        ASSERT_EQ(::pipe(release), 0);
        std::vector<pid_t> takers;
        for (int i = 0; i < kTakers; ++i) {
            pid_t child = ::fork();
            if (child == 0) {
                char byte;
                if (::read(go[0], &byte, 1) != 1) ::_exit(2);
                PortLock::Result taken = PortLock::Take(h.dir, kDevice);
                byte = taken.lock ? '1' : '0';
                if (::write(result[1], &byte, 1) != 1) ::_exit(2);
                ::close(release[1]);
                while (::read(release[0], &byte, 1) > 0) {
                }
                ::_exit(0);
            }
            takers.push_back(child);
        }
        ASSERT_EQ(::write(go[1], "ggg", kTakers), kTakers);
        int got = 0;
        for (int i = 0; i < kTakers; ++i) {
            char byte = 0;
            ASSERT_EQ(::read(result[0], &byte, 1), 1);
            got += byte == '1';
        }
        ::close(release[1]);
        for (pid_t child : takers) ::waitpid(child, nullptr, 0);
        for (int fd : {go[0], go[1], result[0], result[1], release[0]}) ::close(fd);
        ASSERT_EQ(got, 1) << "round " << round;
    }
}

TEST(PortLock, TheLockIsNamedAsOtherSerialProgramsNameIt) {
    struct Case {
        std::string device, lock;
    } cases[] = {
        {"/dev/ttyUSB0", "LCK..ttyUSB0"},
        {"/dev/ttyS1", "LCK..ttyS1"},
        {"/dev/pts/3", "LCK..pts_3"},
        {"/dev/serial/by-id/usb-FTDI-if00", "LCK..serial_by-id_usb-FTDI-if00"},
        {"/srv/modem", "LCK..modem"},
    };
    for (const auto& c : cases) EXPECT_EQ(LockFileName(c.device), c.lock) << c.device;
}

// A pseudo-terminal named by itself and by a link to it: one lock, under the device's name, so the
// second name is kept out as well.
TEST(PortLock, ALinkIsLockedByTheDeviceItLeadsTo) {
    Headless h;
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::string device = ::ptsname(master);
    std::filesystem::create_symlink(device, h.Path("modem"));
    std::string lock = "LCK.." + device.substr(5, 3) + "_" + device.substr(9);  // /dev/pts/N: LCK..pts_N

    PortLock::Result by_link = PortLock::Take(h.dir, h.Path("modem"));
    ASSERT_TRUE(by_link.lock) << by_link.detail;
    EXPECT_EQ(by_link.lock->path(), h.Path(lock));
    EXPECT_EQ(h.ReadFile(lock), TenDigits(::getpid()));
    // Another program's lock on the device: both names are refused.
    by_link.lock.reset();
    h.WriteFile(lock, TenDigits(::getppid()));
    for (const std::string& name : {device, h.Path("modem")}) {
        PortLock::Result second = PortLock::Take(h.dir, name);
        EXPECT_FALSE(second.lock) << name;
        EXPECT_EQ(second.status, SerialStatus::InUse) << name;
        EXPECT_EQ(second.detail,
                  "locked by process " + std::to_string(::getppid()) + " (" + h.Path(lock) + ")");
    }
    ::close(master);
}

// The lock folder is shared with every user: the temporary's old fixed name and the lock's own
// name planted as links lead nowhere.
TEST(PortLock, PlantedLinksInTheLockFolderAreNotFollowed) {
    Headless h;
    h.WriteFile("victim", "the victim\n");
    std::filesystem::create_symlink(h.Path("victim"), h.Path("LTMP." + std::to_string(::getpid())));
    std::filesystem::create_symlink(h.Path("victim"), h.Path(LockFileName(kDevice)));
    PortLock::Result taken = PortLock::Take(h.dir, kDevice);
    ASSERT_TRUE(taken.lock) << taken.detail;
    EXPECT_EQ(h.ReadFile("victim"), "the victim\n");
    EXPECT_FALSE(std::filesystem::is_symlink(h.Path(LockFileName(kDevice))));
    EXPECT_EQ(h.ReadFile(LockFileName(kDevice)), TenDigits(::getpid()));
    taken.lock.reset();
    EXPECT_EQ(h.Listing(), "HELP.DAT LTMP." + std::to_string(::getpid()) + " victim");
}

// Nor does a FIFO planted under the lock's name hold up the call waiting for a writer: it names no
// process, and is replaced by the lock.
TEST(PortLock, AFifoPlantedAsTheLockHoldsNothingUp) {
    Headless h;
    ASSERT_EQ(::mkfifo(h.Path(LockFileName(kDevice)).c_str(), 0600), 0);
    PortLock::Result taken = PortLock::Take(h.dir, kDevice);
    ASSERT_TRUE(taken.lock) << taken.detail;
    EXPECT_EQ(h.ReadFile(LockFileName(kDevice)), TenDigits(::getpid()));
}

TEST(OfficeLock, ASecondCopyIsRefusedAndTheFirstNamed) {
    Headless h;
    OfficeLock::Result first = OfficeLock::Take(h.dir);
    ASSERT_TRUE(first.lock);
    OfficeLock::Result second = OfficeLock::Take(h.dir);
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.in_use);
    EXPECT_EQ(InUseMessage(second),
              "The system is already in use in this folder (process " + std::to_string(::getpid()) + ")");
    first.lock.reset();
    EXPECT_TRUE(OfficeLock::Take(h.dir).lock) << "let go of when the first copy ends";
}

// The lock file holds only a process id, but it is the office's: its owner's only, made so even
// when an older copy left it readable by others.
TEST(OfficeLock, TheLockFileIsTheOwnersOnly) {
    Headless h;
    EXPECT_TRUE(OfficeLock::Take(h.dir).lock);
    EXPECT_EQ(h.ModeOf(kOfficeLockName), 0600);
    ::chmod(h.Path(kOfficeLockName).c_str(), 0644);
    EXPECT_TRUE(OfficeLock::Take(h.dir).lock);
    EXPECT_EQ(h.ModeOf(kOfficeLockName), 0600);
}

// A folder where the lock file cannot be made does not stop the system, but a second copy would
// not be kept out there: that is said, with the folder and the reason.
TEST(OfficeLock, AFolderWhereTheLockCannotBeMadeIsNamedWithTheReason) {
    Headless h;
    std::filesystem::create_directory(h.Path("office"));
    std::filesystem::create_symlink(h.Path("nowhere"), h.Path("office/KRX.LCK"));  // never followed
    struct Case {
        std::string folder, reason;
    } cases[] = {
        {"/proc", "No such file or directory"},
        {h.Path("office"), "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        OfficeLock::Result r = OfficeLock::Take(c.folder);
        EXPECT_FALSE(r.lock);
        EXPECT_FALSE(r.in_use);
        EXPECT_EQ(r.problem, "KRX.LCK cannot be made in " + c.folder + " (" + c.reason +
                                 "); a second copy of the system started there would not be kept out");
    }
    EXPECT_EQ(OfficeLock::Take(h.dir).problem, "");
}

TEST(OfficeLock, ACopyThatCrashedLeavesTheFolderFree) {
    Headless h;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t copy = ::fork();
    if (copy == 0) {
        OfficeLock::Result held = OfficeLock::Take(h.dir);
        char byte = held.lock ? '1' : '0';
        [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, '1');
    OfficeLock::Result busy = OfficeLock::Take(h.dir);
    EXPECT_TRUE(busy.in_use);
    EXPECT_EQ(busy.holder, copy);
    ::kill(copy, SIGKILL);
    ::waitpid(copy, nullptr, 0);
    EXPECT_TRUE(OfficeLock::Take(h.dir).lock);
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
}  // namespace krx::test
