// What a new office sees after installing the package (or `cmake --install` to any prefix): an
// empty directory, krx0 CREDIT.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "platform/base/version.hpp"
#include "tests/harness/quit_with_f9.hpp"

namespace krx::e2e {
namespace {

std::string InstalledBin() {
    const char* bin = std::getenv("KRX_PACKAGE_BIN");
    return bin ? bin : "";
}

std::string Output(const std::string& command, int& status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    status = ::pclose(p);
    return out;
}

// The installed screens and help text are found from where the program is, and drawn: the intro's
// frame and name, the menu's choices, the help's first page.
TEST(InstalledPackage, EmptyOfficeDirectoryDrawsTheInstalledScreensAndHelp) {
    if (InstalledBin().empty()) GTEST_SKIP() << "KRX_PACKAGE_BIN is not set";
    WorkDir office;
    PtyProgram p(Launch(InstalledBin() + "/krx0").Args({"CREDIT"}).In(office.path()));
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    EXPECT_EQ(p.Text(2, 1, 3), "╔══") << p.Dump();
    EXPECT_TRUE(p.WaitForText(4, 26, "K R X   D I R E C T   A C C E S S")) << p.Dump();
    p.Type(" ");
    ASSERT_TRUE(p.WaitForText(12, 20, "WARNING: Could not find DEFAULT.DAT")) << p.Dump();
    ASSERT_TRUE(p.WaitForText(3, 36, "MAIN MENU", 15)) << p.Dump();
    EXPECT_EQ(p.Text(1, 72, 8), "SCREEN 0");
    EXPECT_TRUE(p.WaitForText(8, 12, "1  Credit report inquiries")) << p.Dump();
    p.F(1);
    ASSERT_TRUE(p.WaitForText(4, 1, "KRX DIRECT ACCESS - OPERATOR'S HELP")) << p.Dump();
    p.Key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(p.WaitForText(3, 36, "MAIN MENU")) << p.Dump();
    ASSERT_NO_FATAL_FAILURE(QuitWithF9(p));
}

TEST(InstalledPackage, EmptyOfficeDirectoryWarnsAndTheDefaultsEditorCreatesDefaults) {
    if (InstalledBin().empty()) GTEST_SKIP() << "KRX_PACKAGE_BIN is not set";
    WorkDir office;
    PtyProgram p(Launch(InstalledBin() + "/krx0").Args({"CREDIT"}).In(office.path()));
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    p.Type(" ");
    ASSERT_TRUE(p.WaitForText(12, 20, "WARNING: Could not find DEFAULT.DAT")) << p.Dump();
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0", 15)) << p.Dump();
    p.Type("9");
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 8")) << p.Dump();
    // A value that fills its field moves on by itself; shorter ones need Enter.
    p.Type("1234567\r5550100\rP10Y120030T31");
    p.F(10);
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0", 30)) << p.Dump();
    EXPECT_EQ(office.Read("DEFAULT.DAT").value_or(""),
              "1234567\r\n5550100\r\nP\r\n1\r\n0\r\nY\r\n1200\r\n30\r\nT\r\n3\r\n1\r\n\r\n");
    p.F(1);  // the installed help text
    EXPECT_TRUE(p.WaitForText(3, 33, "* HELP SCREEN *")) << p.Dump();
    p.Key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();
    ASSERT_NO_FATAL_FAILURE(QuitWithF9(p));
    EXPECT_EQ(p.RestoreProblems(), "");
}

// Every path of the installed system that a man page names is there.
TEST(InstalledPackage, TheManPagesNamePathsThatExist) {
    if (InstalledBin().empty()) GTEST_SKIP() << "KRX_PACKAGE_BIN is not set";
    std::string prefix = std::filesystem::path(InstalledBin()).parent_path().string();
    int named = 0;
    for (const char* page : {"krx", "krx-bureau", "krx-ledger", "krx-import", "krx-purge"}) {
        int status = 0;
        std::string text = Output("gzip -dc " + prefix + "/share/man/man1/" + page + ".1.gz", status);
        ASSERT_EQ(status, 0) << page;
        for (size_t at = text.find(prefix + "/"); at != std::string::npos;
             at = text.find(prefix + "/", at + 1)) {
            std::string path = text.substr(at, text.find_first_of(" \n", at) - at);
            if (path.back() == '.') path.pop_back();
            EXPECT_TRUE(std::filesystem::exists(path)) << page << ": " << path;
            ++named;
        }
    }
    EXPECT_GE(named, 5);
}

// Where a Debian package keeps its documentation: the README, the guide, the copyright and the
// changelog.
TEST(InstalledPackage, TheDocumentationIsInTheDocFolder) {
    if (InstalledBin().empty()) GTEST_SKIP() << "KRX_PACKAGE_BIN is not set";
    std::string doc = std::filesystem::path(InstalledBin()).parent_path().string() + "/share/doc/krx/";
    for (const char* name : {"README.md", "guide.md", "copyright", "changelog.gz", "krx.conf.example"})
        EXPECT_TRUE(std::filesystem::is_regular_file(doc + name)) << name;
    std::ifstream readme(doc + "README.md");
    std::string first;
    std::getline(readme, first);
    EXPECT_EQ(first.rfind("# ", 0), 0u) << first;
}

// apropos krx and man -k krx find the system's page by its NAME line, and each page says what the
// exit statuses mean.
TEST(InstalledPackage, TheManPagesNameKrxAndTheirExitStatus) {
    if (InstalledBin().empty()) GTEST_SKIP() << "KRX_PACKAGE_BIN is not set";
    std::string prefix = std::filesystem::path(InstalledBin()).parent_path().string();
    for (const char* page : {"krx", "krx-bureau"}) {
        int status = 0;
        std::string text = Output("gzip -dc " + prefix + "/share/man/man1/" + page + ".1.gz", status);
        ASSERT_EQ(status, 0) << page;
        size_t name = text.find(".SH NAME\n");
        ASSERT_NE(name, std::string::npos) << page;
        EXPECT_EQ(text.substr(name + 9, 3), "krx") << page;
        EXPECT_NE(text.find("\n.SH EXIT STATUS\n"), std::string::npos) << page;
    }
}

// The demo office folder comes with the package as an example: copied from there, it is an office
// to try the system in, with nothing of an earlier run in it, and the guide's walk-through works in
// it: the applicants imported, then the menu.
TEST(InstalledPackage, TheDemoCopiedFromTheExamplesImportsAndRunsTheMenu) {
    if (InstalledBin().empty()) GTEST_SKIP() << "KRX_PACKAGE_BIN is not set";
    std::string prefix = std::filesystem::path(InstalledBin()).parent_path().string();
    std::string examples = prefix + "/share/doc/krx/examples/demo";
    WorkDir home;
    std::filesystem::copy(examples, home.Path("office"), std::filesystem::copy_options::recursive);
    for (const char* name : {"DEFAULT.DAT", "krx.conf", "applicants.csv", "drive-a", "drive-b"})
        EXPECT_TRUE(std::filesystem::exists(home.Path("office/") + name)) << name;
    for (const char* name : {"KRX.LCK", "CLIENT.DAT", "applicants.rejects.csv", "LPT1.TXT"})
        EXPECT_FALSE(std::filesystem::exists(home.Path("office/") + name)) << name;

    int status = 0;
    // Without the test's own KRX_ variable, which krx-import would name as no setting.
    std::string said = Output("cd " + home.Path("office") + " && env -u KRX_PACKAGE_BIN " + InstalledBin() +
                                  "/krx-import credit applicants.csv 2>&1",
                              status);
    EXPECT_EQ(WEXITSTATUS(status), 1) << said;  // one row refused, as the guide shows
    EXPECT_EQ(said.rfind("applicants.csv: 4 rows read, 1 refused:\n", 0), 0u) << said;
    EXPECT_NE(said.find("3 requests added to CLIENT.DAT"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::exists(home.Path("office/CLIENT.DAT")));
    EXPECT_TRUE(std::filesystem::exists(home.Path("office/applicants.rejects.csv")));

    PtyProgram p(Launch(InstalledBin() + "/krx0").Args({"CREDIT"}).In(home.Path("office")));
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    p.Type(" ");
    ASSERT_TRUE(p.WaitForText(3, 36, "MAIN MENU")) << p.Dump();
    p.F(9);
    auto exit = p.WaitExit();
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->Success()) << exit->Describe();
}

TEST(InstalledPackage, EveryNameAnswersHelpAndVersion) {
    if (InstalledBin().empty()) GTEST_SKIP() << "KRX_PACKAGE_BIN is not set";
    for (int n = 0; n <= 5; ++n) {
        std::string name = InstalledBin() + "/krx" + std::to_string(n);
        int status = 0;
        EXPECT_NE(Output(name + " --version </dev/null", status).find(kVersion), std::string::npos);
        EXPECT_EQ(status, 0);
        EXPECT_NE(Output(name + " --help </dev/null", status).find("Usage: krx" + std::to_string(n)),
                  std::string::npos);
        EXPECT_EQ(status, 0);
    }
    int status = 0;
    EXPECT_NE(Output(InstalledBin() + "/krx-bureau --help", status).find("Usage: krx-bureau"),
              std::string::npos);
    EXPECT_EQ(status, 0);
    EXPECT_NE(Output(InstalledBin() + "/krx-ledger --help", status).find("Usage: krx-ledger"),
              std::string::npos);
    EXPECT_EQ(status, 0);
    EXPECT_NE(Output(InstalledBin() + "/krx-import --help", status).find("Usage: krx-import"),
              std::string::npos);
    EXPECT_EQ(status, 0);
    EXPECT_NE(Output(InstalledBin() + "/krx-purge --help", status).find("Usage: krx-purge"),
              std::string::npos);
    EXPECT_EQ(status, 0);
    for (const char* command : {"krx-bureau", "krx-purge"}) {
        EXPECT_NE(Output(InstalledBin() + "/" + command + " -V", status).find(kVersion), std::string::npos)
            << command;
        EXPECT_EQ(status, 0) << command;
    }
    std::string prefix = std::filesystem::path(InstalledBin()).parent_path().string();
    EXPECT_TRUE(std::filesystem::exists(prefix + "/share/man/man1/krx-import.1.gz"));
    EXPECT_TRUE(std::filesystem::exists(prefix + "/share/man/man1/krx-ledger.1.gz"));
    EXPECT_TRUE(std::filesystem::exists(prefix + "/share/man/man1/krx-purge.1.gz"));
}

}  // namespace
}  // namespace krx::e2e
