/*
 * Turns a program id into a new program object, and the name the executable was started under into
 * an id; both fall back to the main menu, so neither has a failure to report.
 */
#include "app/programs.hpp"

#include <cctype>

#include "access/access_program.hpp"
#include "defaults/defaults_editor.hpp"
#include "entry/credit/credit_entry.hpp"
#include "entry/decode/decode_entry.hpp"
#include "entry/socsec/socsec_entry.hpp"
#include "menu/main_menu.hpp"

namespace krx {

std::unique_ptr<Program> MakeProgram(ProgramId id, Platform& sys, SharedState& G) {
    switch (id) {
        case ProgramId::KRX0:
            return std::make_unique<MainMenu>(sys, G);
        case ProgramId::KRX1:
            return std::make_unique<CreditEntry>(sys, G);
        case ProgramId::KRX2:
            return std::make_unique<DecodeEntry>(sys, G);
        case ProgramId::KRX3:
            return std::make_unique<SocsecEntry>(sys, G);
        case ProgramId::KRX4:
            return std::make_unique<AccessProgram>(sys, G);
        case ProgramId::KRX5:
            return std::make_unique<DefaultsEditor>(sys, G);
        case ProgramId::End:
            break;
    }
    // ProgramId::End leaves the switch and gets the main menu too, so the caller always receives
    // an object.
    return std::make_unique<MainMenu>(sys, G);
}

ProgramId ProgramForName(const std::string& argv0) {
    // Without a slash the whole name counts; "/usr/bin/krx4" gives "krx4".
    std::string base =
        argv0.substr(argv0.find_last_of('/') == std::string::npos ? 0 : argv0.find_last_of('/') + 1);
    // The length is tested first, so the four indexes below are in range.
    if (base.size() == 4 && std::tolower(static_cast<unsigned char>(base[0])) == 'k' &&
        std::tolower(static_cast<unsigned char>(base[1])) == 'r' &&
        std::tolower(static_cast<unsigned char>(base[2])) == 'x' && base[3] >= '0' && base[3] <= '5')
        return static_cast<ProgramId>(base[3] - '0');
    return ProgramId::KRX0;
}

}  // namespace krx
