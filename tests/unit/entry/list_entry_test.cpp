/*
 * Runs the two programs that edit a list of 15 entries, DECODE (KRX2) and SOCSEC (KRX3), from the
 * opening question to the exit key. A test prepares the request file or the shared state, queues
 * the answer and the keys, and runs the program once. It then compares the screen, the shared
 * entries, the file on disk and the programs started. Most rules hold for both programs, so
 * several tests loop over the two ids.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/unit/entry/entry_fixture.hpp"

namespace krx::test {
namespace {

const std::string kLoadFailed = "An error was encountered while loading that file";
const std::string kOnlyKeys = "Only function keys F1, F4, F7, F8, F9 and F10 are valid here";

std::string F(int n) { return key::F(n); }

// The 15 entries with the given ones filled.
std::vector<std::string> Entries(const std::map<int, std::string>& filled) {
    // The map's keys are entry numbers from 1, the vector's indexes start at 0, hence k - 1; a
    // number outside 1..15 would write past the vector.
    std::vector<std::string> e(15);
    for (const auto& [k, v] : filled) e[static_cast<size_t>(k - 1)] = v;
    return e;
}

// One list program with its request file. Run queues the answer to the opening question and then
// the keys before it starts the program, so files and shared state must be set up before Run is
// called.
struct List : EntrySystem {
    ProgramId id;
    std::string file;
    explicit List(ProgramId program, const std::string& mode = "CREDIT")
        : EntrySystem(mode), id(program), file(program == ProgramId::KRX2 ? "DECODE.DAT" : "SOCSEC.DAT") {}
    RunResult Run(const std::string& answer, const std::vector<std::string>& keys = {}) {
        Type(answer);
        Send(keys);
        return h.Run(id);
    }
    const ListEntries& Shared() const { return id == ProgramId::KRX2 ? h.G.DECODE : h.G.SOCSEC; }
    // Drops element 0, as entries are numbered from 1, so that the result compares directly with
    // the 15 lines of Entries.
    std::vector<std::string> SharedList() const { return {Shared().begin() + 1, Shared().end()}; }
};

TEST(DecodeEntry, FileRoundTripAndLoadFailures) {
    std::vector<std::string> codes =
        Entries({{1, "ABC123"}, {2, "X"}, {9, std::string(15, 'Z')}, {15, "LAST"}});
    // The short number and the one with blanks inside must come back unchanged, so loading may
    // neither pad nor close up an entry.
    std::vector<std::string> numbers = Entries({{1, "123-45-6789"}, {2, "123-45-67"}, {9, "1 3- 5-6789"}});
    for (ProgramId id : {ProgramId::KRX2, ProgramId::KRX3}) {
        const auto& request = id == ProgramId::KRX2 ? codes : numbers;
        List k(id);
        k.h.WriteFile(k.file, Lines(request));
        RunResult r = k.Run("n\r", {F(10)});
        EXPECT_EQ(k.File(k.file), Lines(request));
        // A write that replaces a file keeps the old one as .BAK, so a missing .BAK shows that F10
        // did not write. Taking 4 characters off "DECODE.DAT" leaves "DECODE".
        EXPECT_FALSE(k.h.ReadFile(k.file.substr(0, k.file.size() - 4) + ".BAK"))
            << "unchanged: not written again";
        EXPECT_EQ(r.started.back(), ProgramId::KRX0);
        EXPECT_TRUE(id == ProgramId::KRX2 ? k.h.G.DECODELOADED : k.h.G.SOCSECLOADED);
    }

    auto longer = codes;
    longer.push_back("SIXTEENTH");
    List more(ProgramId::KRX2);
    more.h.WriteFile("DECODE.DAT", Lines(longer));
    more.Run("n\r", {F(10)});
    EXPECT_EQ(more.File("DECODE.DAT"), Lines(codes)) << "lines after the fifteenth are dropped";

    // Fifteen empty lines are 30 bytes of CR LF; substr(2) cuts off the first pair and leaves 14
    // lines. The 16 characters are one more than a decode entry holds.
    struct Case {
        std::string name;
        std::optional<std::string> contents;
    } failures[] = {{"14 lines", Lines(Entries({})).substr(2)},
                    {"empty", ""},
                    {"missing", std::nullopt},
                    {"too long", Lines(Entries({{3, std::string(16, 'A')}}))},
                    {"control character", Lines(Entries({{3, "A\x03"}}))}};
    for (const auto& c : failures) {
        List f(ProgramId::KRX2);
        if (c.contents) f.h.WriteFile("DECODE.DAT", *c.contents);
        f.Run("n\r");
        EXPECT_TRUE(f.h.Shown(kLoadFailed)) << c.name;
        EXPECT_EQ(f.h.Text(14, 19, 23), "Create new data (Y/N):Y") << c.name;
        EXPECT_EQ(f.h.Text(3, 26, 28), "* SUBSCRIBER DECODE SCREEN *") << c.name;
        EXPECT_EQ(f.h.Text(1, 72, 9), "SCREEN  2") << c.name;
    }
}

TEST(DecodeEntry, AnswerYStartsEmptyAndReplacesTheEntries) {
    List k(ProgramId::KRX2);
    k.h.G.DECODE[4] = "OLD";
    k.h.WriteFile("DECODE.DAT", Lines(Entries({{1, "ON DISK"}})));
    k.Run("y\r", {kEsc});
    // Field 1 is blank although the file holds "ON DISK" there: after Y the file is not read.
    EXPECT_EQ(k.h.Text(8, 17, 15), std::string(15, ' '));
    EXPECT_EQ(k.Shared()[4], "");
    EXPECT_FALSE(k.h.G.DECODELOADED) << "ESC alone only confirms the entries";

    List end(ProgramId::KRX2);
    end.h.G.DECODE[4] = "OLD";
    RunResult r = end.Run("y\r", {F(9)});
    EXPECT_TRUE(r.ended);
    // An empty request is still written as 15 empty lines, since a file with fewer would not load
    // again.
    EXPECT_EQ(end.File("DECODE.DAT"), Lines(Entries({})));
}

TEST(DecodeEntry, ComingBackWithTheRequestLoadedOffersNAndKeepsTheEntries) {
    List k(ProgramId::KRX2);
    k.h.G.DECODE[2] = "KEPT";
    k.h.G.DECODELOADED = kYes;
    k.h.WriteFile("DECODE.DAT", Lines(Entries({{2, "ON DISK"}})));
    k.Run("\r");
    // The loaded flag makes N the offered answer, so Enter alone takes it. The shared entry "KEPT"
    // then wins over "ON DISK" in the same position of the file.
    EXPECT_EQ(k.h.prompts.front().Text(14, 19, 23), "Create new data (Y/N):N");
    EXPECT_EQ(k.h.Text(8, 35, 4), "KEPT");
}

TEST(ListEntry, F4DeletesTheEntryAtTheCursorAndClosesTheGap) {
    // The cursor starts in field 1 and Enter moves it on by one, so two Enters reach field 3; Up
    // from field 1 wraps round to field 15. Deleting an empty field closes the gap as well: with A
    // in 1 and C in 3, F4 in field 2 moves C up to 2.
    struct Case {
        std::string name;
        ProgramId program;
        std::map<int, std::string> before;
        std::vector<std::string> keys;  // to reach the field, then F4
        std::map<int, std::string> after;
    } cases[] = {
        {"field 3 of A B C D",
         ProgramId::KRX2,
         {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}},
         {"\r\r"},
         {{1, "A"}, {2, "B"}, {3, "D"}}},
        {"field 15", ProgramId::KRX2, {{1, "A"}, {14, "N"}, {15, "O"}}, {key::kUp}, {{1, "A"}, {14, "N"}}},
        {"an empty field", ProgramId::KRX2, {{1, "A"}, {3, "C"}}, {"\r"}, {{1, "A"}, {2, "C"}}},
        {"socsec field 6 of 6-8",
         ProgramId::KRX3,
         {{6, "666-66-6666"}, {7, "777-77-7777"}, {8, "888-88-8888"}},
         {"\r\r\r\r\r"},
         {{6, "777-77-7777"}, {7, "888-88-8888"}}},
    };
    for (const auto& c : cases) {
        List k(c.program);
        k.h.WriteFile(k.file, Lines(Entries(c.before)));
        auto keys = c.keys;
        keys.push_back(F(4));
        // F10 is needed after F4 so that the shortened list reaches the file, which is compared
        // below.
        keys.push_back(F(10));
        k.Run("n\r", keys);
        EXPECT_EQ(k.SharedList(), Entries(c.after)) << c.name;
        EXPECT_EQ(k.File(k.file), Lines(Entries(c.after))) << c.name;
        EXPECT_FALSE(k.h.Shown(kOnlyKeys)) << c.name;
    }
}

TEST(ListEntry, F7SendsOnlyWithAnEntryAndOtherKeysAreRefused) {
    for (ProgramId id : {ProgramId::KRX2, ProgramId::KRX3}) {
        List none(id);
        RunResult r = none.Run("y\r", {F(7)});
        EXPECT_TRUE(none.h.Shown("There is no data to access"));
        // The list of started programs begins with the one under test, so a list of just that id
        // means that F7 went nowhere.
        EXPECT_EQ(r.started, std::vector<ProgramId>{id});
        EXPECT_FALSE(none.h.ReadFile(none.file));

        List one(id);
        // The entry stands in position 12 with the first 11 empty, so the check for data has to
        // look beyond the first entry.
        std::string entry = id == ProgramId::KRX2 ? "CODE12" : "123-45-6789";
        one.h.WriteFile(one.file, Lines(Entries({{12, entry}})));
        r = one.Run("n\r", {F(7)});
        ASSERT_GE(r.started.size(), 2u);
        EXPECT_EQ(r.started[1], ProgramId::KRX4);
        EXPECT_EQ(one.h.G.ACCESS, id == ProgramId::KRX2 ? "DECODE" : "SOCSEC");
        EXPECT_EQ(one.File(one.file),
                  Lines(std::vector<std::string>(11)) + entry + "\r\n" + Lines(std::vector<std::string>(3)));

        for (int fkey : {2, 3, 5, 6}) {
            List other(id);
            r = other.Run("y\r", {F(fkey)});
            EXPECT_TRUE(other.h.Shown(kOnlyKeys)) << fkey;
            EXPECT_EQ(r.started, std::vector<ProgramId>{id});
        }

        List defaults(id);
        r = defaults.Run("y\r", {F(8)});
        EXPECT_EQ(r.started.at(1), ProgramId::KRX5);
        // Unlike F7, F8 leaves with an empty list too, and writes it on the way out.
        EXPECT_EQ(defaults.File(defaults.file), Lines(Entries({})));
    }
}

TEST(ListEntry, AFailedWriteSaysSoAndOffersAWayOut) {
    for (ProgramId id : {ProgramId::KRX2, ProgramId::KRX3}) {
        List k(id);
        std::string name = k.file.substr(0, k.file.size() - 4);
        k.h.WriteFile(k.file, Lines(Entries({{1, "111-11-1111"}})));
        k.h.WriteFile(name + ".BAK", "older\r\n");
        ::chmod(k.h.Path(k.file).c_str(), 0400);
        // The request in the shared state differs from the file.
        auto& shared = id == ProgramId::KRX2 ? k.h.G.DECODE : k.h.G.SOCSEC;
        // The loaded flag makes the answer N keep these entries. The second one is not in the
        // file, so F9 has a change to write and runs into the read-only file.
        shared[1] = "111-11-1111";
        shared[2] = "222-22-2222";
        (id == ProgramId::KRX2 ? k.h.G.DECODELOADED : k.h.G.SOCSECLOADED) = kYes;
        std::string hint = k.file + " was NOT saved; press F9 again to leave without saving";
        // Seven keys are queued and seven prompts are expected, so seen[i] is the screen on which
        // key i, counted from 0, is read: seen[3] follows the first failed F9, seen[4] the second
        // F9, and seen[6] the F9 after "n".
        RunResult r = k.Run("n\r", {F(9), F(9), "n", F(9), F(9)});
        const auto& seen = k.h.prompts;
        ASSERT_EQ(seen.size(), 7u);
        EXPECT_TRUE(k.h.Shown("Could not write " + k.file + ": Permission denied"));
        EXPECT_EQ(Trimmed(seen[3].RowText(25)), hint);
        EXPECT_EQ(seen[3].Text(id == ProgramId::KRX2 ? 8 : 9, id == ProgramId::KRX2 ? 17 : 7, 11),
                  "111-11-1111");
        EXPECT_EQ(Trimmed(seen[4].RowText(25)), "Leave without saving? (Y/N)");
        EXPECT_EQ(Trimmed(seen[6].RowText(25)), hint) << "N stays, and F9 tries again";
        EXPECT_FALSE(r.ended);
        EXPECT_EQ(k.File(k.file), Lines(Entries({{1, "111-11-1111"}})));
        // The failed attempts must not have moved the current file over the older .BAK.
        EXPECT_EQ(k.File(name + ".BAK"), "older\r\n");

        List again(id);
        again.h.WriteFile(again.file, Lines(Entries({{1, "111-11-1111"}})));
        ::chmod(again.h.Path(again.file).c_str(), 0400);
        // Typing "222" changes the loaded request. The first F10 then fails to write, the second
        // asks whether to leave, and Y goes on to KRX0.
        r = again.Run("n\r", {"222\r", F(10), F(10), "Y"});
        EXPECT_EQ(r.started, (std::vector<ProgramId>{id, ProgramId::KRX0})) << "Y leaves as F10 does";
    }
}

TEST(SocsecEntry, ScreenNumberIsOneInDtecModeAndThreeOtherwise) {
    for (const char* mode : {"DTEC", "CREDIT"}) {
        List k(ProgramId::KRX3, mode);
        // No keys are queued, so the screen checked below is the one the program paints at its
        // start.
        k.Run("");
        EXPECT_EQ(k.h.Text(1, 72, 9), std::string("SCREEN  ") + (std::string(mode) == "DTEC" ? "1" : "3"))
            << mode;
        EXPECT_EQ(k.h.Text(3, 24, 33), "* SOCIAL SECURITY (DTEC) SCREEN *") << mode;
    }
}

TEST(SocsecEntry, BareMasksAreEmptyAndTrailingBlanksAreTrimmed) {
    List k(ProgramId::KRX3);
    // Field 1 full, field 2 with its last two positions blank, field 7 with a blank inside.
    RunResult r = k.Run("y\r", {"111223333", "1234567\r", "\r\r\r\r", "123 56789", F(9)});
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(k.File("SOCSEC.DAT"),
              Lines(Entries({{1, "111-22-3333"}, {2, "123-45-67"}, {7, "123- 5-6789"}})));

    List blank(ProgramId::KRX3);
    blank.Run("y\r", {kEsc});
    // The screen shows the bare mask with its hyphens, but the shared entry must be an empty
    // string, or an untouched field would count as data.
    EXPECT_EQ(blank.h.Text(9, 7, 11), "   -  -    ");
    EXPECT_EQ(blank.SharedList(), Entries({}));
}

}  // namespace
}  // namespace krx::test
