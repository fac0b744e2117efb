// A request file that does not load loses nothing: it is kept aside under a name of its own before
// anything can replace it, the operator is told which line is at fault and why, and ordinary ways
// out never wipe the only copies of its requests. A file written by DOS, ended by CTRL-Z, loads.
#include <gtest/gtest.h>

#include <set>

#include "tests/unit/entry/entry_fixture.hpp"

namespace krx::test {
namespace {

const std::string kLoadFailed = "An error was encountered while loading that file";

struct Program {
    ProgramId id;
    std::string file;
};
const Program kEntryPrograms[] = {
    {ProgramId::KRX1, "CLIENT.DAT"}, {ProgramId::KRX2, "DECODE.DAT"}, {ProgramId::KRX3, "SOCSEC.DAT"}};

std::vector<std::string> Fifteen(const std::map<int, std::string>& filled) {
    std::vector<std::string> e(15);
    for (const auto& [k, v] : filled) e[static_cast<size_t>(k - 1)] = v;
    return e;
}

std::string Bak(const std::string& file) { return file.substr(0, file.size() - 4) + ".BAK"; }

// A good request file of the program, and one damaged in its fifth line.
std::string GoodFile(ProgramId id) {
    if (id == ProgramId::KRX1) return ClientFile(2);
    bool codes = id == ProgramId::KRX2;
    return Lines(Fifteen({{1, codes ? "CODE1" : "123-45-6789"}, {15, codes ? "LAST" : "987-65-4321"}}));
}
std::string DamagedFile(ProgramId id) {
    std::string good = GoodFile(id);
    std::vector<std::string> lines;
    for (size_t at = 0; at < good.size();) {
        size_t end = good.find("\r\n", at);
        lines.push_back(good.substr(at, end - at));
        at = end + 2;
    }
    lines[4] = "BELL\a";
    return Lines(lines);
}

TEST(LoadFailure, TheFileIsKeptAsideAndTheLineAtFaultNamed) {
    for (const auto& p : kEntryPrograms) {
        EntrySystem k;
        k.h.WriteFile(p.file, DamagedFile(p.id));
        k.Type("n\r");
        k.h.Run(p.id);
        EXPECT_TRUE(k.h.Shown(kLoadFailed)) << p.file;
        EXPECT_TRUE(k.h.Shown(p.file + " line 5 has a character outside 32..126 (code 7)")) << p.file;
        EXPECT_TRUE(k.h.Shown("The file was kept as " + p.file + ".damaged")) << p.file;
        EXPECT_EQ(k.h.ReadFile(p.file + ".damaged"), DamagedFile(p.id)) << p.file;
        EXPECT_EQ(k.h.ModeOf(p.file + ".damaged"), 0600) << p.file;
        EXPECT_EQ(k.h.Text(14, 19, 23), "Create new data (Y/N):Y") << p.file << ": the question again";
    }
}

// Answering the question again with Y and leaving with F10, twice, as a new operator would: the
// requests of the damaged file are still on disk, byte for byte.
TEST(LoadFailure, TwoOrdinaryExitsKeepTheOriginalBytes) {
    for (const auto& p : kEntryPrograms) {
        EntrySystem k;
        k.h.WriteFile(p.file, DamagedFile(p.id));
        k.Send({"n\r", "\r", key::F(10)});
        k.h.Run(p.id);
        k.Send({"\r", key::F(10)});
        RunResult second = k.h.Run(p.id);
        EXPECT_EQ(second.started, (std::vector<ProgramId>{p.id, ProgramId::KRX0})) << p.file;
        EXPECT_EQ(k.h.ReadFile(p.file + ".damaged"), DamagedFile(p.id)) << p.file;
        EXPECT_EQ(k.h.ReadFile(Bak(p.file)), DamagedFile(p.id))
            << p.file << ": not replaced by the same empty file";
        std::set<std::string> names{"HELP.DAT", Bak(p.file), p.file, p.file + ".damaged"};
        std::string listing;
        for (const auto& n : names) listing += (listing.empty() ? "" : " ") + n;
        EXPECT_EQ(k.h.Listing(), listing) << p.file;
    }
}

// A social security number written by another program without its hyphens would show as
// "123-56-89" and be stored so after the next key: the file does not load instead.
TEST(LoadFailure, ANumberOffItsPictureIsALoadFailure) {
    EntrySystem k;
    k.h.WriteFile("SOCSEC.DAT", Lines(Fifteen({{1, "123456789"}})));
    k.Type("n\r");
    k.h.Run(ProgramId::KRX3);
    EXPECT_TRUE(k.h.Shown(kLoadFailed));
    EXPECT_TRUE(k.h.Shown("SOCSEC.DAT line 1 does not fit the picture 999-99-9999 of field 1"));
    EXPECT_TRUE(k.h.Shown("The file was kept as SOCSEC.DAT.damaged"));
    EXPECT_EQ(k.h.G.SOCSEC[1], "");
}

TEST(LoadFailure, AFileEndedByCtrlZLoads) {
    for (const auto& p : kEntryPrograms) {
        for (const std::string& end : {std::string("\x1a"), std::string("\x1a\r\n")}) {
            EntrySystem k;
            k.h.WriteFile(p.file, GoodFile(p.id) + end);
            k.Send({"n\r", key::F(10)});
            RunResult r = k.h.Run(p.id);
            EXPECT_FALSE(k.h.Shown(kLoadFailed)) << p.file;
            EXPECT_EQ(r.started, (std::vector<ProgramId>{p.id, ProgramId::KRX0})) << p.file;
            EXPECT_EQ(k.h.ReadFile(p.file), GoodFile(p.id)) << p.file << ": written without the mark";
        }
    }
    // Glued to the last line of a list file.
    EntrySystem k;
    std::string good = GoodFile(ProgramId::KRX2);
    k.h.WriteFile("DECODE.DAT", good.substr(0, good.size() - 2) + "\x1a");
    k.Type("n\r");
    k.h.Run(ProgramId::KRX2);
    EXPECT_FALSE(k.h.Shown(kLoadFailed));
    EXPECT_EQ(k.h.G.DECODE[15], "LAST");
}

}  // namespace
}  // namespace krx::test
