// krx4 on its own against a pseudo-terminal that another program has locked the way serial programs
// on Debian do (LCK..pts_N): the port is refused whether COM1 names the device or a link to it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "tests/e2e_line/bureau_process.hpp"

namespace krx::e2e {
namespace {

// Both passes share one bureau and so one device, while each gets a fresh folder with its own
// lock, so nothing left by the first pass can decide the second.
TEST(PortLockE2e, ADeviceLockedByAnotherProgramIsRefusedByItsNameAndByALink) {
    BureauProcess bureau({"--char-time", "0.002"});
    const std::string& device = bureau.device();
    ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;
    // The check above guarantees the nine characters of "/dev/pts/", so /dev/pts/7 gives
    // LCK..pts_7.
    const std::string lock = "LCK..pts_" + device.substr(9);
    for (bool by_link : {false, true}) {
        SCOPED_TRACE(by_link ? "a link" : "the device");
        WorkDir work;
        std::filesystem::create_symlink(device, work.Path("modem"));
        char owner[16];
        // The process number is right-aligned in ten columns; with the newline and the closing
        // zero it takes 12 of the 16 bytes. It names a process that is running throughout the
        // test.
        std::snprintf(owner, sizeof owner, "%10d\n", static_cast<int>(::getpid()));
        work.Write(lock, owner);  // this test is the other program
        work.WriteLines("DEFAULT.DAT",
                        {"1234567", "5551212", "1", "1", "1", "Y", "1200", "10", "T", "2", "1", ""});
        work.WriteLines("SOCSEC.DAT",
                        {"123-45-6789", "", "", "", "", "", "", "", "", "", "", "", "", "", ""});
        // LOCKDIR is the folder the lock was just written to, so krx4 looks there.
        work.Write("krx.conf", "SCREENS = " + SourceDir() +
                                   "/screens\nCOM1 = " + (by_link ? work.Path("modem") : device) +
                                   "\nLOCKDIR = " + work.path() + "\n");
        PtyProgram krx4(Launch(KrxProgram(4)).In(work.path()));
        ASSERT_TRUE(krx4.WaitForTextAnywhere("DEBUG (Y/N):")) << krx4.Dump();
        krx4.Type("N\r");
        ASSERT_TRUE(krx4.WaitForTextAnywhere("ACCESS:")) << krx4.Dump();
        krx4.Type("SOCSEC\r");
        ASSERT_TRUE(krx4.WaitForTextAnywhere("Security Code")) << krx4.Dump();
        krx4.Type("4321");
        ASSERT_TRUE(krx4.WaitForTextAnywhere(":****")) << krx4.Dump();
        krx4.Type("\rAB\r");
        ASSERT_TRUE(krx4.WaitForTextAnywhere("Could not open 1;Check configuration")) << krx4.Dump();
        EXPECT_TRUE(krx4.WaitForTextAnywhere("locked by process " + std::to_string(::getpid())))
            << krx4.Dump();
        // The lock's name comes from the device in both passes: with COM1 set to the link, the
        // message must still say pts_N and not "modem".
        EXPECT_TRUE(krx4.WaitForTextAnywhere(lock + ")")) << krx4.Dump();
        EXPECT_EQ(work.Read(lock).value_or(""), owner) << "the other program's lock stays";
    }
    EXPECT_EQ(bureau.Stop(), 0);
}

}  // namespace
}  // namespace krx::e2e
