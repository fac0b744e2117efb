// krx-import: applicants from a CSV file into the office's request files (import_command.hpp).
#include <cstdio>
#include <string>
#include <vector>

#include "import/import_command.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    krx::RealClock clock;
    krx::ImportRun run = krx::RunImport(args, krx::Settings::ForOffice(), clock);
    std::fputs(run.err.c_str(), stderr);
    std::fputs(run.out.c_str(), stdout);
    return run.status;
}
