// How the simulated modem and bureau behave, faults included. A test sets the fields it needs; the
// same settings come from krx-bureau's options and from the "SIM" setting of the in-process back end.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace krx::sim {

// What a dial attempt ends in.
enum class DialResult { Connect, Busy, NoCarrier, NoAnswer, NoDialtone };

struct Config {
    // The line.
    // Seconds per character in each direction; below 0: ten bits per character at the port's speed
    // (8.3 ms at 1200 baud). 0: a burst arrives all at once.
    double char_time = -1;
    // Fault: after every burst_chars characters sent to the program, a pause of burst_pause seconds.
    int burst_chars = 0;
    double burst_pause = 0;
    // Fault: every character sent to the program carries the eighth bit (parity seen as data).
    bool parity_bit = false;

    // The modem.
    // Fault: switched off: clear-to-send and data-set-ready stay down, every write times out.
    bool dead = false;
    // Fault: set to give neither command echo nor result codes (ATZ keeps it so).
    bool silent = false;
    std::string s1_value = "000";
    // Seconds from the end of a dial command to its result.
    double connect_delay = 8;
    double busy_delay = 4;
    double no_answer_delay = 30;
    std::string connect_text = "CONNECT 1200";
    // Result of each dial attempt in turn; attempts past the list connect.
    std::vector<DialResult> dial_results;
    // The "+" escape: silence before and after, and the longest gap between the three characters.
    double guard_time = 1.0;
    // Seconds between a command's carriage return and its result.
    double answer_delay = 0.1;
    // The line is up as soon as the port opens (the operator dialled by hand, or a leased line).
    bool online_at_open = false;

    // The bureau.
    // The log-in the bureau accepts; empty accepts any member number, any non-empty security code.
    std::string member;
    std::string security_code;
    // Fault: this many carriage returns are ignored before the bureau wakes (-1: it never does).
    int ignore_wakeups = 0;
    // Fault: this many log-ins are rejected whatever they hold.
    int reject_logins = 0;
    std::string signon_prompt = "\r\nCREDIT BUREAU ON-LINE SERVICES\r\nPLEASE SIGN-ON\r\n";
    std::string retry_prompt = "\r\nPLEASE RETRY\r\n";
    std::string accept_text = "\r\nSIGN-ON ACCEPTED\r\nPROCEED\r\n";
    std::string reject_text = "\r\nINVALID SIGN-ON\r\n";
    // Seconds the bureau takes to answer a wake-up, a log-in or a request.
    double bureau_delay = 0.5;
    // The answer to the decode opening "ARDT.".
    std::string decode_opening_text = "\r\nARDT SERVICE\r\nPROCEED\r\n";
    // Long replies: trade lines (or names, for DTEC) are added until a report holds at least this
    // many characters.
    size_t reply_min_chars = 0;
    // Reports carry a form feed at the top of each page of 20 lines.
    bool reply_form_feeds = false;
    // Reports carry other control characters too: a bell, an escape sequence, NUL and DEL padding.
    bool reply_controls = false;
    // Fault: replies end without the end-of-reply mark CTRL-Q.
    bool reply_end_mark = true;
    // Replaces the bureau's own reports: the reply to a request (its text up to the end-of-request
    // mark CTRL-S, without it).
    std::function<std::string(const std::string& request)> reply;
    // Fault: the carrier drops after this many characters of the next reply (-1: never)...
    int drop_in_reply = -1;
    // ... once this many replies have been given whole.
    int drop_after_replies = 0;

    // The log.
    // Test aid: keep the security code of a log-in in the transcript (it is masked otherwise).
    bool record_secrets = false;
    // Where the transcript is appended as it grows, one line per chunk ("" = nowhere).
    std::string log_file;
};

// Reads options of the form krx-bureau takes ("--member 1234567 --busy 2 ..."). Returns an empty
// text, or what is wrong.
std::string ParseOptions(const std::vector<std::string>& args, Config& config);

// The same from one text, options separated by blanks (the "SIM" setting).
std::string ParseOptionText(const std::string& text, Config& config);

// One line per option, for --help.
std::string OptionsHelp();

}  // namespace krx::sim
