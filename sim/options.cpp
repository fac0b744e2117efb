/*
 * Turns option words into fields of Config and prints the help for them. One table, kOptions,
 * names the options and says which take a value; ParseOptions uses it to recognise a word and
 * fetch its value, then a chain of comparisons checks the value and stores it. OptionsHelp prints
 * the same table. Errors travel as plain text, with an empty string meaning success, and the first
 * one ends the parsing.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "sim/config.hpp"

namespace krx::sim {
namespace {

bool ToNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The empty test is needed because strtod leaves end on the terminating zero for an empty text
    // too. "5x" fails as end stops at the x, while "1e3" passes as 1000.
    return !text.empty() && end && *end == '\0';
}

std::string Shown(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);  // 10000000, not 1e+07
    return buf;
}

// A number of the option within what the simulator can do; "" or what is wrong. NaN and the
// infinities fail the range.
std::string InRange(const std::string& option, const std::string& text, double low, double high, bool whole,
                    double& out) {
    double v = 0;
    // On failure out keeps its old value. "--busy 2.5" is in range but not whole, and gives:
    // --busy needs a whole number from 0 to 1000, not "2.5".
    bool ok = ToNumber(text, v) && v >= low && v <= high && (!whole || v == std::floor(v));
    if (ok) {
        out = v;
        return "";
    }
    return option + " needs " + (whole ? "a whole number" : "seconds") + " from " + Shown(low) + " to " +
           Shown(high) + ", not \"" + text + "\"";
}

// Words must match exactly, in lower case and without blanks around them; out is left unset when
// the result is false.
bool ToDialResult(const std::string& word, DialResult& out) {
    if (word == "connect")
        out = DialResult::Connect;
    else if (word == "busy")
        out = DialResult::Busy;
    else if (word == "no-carrier")
        out = DialResult::NoCarrier;
    else if (word == "no-answer")
        out = DialResult::NoAnswer;
    else if (word == "no-dialtone")
        out = DialResult::NoDialtone;
    else
        return false;
    return true;
}

// What the simulator is built for: counts of attempts and wake-ups, replies of some megabytes,
// waits of an hour.
constexpr double kMaxCount = 1000;
// The count and character limits must stay within the range of int, because ParseOptions casts the
// checked values to it.
constexpr double kMaxChars = 10'000'000;
constexpr double kMaxSeconds = 3600;
constexpr double kMaxCharTime = 10;

struct Option {
    const char* name;
    const char* arg;  // nullptr: a switch
    const char* help;
};

// A new option needs a row here and a branch in ParseOptions. Without the row it is refused as
// unknown; without the branch it is accepted and has no effect.
const Option kOptions[] = {
    {"--member", "NUMBER", "member number the bureau accepts (default: any)"},
    {"--code", "CODE", "security code the bureau accepts (default: any non-empty code)"},
    {"--dial", "LIST", "results of the dial attempts in turn: connect,busy,no-carrier,no-answer,no-dialtone"},
    {"--busy", "N", "the first N dial attempts find the line busy"},
    {"--connect-delay", "SECONDS", "time from a dial command to CONNECT (default 8)"},
    {"--char-time", "SECONDS", "seconds per character each way (default: ten bits at the port's speed)"},
    {"--silent", nullptr, "the modem gives neither echo nor result codes"},
    {"--dead", nullptr,
     "the modem is off: clear-to-send and data-set-ready stay down (in-process port only)"},
    {"--ignore-wakeups", "N", "the bureau ignores the first N carriage returns (-1: it never signs on)"},
    {"--no-signon", nullptr, "the bureau never shows its sign-on prompt"},
    {"--reject", "N", "the bureau rejects the first N log-ins"},
    {"--burst", "N:SECONDS", "a pause of SECONDS after every N characters sent"},
    {"--parity", nullptr, "characters to the program carry the eighth bit"},
    {"--drop-in-reply", "N", "the carrier drops after N characters of the next reply"},
    {"--drop-after", "K", "with --drop-in-reply: K replies go whole before the one the carrier drops in"},
    {"--long-reply", "N", "reports run to at least N characters"},
    {"--form-feeds", nullptr, "reports carry a form feed at the top of each page"},
    {"--controls", nullptr, "reports carry other control characters (bell, escape, NUL, DEL)"},
    {"--no-end-mark", nullptr, "replies end without CTRL-Q"},
    {"--online", nullptr, "the line is up as soon as the port opens (for manual dialling)"},
    {"--log", "FILE", "append every byte each way, with its time, to FILE"},
    {"--record-secrets", nullptr, "test aid: keep the security code in the log instead of masking it"},
};

}  // namespace

std::string OptionsHelp() {
    // Each option's text after its name, wrapped at the words so that no line is wider than an
    // 80-column terminal.
    constexpr size_t kIndent = 26, kWidth = 80;
    std::ostringstream out;
    for (const auto& o : kOptions) {
        std::string head = std::string(o.name) + (o.arg ? std::string(" ") + o.arg : "");
        // Two blanks plus a head padded to 24 reach column 26, the same as kIndent, so wrapped
        // lines align. "--connect-delay SECONDS" has 23 characters and gets one blank; a head of
        // 24 or more would push its text to the right.
        std::string line = "  " + head + std::string(head.size() < 24 ? 24 - head.size() : 1, ' ');
        std::istringstream words(o.help);
        bool first = true;
        for (std::string word; words >> word; first = false) {
            // The test on first keeps a word too long for the width from flushing a line that
            // holds no help text yet. After a wrap it also stops a blank being put before the
            // word.
            if (!first && line.size() + 1 + word.size() > kWidth) {
                out << line << "\n";
                line = std::string(kIndent, ' ');
                first = true;
            }
            line += (first ? "" : " ") + word;
        }
        out << line << "\n";
    }
    return out.str();
}

// Splits at white space with no quoting, so a value that itself holds a blank, such as a file
// name, cannot be given this way.
std::string ParseOptionText(const std::string& text, Config& config) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return ParseOptions(words, config);
}

// Options apply from left to right, so a later one overrides an earlier one for the same field.
// When an error is returned, the options before it have already changed the config.
std::string ParseOptions(const std::vector<std::string>& args, Config& c) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        const Option* opt = nullptr;
        for (const auto& o : kOptions)
            if (name == o.name) opt = &o;
        if (!opt) return "unknown option " + name;
        std::string arg;
        double num = 0;
        if (opt->arg) {
            if (i + 1 >= args.size()) return name + " needs " + opt->arg;
            // The next word is taken as the value even if it looks like an option: in "--member
            // --busy 2" the member becomes "--busy", and "2" is then reported as an unknown
            // option.
            arg = args[++i];
        }
        // Both helpers write num and return the error text, so the branches below store num only
        // when that text is empty.
        auto count = [&](double low, double high) { return InRange(name, arg, low, high, true, num); };
        auto seconds = [&](double low, double high) { return InRange(name, arg, low, high, false, num); };
        std::string wrong;
        if (name == "--member")
            c.member = arg;
        else if (name == "--code")
            c.security_code = arg;
        else if (name == "--dial") {
            // Replaces the list instead of adding to it; --busy writes the same field, so the
            // later of the two wins.
            c.dial_results.clear();
            std::istringstream in(arg);
            std::string word;
            // A trailing comma is harmless, but an empty word between two commas is reported as an
            // unknown result.
            while (std::getline(in, word, ',')) {
                DialResult r;
                if (!ToDialResult(word, r)) return "unknown dial result " + word;
                c.dial_results.push_back(r);
            }
        } else if (name == "--busy") {
            if ((wrong = count(0, kMaxCount)).empty())
                c.dial_results.assign(static_cast<size_t>(num), DialResult::Busy);
        } else if (name == "--connect-delay") {
            if ((wrong = seconds(0, kMaxSeconds)).empty()) c.connect_delay = num;
        } else if (name == "--char-time") {
            // The range reaches below 0 so that the default, timing by the port's speed, can be
            // asked for again.
            if ((wrong = seconds(-1, kMaxCharTime)).empty()) c.char_time = num;
        } else if (name == "--silent")
            c.silent = true;
        else if (name == "--dead")
            c.dead = true;
        else if (name == "--ignore-wakeups") {
            if ((wrong = count(-1, kMaxCount)).empty()) c.ignore_wakeups = static_cast<int>(num);
        } else if (name == "--no-signon")
            c.ignore_wakeups = -1;
        else if (name == "--reject") {
            if ((wrong = count(0, kMaxCount)).empty()) c.reject_logins = static_cast<int>(num);
        } else if (name == "--burst") {
            size_t colon = arg.find(':');
            double n = 0, pause = 0;
            if (colon == std::string::npos) return "--burst needs N:SECONDS";
            // Splits at the first colon: "100:0.5" means half a second after every 100 characters.
            // A second colon ends up in the seconds and fails the number check.
            wrong = InRange("--burst", arg.substr(0, colon), 0, kMaxChars, true, n);
            if (wrong.empty())
                wrong = InRange("--burst", arg.substr(colon + 1), 0, kMaxSeconds, false, pause);
            c.burst_chars = static_cast<int>(n);
            c.burst_pause = pause;
        } else if (name == "--parity")
            c.parity_bit = true;
        else if (name == "--drop-in-reply") {
            // Here -1 is a valid count, the setting for a carrier that never drops.
            if ((wrong = count(-1, kMaxChars)).empty()) c.drop_in_reply = static_cast<int>(num);
        } else if (name == "--drop-after") {
            if ((wrong = count(0, kMaxCount)).empty()) c.drop_after_replies = static_cast<int>(num);
        } else if (name == "--long-reply") {
            if ((wrong = count(0, kMaxChars)).empty()) c.reply_min_chars = static_cast<size_t>(num);
        } else if (name == "--form-feeds")
            c.reply_form_feeds = true;
        else if (name == "--controls")
            c.reply_controls = true;
        else if (name == "--no-end-mark")
            c.reply_end_mark = false;
        else if (name == "--online")
            c.online_at_open = true;
        else if (name == "--log")
            c.log_file = arg;
        else if (name == "--record-secrets")
            c.record_secrets = true;
        // Shared exit for the range checks above; switches and plain text values leave wrong empty
        // and go on to the next word.
        if (!wrong.empty()) return wrong;
    }
    return "";
}

}  // namespace krx::sim
