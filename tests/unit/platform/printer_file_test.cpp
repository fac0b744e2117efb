// The printer files: the default LPTn.TXT in the office folder is never opened through a planted
// link, while a target the settings name may be a link on purpose; a printer file is the owner's
// only, since the printed requests and replies hold social security numbers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "drive/headless.hpp"

namespace krx::test {
namespace {

struct InFolder {
    Headless h;
    std::string before = std::filesystem::current_path().string();
    InFolder() { std::filesystem::current_path(h.dir); }
    ~InFolder() { std::filesystem::current_path(before); }
};

TEST(PrinterFiles, TheDefaultFileIsNeverALinkASettingMayBe) {
    InFolder office;
    Headless& h = office.h;
    h.WriteFile("victim", "the victim\n");
    std::filesystem::create_symlink(h.Path("victim"), h.Path("LPT1.TXT"));
    Settings settings;
    SettingsPrinters printers(settings);
    EXPECT_EQ(printers.Open(1), nullptr) << "not ready, rather than printing into the victim";
    EXPECT_EQ(h.ReadFile("victim"), "the victim\n");

    settings.Set("LPT2", h.Path("LPT1.TXT"));
    auto chosen = printers.Open(2);
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->WriteLine("printed"));
    EXPECT_TRUE(chosen->Flush());
    EXPECT_EQ(h.ReadFile("victim"), "the victim\nprinted\r\n");
}

TEST(PrinterFiles, APrinterFileIsTheOwnersOnly) {
    InFolder office;
    Headless& h = office.h;
    h.WriteFile("LPT1.TXT", "earlier\r\n");
    ::chmod(h.Path("LPT1.TXT").c_str(), 0644);
    Settings settings;
    SettingsPrinters printers(settings);
    auto existing = printers.Open(1);
    ASSERT_NE(existing, nullptr);
    EXPECT_TRUE(existing->WriteLine("more"));
    EXPECT_TRUE(existing->Flush());
    EXPECT_EQ(h.ReadFile("LPT1.TXT"), "earlier\r\nmore\r\n");
    EXPECT_EQ(h.ModeOf("LPT1.TXT"), 0600);
    ASSERT_NE(printers.Open(3), nullptr);
    EXPECT_EQ(h.ModeOf("LPT3.TXT"), 0600);
}

// A printer that is not ready because what it leads to cannot be opened says which and why.
TEST(PrinterFiles, APrinterThatCannotBeOpenedSaysWhichFileAndWhy) {
    InFolder office;
    Headless& h = office.h;
    std::filesystem::create_symlink(h.Path("victim"), h.Path("LPT1.TXT"));
    Settings settings;
    settings.Set("LPT2", "/nonexistent/krx/out.txt");
    settings.Set("LPT3", "");
    SettingsPrinters printers(settings);
    struct Case {
        int n;
        std::string failure;
    } cases[] = {
        {1, "LPT1 is LPT1.TXT: a link, which is not followed"},
        {2, "LPT2 is /nonexistent/krx/out.txt: No such file or directory"},
        {3, "LPT3: no printer is set for this port"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printers.Open(c.n), nullptr);
        EXPECT_EQ(printers.failure(), c.failure);
    }
    settings.Set("LPT2", h.Path("out.txt"));
    EXPECT_NE(printers.Open(2), nullptr);
    EXPECT_EQ(printers.failure(), "");
}

}  // namespace
}  // namespace krx::test
