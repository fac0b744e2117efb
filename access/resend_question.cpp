/*
 * Asks the operator whether requests already answered should go out again. AskSendAgain clears its
 * rows, lists the earlier answers through AnsweredLine, then takes keys until Y or N gives the
 * result. The rows are cleared again before it returns, and the cursor is switched on only for the
 * wait.
 */
#include "access/resend_question.hpp"

namespace krx {
namespace {

constexpr int kFirstRow = 4, kLastRow = 22;
// Rows for the list between its heading and the question.
constexpr size_t kListRows = 14;

void ClearRows(Program& program) {
    for (int row = kFirstRow; row <= kLastRow; ++row) program.con.PrintAt(row, 1, std::string(80, ' '));
}

}  // namespace

std::string AnsweredLine(const AnsweredBefore& answered) {
    std::string subject = answered.subject;
    // The quote goes only when one of = + - @ follows it: '=DOE becomes =DOE, while 'DOE stays as
    // it is.
    if (subject.size() > 1 && subject[0] == '\'' && std::string("=+-@").find(subject[1]) != std::string::npos)
        subject.erase(0, 1);
    // 2026-12-24T10:02:00+01:00 as 2026-12-24 10:02
    std::string when = answered.time.size() >= 16
                           ? answered.time.substr(0, 10) + " " + answered.time.substr(11, 5)
                           : answered.time;
    return subject + " on " + when;
}

bool AskSendAgain(Program& program, size_t requests, const std::vector<AnsweredBefore>& answered) {
    Console& con = program.con;
    con.Normal();
    ClearRows(program);
    con.PrintAt(kFirstRow + 1, 5,
                std::to_string(answered.size()) + " of " + std::to_string(requests) +
                    (requests == 1 ? " request was" : " requests were") + " answered before:");
    // Above 14 entries the last row is given up to the count of the rest: 15 answers show 13 and
    // then "... and 2 more".
    size_t shown = answered.size() > kListRows ? kListRows - 1 : answered.size();
    for (size_t i = 0; i < shown; ++i)
        con.PrintAt(kFirstRow + 3 + static_cast<int>(i), 7, AnsweredLine(answered[i]).substr(0, 72));
    if (shown < answered.size())
        con.PrintAt(kFirstRow + 3 + static_cast<int>(shown), 7,
                    "... and " + std::to_string(answered.size() - shown) + " more");
    const std::string question = "Send them again (Y/N)";
    con.PrintAt(kLastRow - 1, 5, question);
    // The question's 21 characters fill columns 5 to 25, so the cursor stands at 27 after one
    // blank.
    con.Locate(kLastRow - 1, 5 + static_cast<int>(question.size()) + 1);
    con.ShowCursor(true);
    program.sys.keys.Flush();  // a key typed before the question is no answer to it
    for (;;) {
        std::string k = program.WaitKey();
        int f = key::FNumber(k);
        if (f == 10) {
            con.ShowCursor(false);
            program.OneMoment();
            program.SwitchTo(ProgramId::KRX0);
        }
        if (f == 9) program.EndSystem();
        if (k == "Y" || k == "y" || k == "N" || k == "n") {
            con.ShowCursor(false);
            ClearRows(program);
            return k == "Y" || k == "y";
        }
    }
}

}  // namespace krx
