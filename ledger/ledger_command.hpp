// krx-ledger: the inquiry ledger checked and read for an auditor.
//
//   krx-ledger verify [--noted N:CHAIN] [FILE]   the chain, every line's form, the numbers in order
//   krx-ledger list [--since DATE] [--operator XX] [FILE]   the events as a table
//   krx-ledger csv [--since DATE] [--operator XX] [FILE]    the same events as CSV
//
// FILE is the ledger the office's settings name (LEDGER in krx.conf of the working directory, or
// KRX_LEDGER) when not given. Exit status: 0 done (the ledger intact, every line whole); 1 the
// ledger is not intact, a line could not be read, or a line was cut short by an interrupted write
// (each is named; the verdict says when the cut lines are the only fault); 2 it cannot be told: the
// key or the file cannot be read, or the command line is wrong.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace krx {

// args: the command line without the program's name. default_ledger: the ledger the settings name.
int RunLedgerCommand(const std::vector<std::string>& args, const std::string& default_ledger,
                     std::ostream& out, std::ostream& err);

}  // namespace krx
