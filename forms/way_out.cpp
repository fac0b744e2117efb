/*
 * Runs the save that precedes leaving a form and turns a failure into a second chance. Save keeps
 * the last failed key between calls, so that one member decides whether a press writes the file or
 * asks the operator. The two note functions at the end keep no state and build their text from
 * their arguments alone.
 */
#include "forms/way_out.hpp"

#include "commons/hold_message.hpp"

namespace krx {

bool WayOut::Save(int key, const std::string& name, const std::string& failed,
                  const std::function<FileResult()>& write) {
    // Only the key that failed last gets the question: if F9 fails, F10 still tries a write, and
    // should that fail too, F9 writes again.
    if (key == m_failed_key) {
        // Cleared before the question, so that after any answer but Y the next press writes
        // instead of asking again.
        m_failed_key = 0;
        if (!LeaveWithoutSaving()) return false;
        m_program.OneMoment();
        return true;
    }
    m_program.OneMoment();
    FileResult written = write();
    if (written.ok()) {
        m_failed_key = 0;
        return true;
    }
    m_failed_key = key;
    std::string message = failed + ": " + written.Reason();
    m_program.ShowMessage(message.substr(0, 80));
    // The screen shows "One Moment Please...": the form comes back with the way out on row 25.
    m_form.remembered_form = 0;
    m_form.pending_error =
        name + " was NOT saved; press F" + std::to_string(key) + " again to leave without saving";
    return false;
}

bool WayOut::LeaveWithoutSaving() {
    HoldMessage(m_program, "Leave without saving? (Y/N)");
    Console& con = m_program.con;
    con.Locate(25, 1);
    con.ShowCursor(false);
    std::string answer = m_program.WaitKey();
    if (answer == "Y" || answer == "y") return true;
    // Blanks all 80 columns of row 25, since the question would otherwise stay on the form.
    con.PrintAt(25, 1, std::string(80, ' '));
    return false;
}

std::string NotSavedNote(const std::string& name, const FileResult& result, const std::string& saved_in) {
    std::string note = name + " could not be written (" + result.Reason() + "); ";
    return note + (saved_in.empty() ? "what was keyed since it was last saved is lost"
                                    : "what was keyed is saved in " + saved_in);
}

std::string UnpostedNote(const std::string& why, const std::string& saved_in) {
    std::string note = "the request on the form was not posted (" + why + "); ";
    return note + (saved_in.empty() ? "it could not be saved and is lost" : "it is saved in " + saved_in);
}

}  // namespace krx
