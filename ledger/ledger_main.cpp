// krx-ledger: see ledger_command.hpp.
#include <iostream>

#include "ledger/ledger_command.hpp"
#include "platform/base/settings.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The ledger the office's settings name, as the programs started in this folder take them.
    krx::Settings settings = krx::Settings::ForOffice();
    return krx::RunLedgerCommand(args, settings.ledger, std::cout, std::cerr);
}
