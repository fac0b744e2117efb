#include "app/usage.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/programs.hpp"
#include "platform/base/data_dir.hpp"
#include "platform/base/version.hpp"

namespace krx {
namespace {

const char* const kWhat[] = {
    "the main menu: starts every other program",    "credit report inquiry entry (CLIENT.DAT)",
    "subscriber decode entry (DECODE.DAT)",         "social security (DTEC) entry (SOCSEC.DAT)",
    "bureau access: one call to the credit bureau", "the defaults editor (DEFAULT.DAT)",
};

void PrintHelp(const char* name, ProgramId id) {
    std::printf("Usage: %s%s\n", name, id == ProgramId::KRX0 ? " [CREDIT]" : "");
    std::printf("       %s --help | --version\n\n", name);
    std::printf("KRX direct access terminal, %s.\n", kWhat[static_cast<int>(id)]);
    if (id == ProgramId::KRX0)
        std::printf("CREDIT offers the full menu; any other word, or none, the DTEC service menu.\n");
    if (id == ProgramId::KRX4)
        std::printf(
            "Started on its own it asks \"DEBUG (Y/N):\" and \"ACCESS:\" (CREDIT, DECODE, SOCSEC, ALL, "
            "KSR).\n");
    std::printf(
        "\nThe programs krx0 ... krx5 are one executable chosen by its name; operators start krx0.\n"
        "The working directory holds DEFAULT.DAT, the request files and krx.conf, which names the\n"
        "serial ports (COM1, COM2: a device or \"sim\"), the printers (LPT1 ... LPT9: a device, a file or\n"
        "|command) and the drive folders (A ... E); KRX_<KEY> environment variables override it.\n"
        "Needs a terminal of at least 80 columns by 25 rows. See krx(1).\n");
    std::printf("The installed screens and help text: %s\n", InstalledDataDir().c_str());
}

}  // namespace

bool AnswerStandardOption(int argc, char** argv) {
    if (argc < 2) return false;
    const char* base = std::strrchr(argv[0], '/');
    base = base ? base + 1 : argv[0];
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s (KRX direct access terminal) %s\n", base, kVersion);
        return true;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        PrintHelp(base, ProgramForName(argv[0]));
        return true;
    }
    return false;
}

}  // namespace krx
