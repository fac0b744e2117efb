// krx-import, run in the office folder: adds the rows of a CSV file to the request file that the
// entry program of their kind uses (CLIENT.DAT, SOCSEC.DAT, DECODE.DAT, found from DEFAULT.DAT's
// data drive and krx.conf as the entry programs find it), after the requests already there.
//
// The request file is written once, atomically, with its .BAK, while the office lock is held: a copy
// of the system running in the folder makes the import say so and change nothing. Refused rows go
// to the reject report (reject_report.hpp); a run that refuses nothing leaves an earlier report where
// it is and says that it is there. Exit status 0 when every row was taken, 1 when some were
// refused, 2 on a usage or file error or when the office is in use, with nothing changed.
#pragma once
#include <string>
#include <vector>

#include "platform/base/clock.hpp"
#include "platform/base/settings.hpp"

namespace krx {

inline constexpr int kImportAllTaken = 0;
inline constexpr int kImportSomeRefused = 1;
inline constexpr int kImportNothingDone = 2;

struct ImportRun {
    // What goes to standard output and to standard error.
    std::string out, err;
    int status = kImportNothingDone;
};

// args: the arguments after the program name. clock: today's date, against which dates of birth
// are checked. office: the office folder ("" = the working directory), whose DEFAULT.DAT, request
// files and lock count, and from which a relative input name is taken.
ImportRun RunImport(const std::vector<std::string>& args, const Settings& settings, Clock& clock,
                    const std::string& office = "");

// What --help prints.
std::string ImportUsage();

}  // namespace krx
