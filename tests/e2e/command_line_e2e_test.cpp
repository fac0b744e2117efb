// The real executable's command line, answered before anything needs a terminal: help and version
// in both spellings on standard output, anything else that begins with "-" a usage error on
// standard error with status 2, never taken as a run mode.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "platform/base/version.hpp"

namespace krx::e2e {
namespace {

struct Answer {
    int status = -1;
    std::string out, err;
};

// Runs the program with stdin from /dev/null, so that one which went on to need a terminal fails.
Answer RunCommand(const WorkDir& work, const std::string& program, const std::string& args) {
    std::string command =
        "cd " + work.path() + " && " + program + " " + args + " </dev/null 2>" + work.Path("err.txt");
    Answer a;
    FILE* p = ::popen(command.c_str(), "r");
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) a.out.append(buf, n);
    int raw = ::pclose(p);
    a.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    a.err = work.Read("err.txt").value_or("");
    return a;
}

Answer RunProgram(const WorkDir& work, int program, const std::string& args) {
    return RunCommand(work, KrxProgram(program), args);
}

// The folder of the executables.
std::string BinDir() { return KrxProgram(0).substr(0, KrxProgram(0).size() - 4); }

TEST(CommandLine, OptionsAreAnsweredAndAnythingElseWithADashIsAUsageError) {
    struct Case {
        int program;
        std::string args;
        int status;
        std::string out, err;  // parts each must hold; "" for nothing at all
    } cases[] = {
        {0, "--help", 0, "Usage: krx0 [CREDIT]", ""},
        {0, "-h", 0, "Usage: krx0 [CREDIT]", ""},
        {3, "-h", 0, "Usage: krx3\n", ""},
        {0, "--version", 0, "krx0 (KRX direct access terminal) 1.11", ""},
        {5, "-V", 0, "krx5 (KRX direct access terminal) 1.11", ""},
        {0, "CREDIT -h", 0, "Usage: krx0", ""},
        {0, "-x", 2, "", "krx0: -x is not an option\nUsage: krx0 [CREDIT]\n"},
        {0, "--credit", 2, "", "krx0: --credit is not an option\n"},
        {1, "-", 2, "", "krx1: - is not an option\nUsage: krx1\n"},
        {0, "-x --help", 2, "", "krx0: -x is not an option"},
    };
    WorkDir work;
    for (const auto& c : cases) {
        SCOPED_TRACE("krx" + std::to_string(c.program) + " " + c.args);
        Answer a = RunProgram(work, c.program, c.args);
        EXPECT_EQ(a.status, c.status);
        if (c.out.empty())
            EXPECT_EQ(a.out, "");
        else
            EXPECT_NE(a.out.find(c.out), std::string::npos) << a.out;
        if (c.err.empty())
            EXPECT_EQ(a.err, "");
        else
            EXPECT_NE(a.err.find(c.err), std::string::npos) << a.err;
    }
    EXPECT_FALSE(work.Read("KRX.LCK")) << "answered before the office folder is locked";

    // A word is a run mode: the program goes on, and here finds no terminal.
    Answer run = RunProgram(work, 0, "CREDIT");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("krx0: standard input and output must be a terminal"), std::string::npos)
        << run.err;
}

// The commands beside the programs answer -h and -V as the programs do, and their usage says so.
TEST(CommandLine, TheCommandsAnswerHelpAndVersionInBothSpellings) {
    WorkDir work;
    for (const std::string name : {"krx0", "krx-import", "krx-ledger", "krx-purge", "krx-bureau"}) {
        for (const char* help : {"-h", "--help"}) {
            SCOPED_TRACE(name + " " + help);
            Answer a = RunCommand(work, BinDir() + name, help);
            EXPECT_EQ(a.status, 0);
            EXPECT_EQ(a.out.rfind("Usage: " + name + " ", 0), 0u) << a.out;
            EXPECT_NE(a.out.find("\n       " + name + " -h | --help | -V | --version\n"), std::string::npos)
                << a.out;
            EXPECT_EQ(a.err, "");
        }
        for (const char* version : {"-V", "--version"}) {
            SCOPED_TRACE(name + " " + version);
            Answer a = RunCommand(work, BinDir() + name, version);
            EXPECT_EQ(a.status, 0);
            EXPECT_EQ(a.out, name + " (KRX direct access terminal) " + kVersion + "\n");
            EXPECT_EQ(a.err, "");
        }
    }
    EXPECT_FALSE(work.Read("KRX.LCK"));
}

// Help is read in the same 80-column terminal the programs need: no line of it wraps.
TEST(CommandLine, EveryHelpFitsAnEightyColumnTerminal) {
    WorkDir work;
    std::string bin = BinDir();
    for (const char* name : {"krx0", "krx1", "krx2", "krx3", "krx4", "krx5", "krx-bureau", "krx-import",
                             "krx-ledger", "krx-purge"}) {
        FILE* p = ::popen(("cd " + work.path() + " && " + bin + name + " --help </dev/null").c_str(), "r");
        char line[512];
        int lines = 0;
        while (std::fgets(line, sizeof line, p)) {
            ++lines;
            std::string text = line;
            if (text.ends_with("\n")) text.pop_back();
            EXPECT_LE(text.size(), 80u) << name << ": " << text;
        }
        EXPECT_EQ(::pclose(p), 0) << name;
        EXPECT_GT(lines, 3) << name;
    }
}

TEST(CommandLine, HelpNamesEveryKindOfPort) {
    WorkDir work;
    Answer a = RunProgram(work, 0, "--help");
    for (const char* kind : {"/dev/ttyUSB0", "tcp:HOST:PORT", "tls:HOST:PORT", "\"sim\""})
        EXPECT_NE(a.out.find(kind), std::string::npos) << kind << "\n" << a.out;
}

}  // namespace
}  // namespace krx::e2e
