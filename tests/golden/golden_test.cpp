// Every stored screen and form as the operator first meets it, kept as a picture in tests/golden/
// (README.md there): the test draws each on the headless system and compares it with its file,
// printing the rows that differ. KRX_GOLDEN_UPDATE=1 (scripts/golden --update) writes the files
// anew after an intended change instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "commons/defaults_file.hpp"
#include "drive/headless.hpp"
#include "drive/headless_picture.hpp"
#include "forms/form_tables.hpp"
#include "platform/base/version.hpp"
#include "requests/request_files.hpp"
#include "tests/harness/test_names.hpp"
#include "tests/unit/entry/entry_fixture.hpp"

namespace krx::test {
namespace {

const std::vector<std::string> kDemoDefaults = {"1234567", "555-0100", "P", "1", "1", "Y",
                                                "1200",    "30",       "T", "3", "1", ""};

// The version on the intro is written by name: a new version leaves the pictures as they are.
const std::vector<Placeholder> kPlaceholders = {{5, 42, kVersion, "{VERSION}"}};

// An office folder with its DEFAULT.DAT.
void Office(Headless& h) { h.WriteFile("DEFAULT.DAT", DefaultsFile(kDemoDefaults)); }

// The main menu program started in the run mode, the keys typed.
void Menu(Headless& h, const std::string& mode, const std::string& keys = "") {
    Office(h);
    h.keys.Type(keys);
    h.Run(ProgramId::KRX0, mode);
}

// An office started past the intro, as an entry or access program finds it.
void Started(Headless& h, const std::string& mode = "CREDIT") {
    Office(h);
    h.G.MODE = mode;
    h.G.STARTED = kYes;
    h.G.PAUSE = "1";
    h.G.CLIENTFILE = "CLIENT.DAT";
    h.G.DECODEFILE = "DECODE.DAT";
    h.G.SOCSECFILE = "SOCSEC.DAT";
    h.G.DEFAULTFILE = "DEFAULT.DAT";
}

// An entry program at its empty form (the new file's question answered), then with keys typed.
void Entry(Headless& h, ProgramId program, const std::string& keys = "") {
    Started(h);
    h.keys.Type("\r").Type(keys);
    h.Run(program);
}

struct GoldenScreen {
    std::string name;
    // Brings the headless system to the screen; the picture is taken where it then waits for a key.
    std::function<void(Headless&)> show;
};

const std::vector<GoldenScreen>& Screens() {
    static const std::vector<GoldenScreen> screens = {
        {"intro", [](Headless& h) { Menu(h, "CREDIT"); }},
        {"menu_credit", [](Headless& h) { Menu(h, "CREDIT", " "); }},
        {"menu_dtec", [](Headless& h) { Menu(h, "", " "); }},
        {"credit_entry_empty", [](Headless& h) { Entry(h, ProgramId::KRX1); }},
        {"credit_entry_filled",
         [](Headless& h) {
             Entry(h, ProgramId::KRX1,
                   FormKeys(CreditForm(), {{1, "SMITH"},
                                           {2, "JOHN"},
                                           {3, "Q"},
                                           {5, "123456789"},
                                           {6, "010260"},
                                           {11, "ACME CORP"},
                                           {12, "CLERK"},
                                           {13, "12"},
                                           {14, "MAIN ST APT 4"},
                                           {16, "SPRINGFIELD"},
                                           {17, "IL"},
                                           {18, "62701"}}));
         }},
        {"decode_entry_empty", [](Headless& h) { Entry(h, ProgramId::KRX2); }},
        {"decode_entry_filled",
         [](Headless& h) {
             Entry(h, ProgramId::KRX2,
                   FormKeys(DecodeForm(), {{1, "1234567"}, {2, "7654321"}, {3, "1112223"}}));
         }},
        {"socsec_entry_empty", [](Headless& h) { Entry(h, ProgramId::KRX3); }},
        {"socsec_entry_filled",
         [](Headless& h) {
             Entry(h, ProgramId::KRX3, FormKeys(SocsecForm(), {{1, "123456789"}, {2, "987654321"}}));
         }},
        {"defaults_editor",
         [](Headless& h) {
             Started(h);
             h.Run(ProgramId::KRX5);
         }},
        {"access_form",
         [](Headless& h) {
             Started(h);
             ReadDefaultsAtStart(h.sys, h.G);
             ClientRecord consumer{};
             consumer[1] = "SMITH";
             consumer[2] = "JOHN";
             consumer[5] = "123-45-6789";
             PutClientTable(h.G, {consumer});
             h.G.CLIENTLOADED = kYes;
             h.G.ACCESS = "CREDIT";
             h.Run(ProgramId::KRX4);
         }},
        {"one_moment", [](Headless& h) { h.RunRoutine([](Program& p) { p.OneMoment(); }); }},
        {"help_first_page",
         [](Headless& h) {
             h.keys.Type(" ").Press(key::F(1));
             Menu(h, "CREDIT");
         }},
        {"startup_report",
         [](Headless& h) {
             h.settings.LoadText("COMM1 = /dev/ttyUSB0\n");
             Menu(h, "CREDIT");
         }},
    };
    return screens;
}

std::string GoldenPath(const std::string& name) { return KRX_SOURCE_DIR "/tests/golden/" + name + ".txt"; }

class Golden : public ::testing::TestWithParam<GoldenScreen> {};

TEST_P(Golden, TheScreenIsAsItsPicture) {
    Headless h;
    GetParam().show(h);
    ScreenPicture actual = PictureOf(h.screen(), kPlaceholders);
    for (const auto& cell : actual.unmarked)
        ADD_FAILURE() << cell
                      << " has no mark: give it one in drive/headless_picture and tests/golden/README.md";

    std::string path = GoldenPath(GetParam().name);
    const char* update = std::getenv("KRX_GOLDEN_UPDATE");
    if (update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual.Text();
        std::printf("written %s\n", path.c_str());
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing: scripts/golden --update writes it";
    std::ostringstream stored;
    stored << in.rdbuf();
    std::string diff = PictureDiff(ScreenPicture::Parse(stored.str()), actual);
    if (!diff.empty())
        ADD_FAILURE() << GetParam().name << " differs from " << path
                      << " (scripts/golden --update rewrites it after an intended change):\n"
                      << diff;
}

INSTANTIATE_TEST_SUITE_P(Screens, Golden, ::testing::ValuesIn(Screens()), ByName());

}  // namespace
}  // namespace krx::test
