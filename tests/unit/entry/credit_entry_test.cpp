/*
 * Plays whole sessions of the credit entry program KRX1 on a headless system and compares the
 * screens shown, the request table in the shared state and the contents of CLIENT.DAT. Each
 * session sets up its files and shared state first, then Run feeds the answer to the start-up
 * question followed by the form keys, and the expectations read what is left when the program
 * stops. The table counts from 1 and CLIENTNEXT is the slot after the last posted request, so most
 * cases follow a request from the form into its slot and from there into the file. A new Credit
 * for each session keeps one from affecting the next.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/unit/entry/entry_fixture.hpp"

namespace krx::test {
namespace {

const std::string kQuestion = "Create new data (Y/N)";
const std::string kLoadFailed = "An error was encountered while loading that file";
const std::string kChanged = "Entry changed but ESC not pressed; If you do NOT want these changes, press ESC";

struct Credit : EntrySystem {
    // Starts KRX1 with these keys after the start-up answer.
    RunResult Run(const std::string& answer, const std::vector<std::string>& keys = {}) {
        Type(answer);
        Send(keys);
        return h.Run(ProgramId::KRX1);
    }
    std::string Keys(const std::map<int, std::string>& fields) { return FormKeys(CreditForm(), fields); }
    // Field 1 (the last name) as shown on the form.
    std::string ShownName() const { return Trimmed(h.Text(6, 16, 25)); }
    // One more than the number of posted requests: 1 for an empty table, 3 after two requests, 201
    // when all 200 slots are taken.
    int Next() const { return static_cast<int>(h.G.CLIENTNEXT); }
};

std::string F(int n) { return key::F(n); }

// Fills just the two name fields, for tables placed straight into the shared state without passing
// the posting checks.
ClientRecord Request(const std::string& name) {
    ClientRecord r{};
    r[1] = name;
    r[2] = "JOHN";
    return r;
}

// Counts CR LF pairs, moving on by 2 so that no pair is counted twice. Text after the last pair is
// not counted.
int LineCount(const std::string& text) {
    int n = 0;
    for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++n;
    return n;
}

TEST(CreditEntry, StartUpQuestionOffersYUnlessTheTableIsLoaded) {
    Credit fresh;
    // With no keys after the start, the screen left behind is the one showing the question.
    fresh.Run("");
    EXPECT_EQ(fresh.h.Text(3, 26, 29), "* CREDIT REPORT INFORMATION *");
    EXPECT_EQ(fresh.h.Text(1, 72, 9), "SCREEN  1");
    EXPECT_EQ(fresh.h.Text(14, 19, 23), kQuestion + ":Y");

    // With the table loaded the answer N continues with it, from request 1; the file is not read.
    Credit back;
    // The file holds five requests and the table two, so a CLIENTNEXT of 3 instead of 6 proves
    // that the file was not read.
    back.h.WriteFile("CLIENT.DAT", ClientFile(5));
    PutClientTable(back.h.G, {Request("KEPT"), Request("OTHER")});
    back.h.G.CLIENTLOADED = kYes;
    back.Run("\r");
    EXPECT_EQ(back.h.prompts.front().Text(14, 19, 23), kQuestion + ":N");
    EXPECT_EQ(back.ShownName(), "KEPT");
    EXPECT_EQ(back.Next(), 3);
}

// A file is accepted when its line count is a multiple of 27 and it holds at most 200 requests; an
// empty file is a valid table of none. 28 lines (27 + 1) and 80 lines (27 x 2 + 26) leave a
// partial request, and the whole file is refused instead of loading the complete ones.
TEST(CreditEntry, ReadingClientDatLoadsWholeRequestsOrAsksAgain) {
    std::string one = ClientFile(1);
    struct Case {
        std::string name;
        std::optional<std::string> contents;
        int loaded;  // -1: load failure
    } cases[] = {
        {"empty file", "", 0},
        {"27 x 2 lines", ClientFile(2), 2},
        {"27 x 1 + 1 lines", one + "X\r\n", -1},
        {"27 x 2 + 26 lines", ClientFile(2) + Lines(std::vector<std::string>(26)), -1},
        {"200 requests", ClientFile(200), 200},
        {"201 requests", ClientFile(201), -1},
        {"missing", std::nullopt, -1},
        {"a control character", one.substr(0, 3) + "\x1b" + one.substr(3), -1},
    };
    for (const auto& c : cases) {
        Credit k;
        // For "missing" no file is created at all, unlike "empty file", which loads.
        if (c.contents) k.h.WriteFile("CLIENT.DAT", *c.contents);
        k.Run("n\r");
        if (c.loaded >= 0) {
            EXPECT_TRUE(k.h.G.CLIENTLOADED) << c.name;
            // Zero requests give 1 and 200 give 201, the value that marks a full table.
            EXPECT_EQ(k.Next(), c.loaded + 1) << c.name;
            EXPECT_EQ(k.ShownName(), c.loaded ? "NAME1" : "") << c.name;
            EXPECT_FALSE(k.h.Shown(kLoadFailed)) << c.name;
        } else {
            EXPECT_TRUE(k.h.Shown(kLoadFailed)) << c.name;
            EXPECT_FALSE(k.h.G.CLIENTLOADED) << c.name;
            // The question again, on the framed screen, offering Y as before.
            EXPECT_EQ(k.h.Text(14, 19, 23), kQuestion + ":Y") << c.name;
            EXPECT_EQ(k.h.Text(3, 26, 29), "* CREDIT REPORT INFORMATION *") << c.name;
        }
    }
}

TEST(CreditEntry, EscPostsANewRequestWithoutMessageAndAPostedOneWithPosted) {
    Credit k;
    k.Run("y\r", {k.Keys(Consumer()), kEsc});
    // Stops here if the request was not posted, since the lines below describe slot 1.
    ASSERT_EQ(k.Next(), 2);
    const auto& slot = k.h.G.CLIENT[1];
    EXPECT_EQ(slot[1], "SMITH");
    EXPECT_EQ(slot[5], "123-45-6789");
    EXPECT_EQ(slot[6], "") << "the bare date mask is stored empty";
    EXPECT_EQ(slot[10], "") << "the bare number mask is stored empty";
    EXPECT_EQ(slot[18], "62701");
    EXPECT_FALSE(k.h.Shown("* Posted *"));
    EXPECT_TRUE(k.h.G.CLIENTLOADED);
    // The form is blank again, with its masks, for the next request.
    EXPECT_EQ(k.h.Text(6, 16, 25), std::string(25, ' '));
    EXPECT_EQ(k.h.Text(10, 16, 11), "   -  -    ");
    EXPECT_EQ(k.h.Text(11, 16, 8), "  /  /  ");
    EXPECT_EQ(k.h.Text(25, 29, 22), "Press ESCAPE when done");

    Credit again;
    again.h.WriteFile("CLIENT.DAT", ClientFile(2));
    // Eleven Enters move from field 1 to field 12, where the text is typed.
    again.Run("n\r", {std::string(11, '\r') + "ACME", kEsc});
    EXPECT_TRUE(again.h.Shown("* Posted *"));
    // Still 3: changing a posted request rewrites its own slot and adds none.
    EXPECT_EQ(again.Next(), 3);
    EXPECT_EQ(again.h.G.CLIENT[1][12], "ACME");
    EXPECT_EQ(again.ShownName(), "NAME1");
    EXPECT_EQ(again.h.screen().cursor.row, 6);
    EXPECT_EQ(again.h.screen().cursor.col, 16);
}

TEST(CreditEntry, EscOnABlankFormAddsNothingOrEmptiesThePostedRequest) {
    Credit k;
    // The second ESC shows that a blank form can be confirmed repeatedly without using up a slot.
    k.Run("y\r", {kEsc, kEsc});
    EXPECT_EQ(k.Next(), 1);

    // Request 1 blanked field by field: it stays in the table, empty, and is written as 27 empty lines.
    Credit posted;
    posted.h.WriteFile("CLIENT.DAT", ClientFile(2));
    // Spaces overwrite the filled fields: five for field 1, four for field 2. Thirteen Enters then
    // pass fields 3 to 15, and the last two groups blank fields 16 and 17. ESC posts the empty
    // form and F10 writes the file.
    posted.Run("n\r", {"     \r    \r" + std::string(13, '\r') + "    \r  ", kEsc, F(10)});
    EXPECT_FALSE(posted.h.Shown("* Posted *"));
    EXPECT_EQ(posted.Next(), 3);
    // The second request's part of the original file, which must follow the 27 empty lines
    // unchanged.
    std::string second = ClientFile(2).substr(ClientFile(1).size());
    EXPECT_EQ(posted.File("CLIENT.DAT"), Lines(std::vector<std::string>(27)) + second);
}

// With two requests loaded, F3 stops at request 2 and does not run on into slot 3, the blank one
// for a new request. From that slot F2 leads back to request 2, while F3 counts as being at the
// end already.
TEST(CreditEntry, BrowsingStopsAtTheEndsAndOnlyF5ReachesTheNewRecordSlot) {
    struct Case {
        std::vector<std::string> keys;
        std::string message, shown;
    } cases[] = {
        {{F(2)}, "* Already at First Record *", "NAME1"},
        {{F(3)}, "", "NAME2"},
        {{F(3), F(3)}, "* Already at Last Record *", "NAME2"},
        {{F(5)}, "", ""},
        {{F(5), F(3)}, "* Already at Last Record *", ""},
        {{F(5), F(2)}, "", "NAME2"},
        {{F(6)}, "Function Key F6 Not used in this screen", "NAME1"},
    };
    for (const auto& c : cases) {
        Credit k;
        k.h.WriteFile("CLIENT.DAT", ClientFile(2));
        k.Run("n\r", c.keys);
        EXPECT_EQ(k.ShownName(), c.shown) << c.keys.size() << c.message;
        // Each message is looked for in every case, so an unexpected one fails too. The comparison
        // is by prefix because the F6 entry here is just the start of the full text.
        for (const char* m : {"* Already at First Record *", "* Already at Last Record *", "Function Key F6"})
            EXPECT_EQ(k.h.Shown(m), !c.message.empty() && c.message.find(m) == 0) << m;
        if (c.shown.empty()) {
            EXPECT_EQ(k.h.Text(10, 16, 11), "   -  -    ") << "a blank new request";
        }
    }
}

// Deleting closes the gap: with two requests, removing the first moves NAME2 into slot 1 and
// lowers CLIENTNEXT from 3 to 2. The form keeps its slot number, so removing the last request
// leaves it on the slot that is now free, shown blank.
TEST(CreditEntry, F4DeletesOnlyWhenConfirmedWithF4Again) {
    struct Case {
        std::string name;
        int requests;
        std::vector<std::string> keys;
        std::string message;
        int next;
        std::string shown, first;  // the form afterwards; request 1 afterwards
    } cases[] = {
        {"new-record slot", 2, {F(5), F(4)}, "Can't delete this record; it isn't posted yet", 3, "", "NAME1"},
        {"Enter", 2, {F(4), "\r"}, "* DELETE Not Confirmed; Record Not Deleted *", 3, "NAME1", "NAME1"},
        {"Y", 2, {F(4), "Y"}, "* DELETE Not Confirmed; Record Not Deleted *", 3, "NAME1", "NAME1"},
        {"ESC", 2, {F(4), kEsc}, "* DELETE Not Confirmed; Record Not Deleted *", 3, "NAME1", "NAME1"},
        {"F5", 2, {F(4), F(5)}, "* DELETE Not Confirmed; Record Not Deleted *", 3, "NAME1", "NAME1"},
        {"first of two", 2, {F(4), F(4)}, "", 2, "NAME2", "NAME2"},
        {"last of two", 2, {F(3), F(4), F(4)}, "", 2, "", "NAME1"},
        {"the only request", 1, {F(4), F(4)}, "", 1, "", ""},
    };
    for (const auto& c : cases) {
        Credit k;
        k.h.WriteFile("CLIENT.DAT", ClientFile(c.requests));
        k.Run("n\r", c.keys);
        EXPECT_EQ(k.Next(), c.next) << c.name;
        EXPECT_EQ(k.ShownName(), c.shown) << c.name;
        EXPECT_EQ(k.h.G.CLIENT[1][1], c.first) << c.name;
        if (!c.message.empty()) {
            EXPECT_TRUE(k.h.Shown(c.message)) << c.name;
        }
        // The confirmation is asked for in every case but the unposted slot, which is refused
        // before the question.
        EXPECT_EQ(k.h.Shown("?? Press F4 Again To DELETE This Record ??"), c.name != "new-record slot")
            << c.name;
        // The freed slot is empty.
        if (c.next <= c.requests) {
            // Runs just for the cases that deleted something. After the first of two is removed,
            // slot 2 must not keep its old copy of NAME2.
            for (const auto& field : k.h.G.CLIENT[c.next]) EXPECT_EQ(field, "") << c.name;
        }
    }
}

// The question depends on a change since the last time the form was handled, not on a difference
// from the posted request. That is why a second F3 moves on although XAME1 still differs from the
// stored NAME1.
TEST(CreditEntry, ChangedEntryQuestionComparesWithThePreviousCycle) {
    // Changing field 1 and pressing F3: the question; ESC then moves on and the change is lost.
    Credit esc;
    esc.h.WriteFile("CLIENT.DAT", ClientFile(2));
    esc.Run("n\r", {"X", F(3), kEsc});
    EXPECT_TRUE(esc.h.Shown(kChanged));
    EXPECT_EQ(esc.ShownName(), "NAME2");
    EXPECT_EQ(esc.h.G.CLIENT[1][1], "NAME1");

    // Any other key returns to the form with the change; F3 again moves without asking.
    Credit other;
    other.h.WriteFile("CLIENT.DAT", ClientFile(2));
    other.Run("n\r", {"X", F(3), "a"});
    EXPECT_EQ(other.ShownName(), "XAME1");
    // The whole status line is blanked: nothing is left of the question, which ends in column 79.
    EXPECT_EQ(other.h.Row(25), std::string(28, ' ') + "Press ESCAPE when done" + std::string(30, ' '));
    Credit twice;
    twice.h.WriteFile("CLIENT.DAT", ClientFile(2));
    twice.Run("n\r", {"X", F(3), "a", F(3)});
    EXPECT_EQ(twice.ShownName(), "NAME2");
    EXPECT_EQ(twice.h.G.CLIENT[1][1], "NAME1");
    // The prompts are the screens as each key was read, so a count of 1 means that a single key,
    // the "a", was read while the question stood there.
    int asked = 0;
    for (const auto& s : twice.h.prompts) asked += s.RowText(25).find(kChanged) != std::string::npos;
    EXPECT_EQ(asked, 1);

    // After a failed check every F1-F6 asks, even with the form unchanged since.
    Credit failed;
    // ESC fails for want of a first name, and F5 follows with nothing typed in between, so the
    // question cannot come from a new change.
    failed.Run("y\rSMITH", {kEsc, F(5)});
    EXPECT_TRUE(failed.h.Shown("A first-name is required; Please enter one"));
    EXPECT_TRUE(failed.h.Shown(kChanged));
}

// Each case types a complete form with one field altered and presses F10. A failure must stop the
// key before posting and before writing, and leave the cursor on the field at fault; a pass is
// traced into both the table and the file.
TEST(CreditEntry, PostingChecksStopTheKeyAndStartAtTheFailingField) {
    // Copies the valid consumer and replaces one field, so the altered field is the only possible
    // cause of a message.
    auto with = [](int field, const std::string& text) {
        auto f = Consumer();
        f[field] = text;
        return f;
    };
    struct Case {
        std::string name;
        // Dates are keyed as bare digits because the form supplies the slashes: "130160" becomes
        // 13/01/60.
        std::map<int, std::string> fields;
        std::string message;  // "" passes
        int row, col;         // of the failing field
        std::string stored_date;
    } cases[] = {
        {"no last name", with(1, ""), "A last-name is required; Please enter one", 6, 16, ""},
        {"zip of four digits", with(18, "1234"), "A zip code must be 5 digits long", 16, 58, ""},
        {"month 13", with(6, "130160"), "Month must be between 1 and 12; Please correct", 11, 16, ""},
        {"only the month typed", with(6, "01"), "Day must fall between 1 and 31; Please correct", 11, 16, ""},
        {"year left blank", with(6, "0101"), "Year must be greater than 0; Please correct", 11, 16, ""},
        {"year 00", with(6, "010100"), "", 0, 0, "01/01/00"},
        {"leading blank", with(6, " 10260"), "", 0, 0, "1/02/60"},
    };
    for (const auto& c : cases) {
        Credit k;
        k.Run("y\r", {k.Keys(c.fields), F(10)});
        if (c.message.empty()) {
            EXPECT_EQ(k.h.G.CLIENT[1][6], c.stored_date) << c.name;
            // The line breaks on both sides make sure the date stands alone on its line.
            EXPECT_NE(k.File("CLIENT.DAT").find("\r\n" + c.stored_date + "\r\n"), std::string::npos)
                << c.name;
            continue;
        }
        EXPECT_TRUE(k.h.Shown(c.message)) << c.name;
        EXPECT_EQ(k.Next(), 1) << c.name << ": not posted";
        // The session began with Y and no file existed, so any CLIENT.DAT found here would have
        // come from the F10 that had to be stopped.
        EXPECT_FALSE(k.h.ReadFile("CLIENT.DAT")) << c.name << ": F10 not carried out";
        EXPECT_EQ(k.h.screen().cursor.row, c.row) << c.name;
        EXPECT_EQ(k.h.screen().cursor.col, c.col) << c.name;
    }
}

// Both keys post the form first, without ESC, then write 27 lines for each request. With nothing
// keyed the table is empty, and the result is a file of no bytes, not a missing file.
TEST(CreditEntry, F9AndF10WriteClientDatExactly) {
    std::string request = Lines(RequestLines(
        {{1, "SMITH"}, {2, "JOHN"}, {5, "123-45-6789"}, {16, "SPRINGFIELD"}, {17, "IL"}, {18, "62701"}}));
    struct Case {
        int key;
        bool keyed;
        std::string file;
    } cases[] = {{9, true, request}, {10, true, request}, {9, false, ""}, {10, false, ""}};
    for (const auto& c : cases) {
        Credit k;
        std::string typed = c.keyed ? k.Keys(Consumer()) : "";
        RunResult r = k.Run("y\r", {typed, F(c.key)});
        EXPECT_EQ(k.File("CLIENT.DAT"), c.file) << c.key << c.keyed;
        // The keys write the same file and differ in what follows: F9 ends the system with a
        // cleared screen, F10 goes on to KRX0.
        if (c.key == 9) {
            EXPECT_TRUE(r.ended);
            EXPECT_EQ(k.h.Row(12), std::string(80, ' '));
        } else {
            EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX1, ProgramId::KRX0}));
        }
    }
}

// With an empty table F7 stays in KRX1 and does not touch the file. Otherwise it posts the form,
// writes CLIENT.DAT and starts KRX4 with ACCESS set to CREDIT, all from one key press.
TEST(CreditEntry, F7SendsOnlyPostedRequestsAndF8WritesToo) {
    Credit none;
    RunResult r = none.Run("y\r", {F(7)});
    EXPECT_TRUE(none.h.Shown("There is no data to be Accessed"));
    EXPECT_EQ(r.started, std::vector<ProgramId>{ProgramId::KRX1});
    EXPECT_FALSE(none.h.ReadFile("CLIENT.DAT"));

    Credit one;
    r = one.Run("y\r", {one.Keys(Consumer()), F(7)});
    // Guards the index below; if F7 had been refused, started would hold KRX1 alone.
    ASSERT_GE(r.started.size(), 2u);
    EXPECT_EQ(r.started[1], ProgramId::KRX4);
    EXPECT_EQ(one.h.G.ACCESS, "CREDIT");
    EXPECT_EQ(one.File("CLIENT.DAT").substr(0, 7), "SMITH\r\n");

    // F8 writes CLIENT.DAT as well, so the requests survive ending the system from the defaults.
    Credit defaults;
    r = defaults.Run("y\r", {defaults.Keys(Consumer()), F(8)});
    EXPECT_EQ(r.started.at(1), ProgramId::KRX5);
    EXPECT_EQ(defaults.File("CLIENT.DAT").substr(0, 7), "SMITH\r\n");
}

TEST(CreditEntry, EnterOnYThenF10KeepsThePreviousFileAsBak) {
    Credit k;
    std::string yesterday = ClientFile(3);
    k.h.WriteFile("CLIENT.DAT", yesterday);
    // Enter takes the offered Y, which starts an empty table without reading the three requests on
    // disk. F10 then writes that empty table, so the .BAK copy is the only place they survive.
    k.Run("\r", {F(10)});
    EXPECT_EQ(k.File("CLIENT.DAT"), "");
    EXPECT_EQ(k.File("CLIENT.BAK"), yesterday);
}

// A folder that cannot be written (a read-only file, a drive letter without its folder) never traps
// the operator: the message says how to leave without saving, and the same key again asks.
TEST(CreditEntry, AFailedWriteSaysSoAndOffersAWayOut) {
    for (int fkey : {7, 8, 9, 10}) {
        for (bool drive : {false, true}) {
            std::string where = std::to_string(fkey) + (drive ? " drive B" : " read-only");
            Credit k;
            k.h.G.CLIENTFILE = drive ? "B:CLIENT.DAT" : "CLIENT.DAT";
            // Three requests in the table, two in the file.
            k.h.WriteFile("CLIENT.DAT", ClientFile(3));
            PutClientTable(k.h.G, ReadClientFile(k.h.files, "CLIENT.DAT").records);
            k.h.G.CLIENTLOADED = kYes;
            // Two requests on disk against three in the table make the outcomes distinguishable:
            // the file must still hold two at the end, and CLIENTNEXT must be 4.
            k.h.WriteFile("CLIENT.DAT", ClientFile(2));
            if (!drive) ::chmod(k.h.Path("CLIENT.DAT").c_str(), 0400);
            std::string name = k.h.G.CLIENTFILE;
            std::string hint =
                name + " was NOT saved; press F" + std::to_string(fkey) + " again to leave without saving";
            // The key fails; again, it asks and N stays; again, it tries and fails; again, Y leaves.
            RunResult r = k.Run("n\r", {F(fkey), F(fkey), "n", F(fkey), F(fkey), "y"});
            const auto& seen = k.h.prompts;  // the screen as each key was read
            ASSERT_EQ(seen.size(), 8u) << where;
            EXPECT_TRUE(k.h.Shown("Could not write " + name + ": " +
                                  (drive ? "No such file or directory" : "Permission denied")))
                << where;
            EXPECT_EQ(Trimmed(seen[3].RowText(25)), hint) << where;
            EXPECT_EQ(Trimmed(seen[3].Text(6, 16, 25)), "NAME1") << where << ": the form is back";
            EXPECT_EQ(Trimmed(seen[4].RowText(25)), "Leave without saving? (Y/N)") << where;
            EXPECT_EQ(Trimmed(seen[6].RowText(25)), hint) << where << ": N, and the key tried again";
            EXPECT_EQ(Trimmed(seen[7].RowText(25)), "Leave without saving? (Y/N)") << where;

            // Y leaves as the key would have after a write; the table goes on in the shared state.
            if (fkey == 9) {
                EXPECT_TRUE(r.ended) << where;
            } else {
                // Indexed by key minus 7: F7 leads to KRX4, F8 to KRX5 and F10 to KRX0. The third
                // entry only fills the place of F9, which is handled in the branch above.
                ProgramId next[] = {ProgramId::KRX4, ProgramId::KRX5, ProgramId::KRX0, ProgramId::KRX0};
                ASSERT_GE(r.started.size(), 2u) << where;
                EXPECT_EQ(r.started[1], next[fkey - 7]) << where;
            }
            EXPECT_EQ(k.Next(), 4) << where;
            EXPECT_EQ(k.File("CLIENT.DAT"), ClientFile(2)) << where;
        }
    }
}

TEST(CreditEntry, AFullTableRefusesNewRequestsWithAMessage) {
    const std::string full = "No room for more requests: 200 are posted; send or delete some first";
    Credit k;
    k.h.WriteFile("CLIENT.DAT", ClientFile(200));
    // F5 asks for a new slot when all 200 are taken, so the form has to stay on request 1.
    k.Run("n\r", {F(5)});
    EXPECT_TRUE(k.h.Shown(full));
    EXPECT_EQ(k.ShownName(), "NAME1");
    EXPECT_EQ(k.Next(), 201);

    // Posting the 200th leaves a blank stand-in that is never stored: typing into it and posting is
    // refused, the 200th request stays as it was, and F2 (after the question) shows it.
    Credit last;
    last.h.WriteFile("CLIENT.DAT", ClientFile(199));
    last.Run("n\r", {F(5), last.Keys(Consumer("LAST")), kEsc, "X", kEsc, F(2), kEsc});
    EXPECT_EQ(last.Next(), 201);
    EXPECT_TRUE(last.h.Shown(full));
    EXPECT_EQ(last.h.G.CLIENT[200][1], "LAST");
    EXPECT_EQ(last.ShownName(), "LAST");
    EXPECT_TRUE(last.h.Shown(kChanged));

    // Deleting one makes room again; F10 writes the 199 left.
    Credit room;
    room.h.WriteFile("CLIENT.DAT", ClientFile(200));
    // Two F4 presses delete NAME1 and shift the others down, which frees slot 200. F5 opens it,
    // and F10 posts NEW there before writing.
    room.Run("n\r", {F(4), F(4), F(5), room.Keys(Consumer("NEW")), F(10)});
    EXPECT_EQ(room.Next(), 201);
    EXPECT_EQ(room.h.G.CLIENT[1][1], "NAME2");
    EXPECT_EQ(room.h.G.CLIENT[200][1], "NEW");
    std::string written = room.File("CLIENT.DAT");
    // 199 remaining requests and NEW make 200, or 5400 lines.
    EXPECT_EQ(LineCount(written), 200 * 27);
    EXPECT_EQ(written.substr(0, 7), "NAME2\r\n");
    std::string newest = Lines(RequestLines(
        {{1, "NEW"}, {2, "JOHN"}, {5, "123-45-6789"}, {16, "SPRINGFIELD"}, {17, "IL"}, {18, "62701"}}));
    // Compares the end of the file with NEW's 27 lines, which shows that requests are written in
    // slot order, the newest last.
    EXPECT_EQ(written.substr(written.size() - newest.size()), newest);
}

}  // namespace
}  // namespace krx::test
