// The real system in a pseudo-terminal: from the menu into the credit inquiry entry, one consumer
// keyed and posted with ESC, and F10 back to the menu writes CLIENT.DAT.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "platform/base/version.hpp"
#include "tests/harness/quit_with_f9.hpp"

namespace krx::e2e {
namespace {

TEST(CreditEntryE2e, OneConsumerKeyedPostedAndWrittenOnF10) {
    WorkDir work;
    work.WriteDemoSetup();
    PtyProgram p(Launch(KrxProgram(0)).Args({"CREDIT"}).In(work.path()));
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    p.Type(" ");
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();

    p.Type("1");
    ASSERT_TRUE(p.WaitForText(14, 19, "Create new data (Y/N):Y")) << p.Dump();
    ASSERT_TRUE(p.WaitForCursor(14, 41)) << p.Dump();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 1")) << p.Dump();
    ASSERT_TRUE(p.WaitForCursor(6, 16)) << p.Dump();

    // Last and first name, Enter over fields 3 and 4, the social security number (nine digits fill
    // the field), Enter over fields 6 to 15, then city, state and ZIP code.
    p.Type("smith\rjohn\r\r\r123456789" + std::string(10, '\r') + "springfield\ril62701");
    ASSERT_TRUE(p.WaitForText(16, 58, "62701")) << p.Dump();
    EXPECT_EQ(p.Text(6, 16, 5), "SMITH");
    EXPECT_EQ(p.Text(10, 16, 11), "123-45-6789");
    EXPECT_TRUE(p.Reverse(6, 16));

    p.Key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(p.WaitForText(16, 27, std::string(20, ' '))) << p.Dump();
    EXPECT_EQ(p.Text(6, 16, 5), "     ") << "a blank form for the next consumer";
    EXPECT_FALSE(work.Read("CLIENT.DAT")) << "posting alone does not write the file";

    p.F(10);
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();
    auto written = work.Read("CLIENT.DAT");
    ASSERT_TRUE(written);
    std::vector<std::string> lines(27);
    lines[0] = "SMITH";
    lines[1] = "JOHN";
    lines[4] = "123-45-6789";
    lines[15] = "SPRINGFIELD";
    lines[16] = "IL";
    lines[17] = "62701";
    std::string expected;
    for (const auto& l : lines) expected += l + "\r\n";
    EXPECT_EQ(*written, expected);
    struct stat st {};
    ASSERT_EQ(::stat(work.Path("CLIENT.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_NO_FATAL_FAILURE(QuitWithF9(p));
}

}  // namespace
}  // namespace krx::e2e
