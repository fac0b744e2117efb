/*
 * Carries the steps that entry programs take around their editing: finding the request files,
 * asking whether to start afresh, reporting a file that failed to load, cleaning values and
 * switching to the next program. The shared state passes the paths and settings on between them.
 */
#include "entry/common/entry_routines.hpp"

#include "commons/defaults_file.hpp"
#include "platform/base/fit_text.hpp"
#include "requests/kept_aside.hpp"

namespace krx {
namespace {}  // namespace

void PrepareStartedAlone(Program& p) {
    SharedState& G = p.G;
    // Either sign of an earlier start-up is enough to leave the paths and settings alone.
    if (G.STARTED || !G.DEFAULTFILE.empty()) return;
    FindRequestFiles(G, p.sys.files);
}

void FindRequestFiles(SharedState& G, FileStore& files) {
    if (!LoadDefaults(G, files)) {
        G.PAUSE = "2";
        G.DRIVE = "";
    }
    SetRequestPaths(G);
}

bool AskCreateNewData(Program& p, bool loaded) {
    InputTexts labels{}, values{}, results{};
    InputWidths widths{};
    labels[1] = "Create new data (Y/N)";
    widths[1] = 1;
    values[1] = loaded ? "N" : "Y";
    p.FieldInput(1, labels, widths, values, results);
    // Any answer other than Y or y, an empty one included, means no.
    return results[1] == "Y" || results[1] == "y";
}

void ReportLoadFailure(Program& p, const std::string& name, const LoadFault& fault) {
    // Kept aside before anything is shown, so that no key the operator presses next can replace it.
    std::string kept;
    // An unreadable file cannot be copied, so kept stays empty and only the fault is shown.
    if (fault.kind != LoadFaultKind::Unreadable) {
        KeptAside copy = KeepAside(p.sys.files, name);
        kept = copy.result.ok() ? "kept as " + copy.name : "not kept aside: " + copy.result.Reason();
    }
    p.ShowMessage(std::string(kLoadFailed));
    std::string detail = DescribeLoadFault(name, fault);
    if (kept.empty()) {
        p.ShowMessage(FitWithin(detail, name));
    } else if (detail.size() + 2 + kept.size() <= kRowWidth) {
        p.ShowMessage(detail + "; " + kept);
    } else {
        p.ShowMessage(FitWithin(detail, name));
        p.ShowMessage(FitWithin("The file was " + kept, name));
    }
}

std::string Cleaned(std::string value, const std::vector<std::string>& bare_masks) {
    // Trimming comes first so that " -  - " still matches the mask "-  -".
    Trim(value);
    for (const auto& mask : bare_masks)
        if (value == mask) return "";
    return value;
}

void LeaveEntryProgram(Program& p, int function_key, const std::string& access) {
    // The cases have no break because these calls do not return; if SwitchTo came back for F7,
    // control would run on into F8.
    switch (function_key) {
        case 7:
            p.G.ACCESS = access;
            p.SwitchTo(ProgramId::KRX4);
        case 8:
            p.SwitchTo(ProgramId::KRX5);
        case 9:
            p.con.Cls();
            p.EndSystem();
        default:
            p.SwitchTo(ProgramId::KRX0);
    }
}

}  // namespace krx
