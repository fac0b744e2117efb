// A printer port on a file: lines are held and written out in blocks of at most 4 KB, on Flush, when
// the port closes and when an ending signal arrives; a printer that refuses part of a block says so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "drive/headless.hpp"

namespace krx::test {
namespace {

class FilePrinter : public ::testing::Test {
  protected:
    FilePrinter() { h.settings.Set("LPT1", h.Path("LPT1.TXT")); }
    std::string Printed() const { return h.ReadFile("LPT1.TXT").value_or(""); }
    Headless h;
    SettingsPrinters printers{h.settings};
};

TEST_F(FilePrinter, LinesAreHeldUntilFlushedOrClosedAndGoOutInBlocksOfAtMost4KB) {
    auto port = printers.Open(1);
    ASSERT_TRUE(port);
    EXPECT_TRUE(port->WriteLine(" "));
    EXPECT_TRUE(port->WriteLine("NM-DOE,JOHN."));
    EXPECT_EQ(Printed(), "");
    EXPECT_TRUE(port->Flush());
    EXPECT_EQ(Printed(), " \r\nNM-DOE,JOHN.\r\n");

    // Lines of 80 bytes with their line ends: 51 fill a block, the 52nd sends it out.
    std::string line(78, 'X');
    for (int i = 0; i < 52; ++i) EXPECT_TRUE(port->WriteLine(line));
    EXPECT_EQ(Printed().size(), 17 + 51 * 80u);
    std::string longer(5000, 'L');  // longer than a block: out on its own, after what was held
    EXPECT_TRUE(port->WriteLine(longer));
    EXPECT_EQ(Printed().size(), 17 + 52 * 80u + 5002);
    EXPECT_TRUE(port->WriteLine("LAST"));
    port.reset();
    EXPECT_TRUE(Printed().ends_with(longer + "\r\nLAST\r\n"));
}

// The file size limit stands in for a printer that runs out of paper: the kernel takes part of the
// block and refuses the rest.
TEST_F(FilePrinter, APrinterThatRefusesPartOfABlockFailsTheFlush) {
    auto port = printers.Open(1);
    ASSERT_TRUE(port);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(port->WriteLine(std::string(30, static_cast<char>('A' + i))));
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small{100, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool flushed = port->Flush();
    bool flushed_again = port->Flush();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(flushed);
    EXPECT_TRUE(flushed_again);  // what the printer refused is not tried again
    EXPECT_LE(Printed().size(), 100u);
    EXPECT_TRUE(Printed().starts_with(std::string(30, 'A') + "\r\n"));
}

TEST_F(FilePrinter, AnEndingSignalWritesOutWhatIsHeld) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallProcessEnding();  // as the programs do at their start
        auto port = printers.Open(1);
        if (!port || !port->WriteLine("HELD WHEN THE SIGNAL CAME")) ::_exit(1);
        ::raise(SIGTERM);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);  // the signal still takes its course
    EXPECT_EQ(Printed(), "HELD WHEN THE SIGNAL CAME\r\n");
}

}  // namespace
}  // namespace krx::test
