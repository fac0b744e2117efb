/*
 * Answers the options that need no running program. The arguments are scanned from left to right
 * and the first one that begins with a dash settles the outcome, while plain words are passed
 * over. The name the executable was started under selects which program the help and usage texts
 * describe.
 */
#include "app/usage.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/programs.hpp"
#include "platform/base/data_dir.hpp"
#include "platform/base/version.hpp"

namespace krx {
namespace {

// PrintHelp uses the program id's number as the index here, so the entries must stay in the order
// KRX0 to KRX5. The id comes from ProgramForName, which yields only those six.
const char* const kWhat[] = {
    "the main menu: starts every other program",    "credit report inquiry entry (CLIENT.DAT)",
    "subscriber decode entry (DECODE.DAT)",         "social security (DTEC) entry (SOCSEC.DAT)",
    "bureau access: one call to the credit bureau", "the defaults editor (DEFAULT.DAT)",
};

// The caller picks the stream: standard output as part of the help, standard error after a wrong
// option.
void PrintUsage(std::FILE* out, const char* name, ProgramId id) {
    std::fprintf(out, "Usage: %s%s\n", name, id == ProgramId::KRX0 ? " [CREDIT]" : "");
    std::fprintf(out, "       %s -h | --help | -V | --version\n", name);
}

void PrintHelp(const char* name, ProgramId id) {
    PrintUsage(stdout, name, id);
    std::printf("\nKRX direct access terminal, %s.\n", kWhat[static_cast<int>(id)]);
    if (id == ProgramId::KRX0)
        std::printf("CREDIT offers the full menu; any other word, or none, the DTEC service menu.\n");
    if (id == ProgramId::KRX4)
        std::printf(
            "Started on its own it asks \"DEBUG (Y/N):\" and \"ACCESS:\" (CREDIT, DECODE, SOCSEC,\n"
            "ALL, KSR).\n");
    std::printf(
        "\nThe programs krx0 ... krx5 are one executable chosen by its name; operators\n"
        "start krx0. The working directory holds DEFAULT.DAT, the request files and\n"
        "krx.conf, which names the serial ports (COM1, COM2: a device such as\n"
        "/dev/ttyUSB0, tcp:HOST:PORT for a serial device server, tls:HOST:PORT for a\n"
        "modem gateway over TLS, or \"sim\" for the built-in simulator), the printers\n"
        "(LPT1 ... LPT9: a device, a file or |command) and the drive folders (A ... E);\n"
        "KRX_<KEY> environment variables override it.\n"
        "Needs a terminal of at least 80 columns by 25 rows. See krx(1).\n");
    std::printf("The installed screens and help text: %s\n", InstalledDataDir().c_str());
}

// The whole argument must match, so "-hV" or "--hel" is neither option and ends as a usage error.
bool Is(const char* arg, const char* short_form, const char* long_form) {
    return std::strcmp(arg, short_form) == 0 || std::strcmp(arg, long_form) == 0;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv) {
    const char* base = std::strrchr(argv[0], '/');
    base = base ? base + 1 : argv[0];
    ProgramId id = ProgramForName(argv[0]);
    // With "CREDIT -V -x" the word is skipped, -V prints the version and returns 0, and -x is
    // never looked at.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // An empty argument also counts as a word, since its first character is the terminator; a
        // lone "-" goes on to the usage error.
        if (arg[0] != '-') continue;  // a word: the run mode
        if (Is(arg, "-V", "--version")) {
            std::printf("%s (KRX direct access terminal) %s\n", base, kVersion);
            return 0;
        }
        if (Is(arg, "-h", "--help")) {
            PrintHelp(base, id);
            return 0;
        }
        std::fprintf(stderr, "%s: %s is not an option\n", base, arg);
        PrintUsage(stderr, base, id);
        return 2;
    }
    return std::nullopt;
}

}  // namespace krx
